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
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "core/game.hpp"
#include "core/routines.hpp"
#include "gameplay/spawner.hpp"
#include "platform/files/file_storage.hpp"
#include "platform/files/folder_lock.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/memory_storage.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "runner/bot.hpp"
#include "runner/options.hpp"
#include "runner/reports.hpp"
#include "runner/script.hpp"

namespace {

// Status 2 marks a run that is turned down before its first frame; failures reported from main
// itself return 1. std::exit ends the process without running the destructors of main's locals,
// which a return from main does run.
[[noreturn]] void bad(const std::string& msg) {
  std::fprintf(stderr, "chromalane-sim: %s\n", msg.c_str());
  std::exit(2);
}

// Recordings are made at this rate whichever mixer makes them.
constexpr int kRecordingRate = 44100;

}  // namespace

int main(int argc, char** argv) {
  cl::RunOptions o;
  std::string error;
  if (!cl::parse_run_options(std::vector<std::string>(argv + 1, argv + argc), o, error)) bad(error);
  if (o.help) {
    std::puts(cl::kRunUsage);
    return 0;
  }
  if (o.version) {
    std::puts("chromalane-sim " CL_VERSION);
    return 0;
  }
  // Stays null without a bot on the command line, and the frame loop tests it for that.
  std::unique_ptr<cl::Bot> bot;
  if (o.bot) bot = std::make_unique<cl::Bot>(*o.bot);
  const long long frames = o.frames, bot_stop = o.bot_stop;
  const std::string &input_file = o.input_file, &settings_dir = o.settings_dir, &wav_path = o.wav_path;
  const std::string& platform = o.platform;
  const unsigned long long seed = o.seed;
  const bool intro = o.intro, limiter = o.limiter, music_log = o.music_log;
  const std::map<long long, int>& states = o.states;
  const std::multimap<long long, std::string>& pngs = o.pngs;
  // The one map taken by non-const reference: the loop erases a wave's entries once they are due,
  // and whatever is left at the end counts as a failure.
  std::multimap<long long, std::string>& wave_pngs = o.wave_pngs;

  cl::Script script;
  if (!input_file.empty()) {
    // Binary, so the parser gets the file's bytes with no line-ending translation.
    std::ifstream f(input_file, std::ios::binary);
    if (!f) bad("cannot read input file '" + input_file + "'");
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    if (!cl::parse_script(text.str(), script, error)) bad(input_file + ": " + error);
  }

  // Null audio, or with --wav the game's real mixer with no sound card (that
  // of the build's first audio backend with one), rendering one frame's
  // worth of sound after every frame into the recording.
  std::unique_ptr<cl::AudioState> audio_owner;
  // A second, non-owning pointer to the object in audio_owner. Null means no recording, and the
  // loop uses it as that switch.
  cl::MixingAudio* mixer = nullptr;
  cl::WavWriter wav;
  if (wav_path.empty()) {
    audio_owner = std::make_unique<cl::NullAudio>();
  } else {
    // Checked before the file is opened, so a request that is too long leaves no file behind.
    if (frames > cl::wav_frames_that_fit(kRecordingRate))
      bad("--wav: " + std::to_string(frames) + " frames of sound are more than the 4 GB a WAV file holds (at most " +
          std::to_string(cl::wav_frames_that_fit(kRecordingRate)) + " frames)");
    if (!wav.open(wav_path, kRecordingRate)) bad(wav.error());
    std::unique_ptr<cl::MixingAudio> real = cl::open_offline_mixer(cl::asset_dir(), kRecordingRate, limiter);
    // The mixer is settled before its device and rate are asked for. Another output rate would not
    // match the rate given to the WAV file, nor the sample counts worked out per frame.
    if (!real || !real->settle() || !real->has_device() || real->output_rate() != kRecordingRate) {
      std::fprintf(stderr, "chromalane-sim: the mixer did not start for the recording\n");
      return 1;
    }
    // Taken before the move, which leaves real null; the mixer itself stays at the same address.
    mixer = real.get();
    audio_owner = std::move(real);
  }
  cl::AudioState& audio = *audio_owner;
  std::vector<float> frame_sound;
  const int rate = kRecordingRate;
  cl::HeadlessSystem system;
  system.platform_ = platform == "android" ? cl::Platform::android : cl::Platform::desktop;
  // The clock is set before the game is made, so the same seed gives the same starting time on
  // each run.
  system.clock = seed;
  cl::FolderLock lock;  // one running copy per settings folder
  // Without a settings folder there is nothing to lock, and the settings live in memory. The lock
  // is a local of main, so it is held until the run is over.
  if (std::string busy; !settings_dir.empty() && !lock.take(settings_dir, busy)) {
    std::fprintf(stderr, "chromalane-sim: %s\n", busy.c_str());
    return 1;
  }
  std::unique_ptr<cl::Storage> storage;
  if (settings_dir.empty()) storage = std::make_unique<cl::MemoryStorage>();
  else storage = std::make_unique<cl::FileStorage>(settings_dir);

  std::unique_ptr<cl::OffscreenCanvas> canvas;
  try {
    // Made only when a picture was asked for. The loop uses canvas unchecked, which holds because
    // paths become due only from these two maps.
    if (!pngs.empty() || !wave_pngs.empty()) canvas = std::make_unique<cl::OffscreenCanvas>(cl::kRoom.width, cl::kRoom.height, cl::asset_dir(), cl::kRoom, o.sprite_cache);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane-sim: %s\n", e.what());
    return 1;
  }

  // The ad provider: the command line's, or else config.ini's.
  std::string provider = o.ads;
  if (provider.empty()) provider = cl::load_config(cl::asset_dir()).ads_provider;
  std::string problem;
  std::unique_ptr<cl::Ads> ads = cl::make_ads_provider(provider, problem);
  if (!problem.empty()) std::fprintf(stderr, "chromalane-sim: %s\n", problem.c_str());
  // Null for any other provider, or for none; the script check below and the loop both rely on
  // that.
  auto* simulated = dynamic_cast<cl::SimulatedAds*>(ads.get());
  // Looks through the whole script up front, so an ad event that could have no effect stops the
  // run here instead of passing unnoticed at its frame.
  for (const cl::ScriptEvent& e : script.events)
    if (!simulated && (e.type == cl::ScriptEvent::Type::ad_watch || e.type == cl::ScriptEvent::Type::ad_close))
      bad(input_file + ": 'ad' events act on the simulated ad provider; run with --ads simulated");

  // The game is handed the audio, storage, system and ads declared above it. Locals are destroyed
  // in reverse order, so they outlive it.
  cl::Game game(cl::register_kinds, audio, *storage, system, cl::asset_dir(), ads.get());
  game.start(intro);
  // Frame 0 is the state after start and before the first tick.
  if (states.count(0)) cl::print_state(game, 0);

  // The track the log compares with. Music already set by start is the baseline, so only later
  // changes are printed.
  cl::Playback game_track = game.state.newmusic;

  std::size_t cursor = 0;
  for (long long f = 1; f <= frames; ++f) {
    // Worked out from the frame number, not added up, so rounding never builds up: at 60 frames a
    // second, frames 1, 2 and 3 are 16, 33 and 50 ms after the seed.
    system.clock = seed + (unsigned long long)(f * 1000 / cl::kFrameRate);
    const cl::ScriptActions acts = cl::feed_script(script, f, game.input, cursor);
    if (acts.start) cl::press_play(game);
    // A negative value leaves the network as it was; 1 turns it on, and 0 turns it off.
    if (acts.network >= 0) system.network = acts.network == 1;
    if (simulated && acts.ad_watch) simulated->watch();
    if (simulated && acts.ad_close) simulated->close();
    // Acts after the script's input and before the tick. With bot_stop at 100, frame 99 is the
    // bot's last; a negative value lets it play to the end.
    if (bot && (bot_stop < 0 || f < bot_stop)) bot->before_frame(game);
    game.tick();
    if (mixer) {
      // The music streams from a worker thread: let it catch up first, so the
      // recording does not depend on how fast this machine is.
      mixer->settle();
      // Exactly rate / kFrameRate frames of sound per game frame, stereo.
      const long long end = f * rate / cl::kFrameRate, start = (f - 1) * rate / cl::kFrameRate;
      // The length is the difference of two running totals, so the sum stays exact even where the
      // rate does not divide evenly. At 60 frames a second it is 735 stereo frames, or 1470
      // floats.
      frame_sound.resize(std::size_t(end - start) * 2);
      mixer->render(frame_sound);
      if (!wav.write(frame_sound)) {
        std::fprintf(stderr, "chromalane-sim: frame %lld: %s\n", f, wav.error().c_str());
        return 1;
      }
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
      // Flushed at once, so the line is out even if the run is cut short.
      std::fflush(stdout);
    }
    if (states.count(f)) cl::print_state(game, f);
    std::vector<std::string> due;
    auto [lo, hi] = pngs.equal_range(f);
    for (auto it = lo; it != hi; ++it) due.push_back(it->second);
    if (!wave_pngs.empty()) {
      // The wave is cut to a whole number for the lookup, so 7.5 would match a request for 7. Its
      // pictures wait for the first frame with a block on screen.
      if (const cl::Spawner* sp = game.world.first<cl::Spawner>(); sp && cl::block_on_screen(game)) {
        auto [wlo, whi] = wave_pngs.equal_range((long long)sp->wave);
        for (auto it = wlo; it != whi; ++it) due.push_back(it->second);
        // Erased so that later frames of the same wave don't write the pictures again. The paths
        // were copied into due first, as erasing destroys the map's strings.
        wave_pngs.erase(wlo, whi);
      }
    }
    if (!due.empty()) {
      // Drawn once, however many paths are due for this frame.
      canvas->draw(game.draw, game.world.view_x, game.world.view_y);
      for (const std::string& path : due)
        if (std::string why; !canvas->save_png(path, &why)) {
          std::fprintf(stderr, "chromalane-sim: cannot write '%s': %s\n", path.c_str(), why.c_str());
          return 1;
        }
    }
    // Tested last, so the frame that quits still gets its sound, state and pictures.
    if (system.quit_called) break;
  }
  if (mixer && !wav.close()) {
    std::fprintf(stderr, "chromalane-sim: %s\n", wav.error().c_str());
    return 1;
  }
  for (const auto& [wave, path] : wave_pngs)
    std::fprintf(stderr, "chromalane-sim: wave %lld was not shown with a whole block on screen; '%s' not written\n",
                 wave, path.c_str());
  // A wave picture that was never taken fails the run, so a calling script can tell.
  return wave_pngs.empty() ? 0 : 1;
}
