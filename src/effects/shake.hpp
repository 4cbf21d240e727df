#pragma once
// The screen shake: half a second of jolting the view on hits, misses and
// other big moments.
#include "core/game.hpp"

namespace cl {

// While it runs, every frame moves the view by a random offset from where the
// shake last put it, so the jolts add up (a random walk) instead of jittering
// around the resting place; after 30 frames the view goes back to (0, 0).
//
// Ordering with the camera: the camera clamps the view into the room every
// frame, and the shake's position has to be applied after that clamp within
// the same frame, or the jolt is never seen. The shake never reads the view
// back after its creation (it walks from its own stored position), so the
// camera only has to run its clamp before the shake's step.
class Shake : public Object<Kind::shake> {
 public:
  double shake = 0;        // flag: shaking
  double shake_power = 0;  // largest offset per frame and axis, pixels
  double stored_x = 0, stored_y = 0;  // where the shake last put the view

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_draw(DrawList&) override {}
};

// Starts a shake of the given power at (x, y), only if no shake exists: a new
// moment during a shake neither restarts nor strengthens it. Returns the new
// shake, or null when one was already running.
Shake* start_shake(Game& g, double x, double y, double power);

}  // namespace cl
