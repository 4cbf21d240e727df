// The busiest gameplay frames: wave 40 (blocks that sway, pulse, fade and
// flip), played by the right-colour bot so that explosions, pop-ups and debris
// are alive all the time. Logic only: one Game::tick without rendering.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "control/registry.hpp"
#include "control/controller.hpp"
#include "runner/bot.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/memory_storage.hpp"

namespace cl {
namespace {

struct Session {
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  Game game{register_kinds, audio, storage, system};
  Bot bot{Bot::Aim::right};

  void tick() {
    system.clock += 16;
    bot.before_frame(game);
    game.tick();
  }
  double wave() const { return current_wave(game); }
};

void BM_Wave40Frame(benchmark::State& state) {
  Session s;
  s.game.start(false);
  for (int i = 0; i < 31; ++i) s.tick();
  if (!play_to_wave(s.game, s.bot, 40, 2'000'000, [&] { s.system.clock += 16; })) {
    state.SkipWithError("the bot lost before wave 40");
    return;
  }

  // Wave 40 lasts a little over 400 frames; measure its first 300.
  double worst = 0;
  std::size_t most = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    s.tick();
    worst = std::max(worst, std::chrono::duration<double, std::micro>(
                                std::chrono::steady_clock::now() - t0).count());
    most = std::max(most, s.game.world.instance_count());
  }
  if (s.wave() != 40) state.SkipWithError("wave 40 ended before the measurement did");
  state.counters["worst_us"] = worst;
  state.counters["most_instances"] = double(most);
}
BENCHMARK(BM_Wave40Frame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace cl
