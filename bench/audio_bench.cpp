// The OpenAL backend on the game thread: starting it with every sound of the
// game, a tempo step (the calls the music routine makes, then the frame's
// update) and a plain frame's update. Runs on OpenAL Soft's "No Output"
// device unless ALSOFT_DRIVERS says otherwise, so nothing is heard.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/openal/openal_audio.hpp"

namespace cl {
namespace {

const bool kQuietDevice = [] {
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

OpenAlOptions quiet() {
  OpenAlOptions o;
  o.log = [](const std::string&) {};
  return o;
}

double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// What the game thread waits for at start-up: the constructor returns while
// the files load and the device opens on the loader thread.
void BM_AudioStart(benchmark::State& state) {
  double ready_ms = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto a = std::make_unique<OpenAlAudio>(CL_ASSET_DIR, quiet());
    state.SetIterationTime(ms_since(t0) / 1000.0);
    state.PauseTiming();
    a->settle();
    ready_ms += ms_since(t0);
    a.reset();
    state.ResumeTiming();
  }
  // Wall time until every file is read and the device is up, off the game thread.
  state.counters["loaded_ms"] = benchmark::Counter(ready_ms / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AudioStart)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// Game-thread time of one tempo step: read the old track's position, stop it,
// start the next at the matching position, and that frame's update. Between
// steps the game runs on for a few frames in real time.
void BM_TempoStep(benchmark::State& state) {
  OpenAlAudio a(CL_ASSET_DIR, quiet());
  a.settle();
  const Playback menu = a.play(bgm_menu, 0, true);
  a.set_gain(menu, 0, 1500);
  Playback track = a.play(bgm_game90, 0, true);
  a.set_position(track, 30);
  a.update(1.0 / 60);
  a.settle();
  const SoundId pair[2] = {bgm_game90, bgm_game95};
  int from = 0;
  double worst = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double pos = a.sound_position(pair[from]);
    a.stop_sound(pair[from]);
    track = a.play(pair[1 - from], 100, true);
    a.set_position(track, pos / 1.056);
    a.play(snd_increase, 0, false);
    a.update(1.0 / 60);
    const double spent = ms_since(t0);
    state.SetIterationTime(spent / 1000.0);
    worst = std::max(worst, spent);
    from = 1 - from;
    state.PauseTiming();
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      a.update(1.0 / 60);
    }
    if (!a.is_playing(track)) state.SkipWithError("the new track is not playing");
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_TempoStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

// A busy frame's update: two tracks, a handful of effects, ramps running.
void BM_AudioFrame(benchmark::State& state) {
  OpenAlAudio a(CL_ASSET_DIR, quiet());
  a.settle();
  const Playback menu = a.play(bgm_menu, 0, true);
  a.set_gain(menu, 0, 100000);
  a.play(bgm_game90, 0, true);
  a.update(1.0 / 60);
  a.settle();
  int frame = 0;
  for (auto _ : state) {
    if (frame % 6 == 0) a.play(snd_laser, 0, false);
    if (frame % 20 == 0) a.play(snd_explosion, 0, false);
    a.set_group_gain(kGroupMusic, 1, 0);
    a.set_sound_gain(bgm_menu, 1, 0);
    a.set_group_gain(kGroupEffects, 1, 0);
    a.update(1.0 / 60);
    ++frame;
  }
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cl
