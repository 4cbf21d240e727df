// One world frame (timers, step, motion, contacts, animation, draw, removal)
// with a crowd of moving, animated, drawn instances, some of which touch.
#include <benchmark/benchmark.h>

#include "engine/world.hpp"

namespace cl {
namespace {

constexpr KindId kMover = 80, kTarget = 81;

class Mover : public KindOf<kMover> {
 public:
  void on_create() override {
    sprite = spr_grid;
    speed = 2;
    direction = 270;
    set_timer(0, 30);
  }
  void on_step() override {
    angle += 1;
    alpha = alpha > 0.1 ? alpha - 0.001 : 1;
    if (y > 1920) y = 0;
  }
  void on_timer(int) override { set_timer(0, 30); }
};

class Target : public KindOf<kTarget> {
 public:
  int hits = 0;
  void on_create() override { sprite = spr_live; }
  void on_contact(Instance&) override { ++hits; }
};

void BM_WorldFrame(benchmark::State& state) {
  World w;
  Input input;
  w.input = &input;
  DrawList out;
  const int n = int(state.range(0));
  // A few contact pairs, as in play: most instances are effects that touch nothing.
  for (int i = 0; i < 8; ++i) w.create<Target>(540, 240.0 * i, 0);
  w.add_contact_rule(kTarget, kMover);
  for (int i = 0; i < n - 8; ++i) {
    Mover& m = w.create<Mover>((i * 37) % 1080, (i * 91) % 1920, i % 7);
    if (i % 10) m.mask = spr_none, m.sprite = spr_debris;  // only a tenth collide
  }
  for (auto _ : state) {
    w.frame(out);
    benchmark::DoNotOptimize(out.commands().data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WorldFrame)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cl

BENCHMARK_MAIN();
