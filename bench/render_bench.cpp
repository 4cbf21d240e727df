// A whole frame as the software renderer draws it at window size
// (540 x 960): a busy moment of play (wave 20, effects alive), logic
// included.
#include <benchmark/benchmark.h>

#include "control/registry.hpp"
#include "control/controller.hpp"
#include "runner/bot.hpp"
#include "gameplay/spawner.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/headless/memory_storage.hpp"

namespace cl {
namespace {

void BM_SoftwareFrame(benchmark::State& state) {
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  Game game(register_kinds, audio, storage, system);
  Bot bot(Bot::Aim::right);
  OffscreenCanvas canvas(540, 960, CL_ASSET_DIR, kRoom);
  auto tick = [&] {
    system.clock += 16;
    bot.before_frame(game);
    game.tick();
  };
  game.start(false);
  for (int i = 0; i < 31; ++i) tick();
  press_play(game);
  auto wave = [&] {
    const Spawner* s = game.world.first<Spawner>();
    return s ? s->wave : 0;
  };
  while (wave() < 20) tick();
  for (auto _ : state) {
    tick();
    canvas.draw(game.draw, game.world.view_x, game.world.view_y);
  }
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace cl
