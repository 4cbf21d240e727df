// Time to the first frame, less the window system: loading every sprite and
// font into a renderer, making the game with the real audio backend (which
// loads in the background), building the first frame and drawing it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "control/registry.hpp"
#include "core/game.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/headless/memory_storage.hpp"

namespace cl {
namespace {

void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    OffscreenCanvas canvas(540, 960, CL_ASSET_DIR, kRoom);
    const std::unique_ptr<MixingAudio> mixer = open_offline_mixer(CL_ASSET_DIR, 44100, true);
    MixingAudio& audio = *mixer;
    MemoryStorage storage;
    HeadlessSystem system;
    Game game(register_kinds, audio, storage, system, CL_ASSET_DIR);
    game.start(false);
    game.tick();
    canvas.draw(game.draw, game.world.view_x, game.world.view_y);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace cl
