#include "runner/options.hpp"

#include "runner/script.hpp"

namespace cl {

const char* const kRunUsage =
    "Usage: chromalane-sim --frames N [OPTION]...\n"
    "   or: chromalane-sim --help | --version\n"
    "Runs the game headless, without a window or a sound card, for N frames at 60\n"
    "a second, as fast as it can; what it prints and writes depends only on the\n"
    "options and the input script.\n"
    "  --frames N         run N frames (0 only starts the game); required\n"
    "  --input FILE       the input script: one event a line, \"FRAME EVENT ARGS\", with\n"
    "                     press, release and tap X Y (room pixels of the 1080 x 1920\n"
    "                     room), keydown, keyup and key CODE (a key code 0 to 255), pad\n"
    "                     BUTTON 0|1, focus 0|1, start, ad watch, ad close and\n"
    "                     network 0|1; lines starting with # are skipped\n"
    "  --platform desktop|android  the platform the game believes it runs on\n"
    "                     (default desktop): its buttons, controls and adverts\n"
    "  --settings DIR     read and write settings.ini in DIR, as the game does (by\n"
    "                     default the settings are kept in memory and start afresh)\n"
    "  --seed S           the clock the game starts from, which seeds its random\n"
    "                     choices (default 0): the same seed plays the same run\n"
    "  --state FRAME      print the shared state after FRAME (0: before the first\n"
    "                     frame); may be given again\n"
    "  --png FRAME:PATH   write the picture of FRAME (1 or more), drawn by the\n"
    "                     software renderer at the room's size, as a PNG file; may be\n"
    "                     given again\n"
    "  --sprite-cache DIR for the pictures, keep the sprites prepared in a sprite cache\n"
    "                     in DIR, as the game keeps them in its cache folder: the runs\n"
    "                     after the first draw from it, and start drawing sooner\n"
    "  --intro            start on the studio splash, as the game does (by default the\n"
    "                     run starts in the menu)\n"
    "  --bot right|wrong  before every frame, fire the button of the lowest block's colour\n"
    "                     (right) or of another colour (wrong) with a key press, when a\n"
    "                     bullet fired then would meet that block\n"
    "  --bot-stop FRAME   the bot fires no more from FRAME on, so the blocks get through\n"
    "                     and the game is lost (a game over with the bot's score)\n"
    "  --png-wave N:PATH  write the first frame on which the spawner is in wave N and a\n"
    "                     block is wholly on screen; an error if that never happens\n"
    "  --wav PATH         play the sound through the game's real mixer (that of the\n"
    "                     build's first audio backend, mixing on demand with no sound\n"
    "                     card) and write what is heard, frame by frame, to\n"
    "                     a 16-bit stereo WAV file at 44.1 kHz as it plays (at most\n"
    "                     4 GB: 6.7 hours)\n"
    "  --no-limiter       with --wav: turn off the mixer's output limiter (the game keeps\n"
    "                     it on), to hear the mix as it is summed\n"
    "  --music-log        on every frame on which a game track starts (the game's start\n"
    "                     and each tempo step), print 'music frame=F' and the gain each\n"
    "                     music track that plays is heard at, as TRACK=GAIN\n"
    "  --ads none|simulated  the advertising provider (default: config.ini's); the\n"
    "                     simulated one serves stand-in adverts that the input\n"
    "                     script's 'ad watch' and 'ad close' act on\n"
    "  -h, --help         print this and do nothing else\n"
    "  --version          print the version and do nothing else\n"
    "Exit status: 0 after a whole run, 1 when the run could not do or write what\n"
    "it was asked to, 2 for a bad option or input script.";

namespace {

struct BadOption {
  std::string message;
};

long long whole_arg(const std::string& flag, const std::string& v) {
  std::int64_t n;
  if (!parse_whole(v, n) || n < 0) throw BadOption{flag + " needs a whole number, got '" + v + "'"};
  return n;
}

// FRAME:PATH or N:PATH.
std::pair<long long, std::string> number_and_path(const std::string& flag, const std::string& v, const char* form) {
  const auto colon = v.find(':');
  if (colon == std::string::npos || colon + 1 >= v.size())
    throw BadOption{flag + " needs " + form + ", got '" + v + "'"};
  return {whole_arg(flag, v.substr(0, colon)), v.substr(colon + 1)};
}

void parse(const std::vector<std::string>& args, RunOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw BadOption{a + " needs a value"};
      return args[++i];
    };
    if (a == "--frames") o.frames = whole_arg(a, value());
    else if (a == "--input") o.input_file = value();
    else if (a == "--platform") {
      o.platform = value();
      if (o.platform != "desktop" && o.platform != "android")
        throw BadOption{"--platform must be desktop or android, got '" + o.platform + "'"};
    } else if (a == "--ads") {
      o.ads = value();
      if (o.ads != "none" && o.ads != "simulated")
        throw BadOption{"--ads must be none or simulated, got '" + o.ads + "'"};
    } else if (a == "--settings") o.settings_dir = value();
    else if (a == "--sprite-cache") o.sprite_cache = value();
    else if (a == "--seed") o.seed = (unsigned long long)whole_arg(a, value());
    else if (a == "--state") o.states[whole_arg(a, value())] = 1;
    else if (a == "--png") {
      const std::string& v = value();
      auto png = number_and_path(a, v, "FRAME:PATH");
      if (png.first < 1) throw BadOption{"--png needs a frame of 1 or more (nothing is drawn before), got '" + v + "'"};
      o.pngs.insert(std::move(png));
    }
    else if (a == "--png-wave") {
      const std::string& v = value();
      auto wave = number_and_path(a, v, "N:PATH");
      if (wave.first < 1) throw BadOption{"--png-wave needs a wave of 1 or more, got '" + v + "'"};
      o.wave_pngs.insert(std::move(wave));
    } else if (a == "--bot") {
      const std::string& v = value();
      if (v == "right") o.bot = Bot::Aim::right;
      else if (v == "wrong") o.bot = Bot::Aim::wrong;
      else throw BadOption{"--bot must be right or wrong, got '" + v + "'"};
    } else if (a == "--bot-stop") o.bot_stop = whole_arg(a, value());
    else if (a == "--wav") o.wav_path = value();
    else if (a == "--no-limiter") o.limiter = false;
    else if (a == "--music-log") o.music_log = true;
    else if (a == "--intro") o.intro = true;
    else if (a == "--help" || a == "-h") {
      o.help = true;
      return;
    } else if (a == "--version") {
      o.version = true;
      return;
    } else throw BadOption{"unknown argument '" + a + "' (see --help)"};
  }
  if (o.frames < 0) throw BadOption{"--frames N is required (see --help)"};
  if (o.bot_stop >= 0 && !o.bot) throw BadOption{"--bot-stop needs --bot"};
  if (!o.limiter && o.wav_path.empty()) throw BadOption{"--no-limiter needs --wav"};
}

}  // namespace

bool parse_run_options(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
  try {
    parse(args, out);
    return true;
  } catch (const BadOption& e) {
    error = e.message;
    return false;
  }
}

}  // namespace cl
