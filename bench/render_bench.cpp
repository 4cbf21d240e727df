// A whole frame as the software renderer draws it at window size
// (540 x 960): a busy moment of play (wave 20, effects alive), logic
// included; the menu; wave 40. Each reports what its frames cost the
// renderer: pixels blended and copied, and draw calls, a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "control/registry.hpp"
#include "core/legible.hpp"
#include "control/controller.hpp"
#include "runner/bot.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/headless/memory_storage.hpp"

namespace cl {
namespace {

// A bot game played up to the first frame of a wave, drawn at window size.
struct DrawnGame {
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  Game game{register_kinds, audio, storage, system};
  Bot bot{Bot::Aim::right};
  OffscreenCanvas canvas{540, 960, CL_ASSET_DIR, kRoom};

  // The menu with no wave given.
  explicit DrawnGame(double up_to_wave) {
    game.start(false);
    for (int i = 0; i < 31; ++i) tick();
    if (up_to_wave > 0 && !play_to_wave(game, bot, up_to_wave, 2'000'000, [&] { system.clock += 16; }))
      throw std::runtime_error("the bot lost before the wave");
  }
  void tick() {
    system.clock += 16;
    bot.before_frame(game);
    game.tick();
  }
  void draw() {
    canvas.draw(game.draw, game.world.view_x, game.world.view_y);
    const RenderStats& s = canvas.renderer().last_frame_stats();
    blended += double(s.blended_px);
    copied += double(s.copied_px);
    calls += s.draw_calls;
  }
  double wave() const { return current_wave(game); }
  // What the frames drawn cost the renderer, a frame: target pixels blended
  // and copied without blending, and draw calls.
  void count(benchmark::State& state) const {
    const double n = double(state.iterations());
    state.counters["blended_px"] = blended / n;
    state.counters["copied_px"] = copied / n;
    state.counters["draw_calls"] = calls / n;
  }
  double blended = 0, copied = 0, calls = 0;
};

void BM_SoftwareFrame(benchmark::State& state) {
  DrawnGame g(20);
  for (auto _ : state) {
    g.tick();
    g.draw();
  }
  g.count(state);
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// The menu, whose background stays: kept between frames.
void BM_MenuFrame(benchmark::State& state) {
  DrawnGame g(0);
  for (int i = 0; i < 240; ++i) g.tick();
  for (auto _ : state) {
    g.tick();
    g.draw();
  }
  g.count(state);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// The busiest frame drawn: wave 40 with every effect alive, the glitter and
// the background layers, at window size. Logic (one tick) and drawing are
// timed apart and reported as counters, in milliseconds per frame.
void BM_Wave40Frame_LogicAndDraw(benchmark::State& state) {
  DrawnGame g(40);
  using clock = std::chrono::steady_clock;
  double logic = 0, draw = 0;
  for (auto _ : state) {
    const auto t0 = clock::now();
    g.tick();
    const auto t1 = clock::now();
    g.draw();
    const auto t2 = clock::now();
    logic += std::chrono::duration<double, std::milli>(t1 - t0).count();
    draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  if (g.wave() != 40) state.SkipWithError("wave 40 ended before the measurement did");
  const double n = double(state.iterations());
  state.counters["logic_ms"] = logic / n;
  state.counters["draw_ms"] = draw / n;
  g.count(state);
}
BENCHMARK(BM_Wave40Frame_LogicAndDraw)->Unit(benchmark::kMillisecond)->Iterations(300);

// The tally's count: a new number each frame in the big title font, so each
// frame renders its letters anew; plain (0) or with its rim (1), at window
// size and at the room's full size.
void BM_NewCountText(benchmark::State& state) {
  const bool rim = state.range(0) == 1;
  const int width = int(state.range(1));
  OffscreenCanvas canvas{width, width * 16 / 9, CL_ASSET_DIR, kRoom};
  DrawList list;
  int n = 1000;
  for (auto _ : state) {
    list.clear();
    list.space = Space::screen;
    const std::string s = std::to_string(n++);
    const Colour c = colour_hsv(170, 255, 255);
    if (rim) legible_text(list, fnt_title_big, s, kRoomWidth / 2.0, kRoomHeight / 2.0, c, 1);
    else list.text(fnt_title_big, s, kRoomWidth / 2.0, kRoomHeight / 2.0, c, 1);
    canvas.draw(list, 0, 0);
  }
}
BENCHMARK(BM_NewCountText)->Args({0, 540})->Args({1, 540})->Args({0, 1080})->Args({1, 1080})
    ->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace cl
