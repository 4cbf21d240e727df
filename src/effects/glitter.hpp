#pragma once
// Glitter: twinkles that sink over every screen, kept at fixed counts by one
// spawner. Three kinds, each with its own cap, size, depth and sinking speed.
#include "core/game.hpp"

namespace cl {

// Caps of the three kinds (glitter, glitter1, glitter2).
inline constexpr int glittermax = 50;
inline constexpr int glittermax1 = 35;
inline constexpr int glittermax2 = 25;
// A glitter is born at least this far from every first-kind glitter.
inline constexpr double kGlitterSpawnDist = 50;
// A glitter removes itself once its animation reaches this frame.
inline constexpr double kGlitterLastFrame = 10;

// What sets one kind apart from the others.
struct GlitterKind {
  Kind kind;
  int cap;
  double xscale_extra;        // added to a uniform 0.125 to 0.625
  double depth;
  double sink_min, sink_max;  // pixels a frame
};
inline constexpr GlitterKind kGlitterKinds[3] = {
    {Kind::glitter, glittermax, 0.025, depth::glitter_near, 4, 6},
    {Kind::glitter1, glittermax1, 0.02, depth::glitter_mid, 2, 4},
    {Kind::glitter2, glittermax2, 0.015, depth::glitter_far, 1, 2},
};

// Refills each kind by at most one glitter a frame: a kind below its cap with
// nothing pending marks one pending and sets its one-frame timer (timer n for
// kind n); the timer clears the mark and creates the glitter.
class GlitterSpawner : public Object<Kind::glitterspawner> {
 public:
  double pending[3] = {0, 0, 0};

  void on_step() override;
  void on_timer(int n) override;
  void on_draw(DrawList&) override {}
};

// One twinkle. On creation it takes its size, depth, image and a blue-white
// tint, and a place in the room at least spawndist from the other first-kind
// glitter; every frame it sinks by a fresh amount in its kind's band.
template <int N>
class GlitterOf : public Object<kGlitterKinds[N].kind> {
 public:
  double spawndist = kGlitterSpawnDist;

  void on_create() override;
  void on_step() override;
};

using Glitter = GlitterOf<0>;
using Glitter1 = GlitterOf<1>;
using Glitter2 = GlitterOf<2>;

}  // namespace cl
