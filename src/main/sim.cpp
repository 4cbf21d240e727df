// chromalane-sim: runs the real game headless, with null audio (or the real
// mixer into a recording) and the software renderer, for a number of frames,
// fed by an input script; prints the shared state and writes PNG frames on
// request.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "control/registry.hpp"
#include "control/controller.hpp"
#include "core/game.hpp"
#include "runner/bot.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/spawner.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/openal/openal_audio.hpp"
#include "runner/script.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/headless/memory_storage.hpp"
#include "platform/files/file_storage.hpp"

namespace {

const char* kUsage =
    "usage: chromalane-sim --frames N [--input FILE] [--platform desktop|android] "
    "[--settings DIR] [--seed S] [--state FRAME]... [--png FRAME:PATH]... [--intro]\n"
    "       [--bot right|wrong] [--bot-stop FRAME] [--png-wave N:PATH]... [--wav PATH]\n"
    "       [--no-limiter] [--music-log]\n"
    "  --bot right|wrong  before every frame, fire the button of the lowest block's colour\n"
    "                     (right) or of another colour (wrong) with a key press, when a\n"
    "                     bullet fired then would meet that block\n"
    "  --bot-stop FRAME   the bot fires no more from FRAME on, so the blocks get through\n"
    "                     and the game is lost (a game over with the bot's score)\n"
    "  --png-wave N:PATH  write the first frame on which the spawner is in wave N and a\n"
    "                     block is wholly on screen; an error if that never happens\n"
    "  --wav PATH         play the sound through the real OpenAL mixer (its loopback\n"
    "                     device, no sound card) and write what was heard, frame by\n"
    "                     frame, as a 16-bit stereo WAV file\n"
    "  --no-limiter       with --wav: turn off the mixer's output limiter (the game keeps\n"
    "                     it on), to hear the mix as it is summed\n"
    "  --music-log        on every frame on which a game track starts (the game's start\n"
    "                     and each tempo step), print 'music frame=F' and the gain each\n"
    "                     music track that plays is heard at, as TRACK=GAIN";

// Writes interleaved stereo samples in [-1, 1] as a 16-bit PCM WAV file.
bool write_wav(const std::string& path, const std::vector<float>& samples, int rate) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(2);
  u32(std::uint32_t(rate));
  u32(std::uint32_t(rate) * 4);
  u16(4);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float v : samples) {
    const float c = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    u16(std::uint16_t(std::int16_t(std::lround(c * 32767.f))));
  }
  return bool(f);
}

[[noreturn]] void bad(const std::string& msg) {
  std::fprintf(stderr, "chromalane-sim: %s\n", msg.c_str());
  std::exit(2);
}

// A block whose whole image, turned as it is drawn, is inside the room.
bool block_on_screen(const cl::Game& g) {
  bool found = false;
  for (const cl::Instance* i : g.world.snapshot()) {
    if (i->kind() != cl::id(cl::Kind::enemy) || i->sprite == cl::spr_none) continue;
    const cl::SpriteInfo& s = cl::sprite_info(i->sprite);
    const double w = s.width / 2.0 * std::abs(i->xscale);
    const double h = s.height / 2.0 * std::abs(i->yscale);
    const double a = i->angle * 3.14159265358979323846 / 180;
    const double hw = w * std::abs(std::cos(a)) + h * std::abs(std::sin(a));
    const double hh = w * std::abs(std::sin(a)) + h * std::abs(std::cos(a));
    if (i->x - hw >= 0 && i->x + hw <= cl::W && i->y - hh >= 0 && i->y + hh <= cl::H) found = true;
  }
  return found;
}

long long whole_arg(const std::string& flag, const std::string& v) {
  double d;
  if (!cl::parse_real(v, d) || d < 0 || d != double((long long)d))
    bad(flag + " needs a whole number, got '" + v + "'");
  return (long long)d;
}

void print_state(const cl::Game& g, long long frame) {
  std::string out = "frame=" + std::to_string(frame) + "\n";
  g.state.each_number([&](const char* name, double v) {
    out += name;
    out += '=';
    out += cl::format_real(v);
    out += '\n';
  });
  for (cl::KindId k = 0; k < cl::KindId(cl::Kind::kCount); ++k) {
    const int n = g.world.count(k);
    if (n > 0) out += std::string("count.") + cl::kind_name(k) + "=" + std::to_string(n) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long long frames = -1;
  std::string input_file, settings_dir, wav_path, platform = "desktop";
  unsigned long long seed = 0;
  bool intro = false;
  std::map<long long, int> states;
  std::multimap<long long, std::string> pngs;
  std::multimap<long long, std::string> wave_pngs;
  std::unique_ptr<cl::Bot> bot;
  long long bot_stop = -1;
  bool limiter = true, music_log = false;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) bad(a + " needs a value");
      return args[++i];
    };
    if (a == "--frames") frames = whole_arg(a, value());
    else if (a == "--input") input_file = value();
    else if (a == "--platform") {
      platform = value();
      if (platform != "desktop" && platform != "android")
        bad("--platform must be desktop or android, got '" + platform + "'");
    } else if (a == "--settings") settings_dir = value();
    else if (a == "--seed") seed = (unsigned long long)whole_arg(a, value());
    else if (a == "--state") states[whole_arg(a, value())] = 1;
    else if (a == "--png") {
      const std::string& v = value();
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        bad("--png needs FRAME:PATH, got '" + v + "'");
      pngs.emplace(whole_arg(a, v.substr(0, colon)), v.substr(colon + 1));
    } else if (a == "--png-wave") {
      const std::string& v = value();
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        bad("--png-wave needs N:PATH, got '" + v + "'");
      const long long wave = whole_arg(a, v.substr(0, colon));
      if (wave < 1) bad("--png-wave needs a wave of 1 or more, got '" + v + "'");
      wave_pngs.emplace(wave, v.substr(colon + 1));
    } else if (a == "--bot") {
      const std::string& v = value();
      if (v == "right") bot = std::make_unique<cl::Bot>(cl::Bot::Aim::right);
      else if (v == "wrong") bot = std::make_unique<cl::Bot>(cl::Bot::Aim::wrong);
      else bad("--bot must be right or wrong, got '" + v + "'");
    } else if (a == "--bot-stop") bot_stop = whole_arg(a, value());
    else if (a == "--wav") wav_path = value();
    else if (a == "--no-limiter") limiter = false;
    else if (a == "--music-log") music_log = true;
    else if (a == "--intro") intro = true;
    else if (a == "--help" || a == "-h") {
      std::puts(kUsage);
      return 0;
    } else bad("unknown argument '" + a + "' (see --help)");
  }
  if (frames < 0) bad("--frames N is required (see --help)");
  if (bot_stop >= 0 && !bot) bad("--bot-stop needs --bot");
  if (!limiter && wav_path.empty()) bad("--no-limiter needs --wav");

  cl::Script script;
  if (!input_file.empty()) {
    std::ifstream f(input_file, std::ios::binary);
    if (!f) bad("cannot read input file '" + input_file + "'");
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    if (!cl::parse_script(text.str(), script, error)) bad(input_file + ": " + error);
  }

  // Null audio, or with --wav the real mixer on OpenAL Soft's loopback device,
  // rendering one frame's worth of sound after every frame into a recording.
  std::unique_ptr<cl::AudioState> audio_owner;
  cl::OpenAlAudio* mixer = nullptr;
  if (wav_path.empty()) {
    audio_owner = std::make_unique<cl::NullAudio>();
  } else {
    cl::OpenAlOptions options;
    options.output = cl::OpenAlOptions::Output::loopback;
    options.output_limiter = limiter;
    auto openal = std::make_unique<cl::OpenAlAudio>(cl::asset_dir(), options);
    if (!openal->settle() || !openal->has_device()) {
      std::fprintf(stderr, "chromalane-sim: the OpenAL loopback device did not open\n");
      return 1;
    }
    mixer = openal.get();
    audio_owner = std::move(openal);
  }
  cl::AudioState& audio = *audio_owner;
  std::vector<float> recording;
  const int rate = mixer ? mixer->output_rate() : 0;
  cl::HeadlessSystem system;
  system.platform_ = platform == "android" ? cl::Platform::android : cl::Platform::desktop;
  system.clock = seed;
  std::unique_ptr<cl::Storage> storage;
  if (settings_dir.empty()) storage = std::make_unique<cl::MemoryStorage>();
  else storage = std::make_unique<cl::FileStorage>(settings_dir);

  std::unique_ptr<cl::OffscreenCanvas> canvas;
  try {
    if (!pngs.empty() || !wave_pngs.empty()) canvas = std::make_unique<cl::OffscreenCanvas>(int(cl::W), int(cl::H), cl::asset_dir());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane-sim: %s\n", e.what());
    return 1;
  }

  cl::Game game(cl::register_kinds, audio, *storage, system, cl::asset_dir());
  game.start(intro);
  if (states.count(0)) print_state(game, 0);

  cl::Playback game_track = game.state.newmusic;

  std::size_t cursor = 0;
  for (long long f = 1; f <= frames; ++f) {
    system.clock = seed + (unsigned long long)(f * 1000 / 60);
    if (cl::feed_script(script, f, game.input, cursor)) cl::press_play(game);
    if (bot && (bot_stop < 0 || f < bot_stop)) bot->before_frame(game);
    game.tick();
    if (mixer) {
      // The music streams from a worker thread: let it catch up first, so the
      // recording does not depend on how fast this machine is.
      mixer->settle();
      // Exactly rate / 60 frames of sound per game frame, stereo.
      const std::size_t from = recording.size();
      const long long end = f * rate / 60, start = (f - 1) * rate / 60;
      recording.resize(from + std::size_t(end - start) * 2);
      mixer->render(std::span<float>(recording.data() + from, recording.size() - from));
    }
    if (music_log && game.state.newmusic != game_track) {
      game_track = game.state.newmusic;
      std::string line = "music frame=" + std::to_string(f);
      for (int id = 1; id < cl::kSoundCount; ++id) {
        const auto s = static_cast<cl::SoundId>(id);
        if (cl::sound_info(s).streamed && game.audio.is_playing(s))
          line += std::string(" ") + cl::sound_info(s).name + "=" + cl::format_real(audio.heard(s));
      }
      std::puts(line.c_str());
      std::fflush(stdout);
    }
    if (states.count(f)) print_state(game, f);
    std::vector<std::string> due;
    auto [lo, hi] = pngs.equal_range(f);
    for (auto it = lo; it != hi; ++it) due.push_back(it->second);
    if (!wave_pngs.empty()) {
      if (const cl::Spawner* sp = game.world.first<cl::Spawner>(); sp && block_on_screen(game)) {
        auto [wlo, whi] = wave_pngs.equal_range((long long)sp->wave);
        for (auto it = wlo; it != whi; ++it) due.push_back(it->second);
        wave_pngs.erase(wlo, whi);
      }
    }
    if (!due.empty()) {
      canvas->draw(game.draw, game.world.view_x, game.world.view_y);
      for (const std::string& path : due)
        if (!canvas->save_png(path)) {
          std::fprintf(stderr, "chromalane-sim: cannot write '%s'\n", path.c_str());
          return 1;
        }
    }
    if (system.quit_called) break;
  }
  if (mixer && !write_wav(wav_path, recording, rate)) {
    std::fprintf(stderr, "chromalane-sim: cannot write '%s'\n", wav_path.c_str());
    return 1;
  }
  for (const auto& [wave, path] : wave_pngs)
    std::fprintf(stderr, "chromalane-sim: wave %lld was not shown with a whole block on screen; '%s' not written\n",
                 wave, path.c_str());
  return wave_pngs.empty() ? 0 : 1;
}
