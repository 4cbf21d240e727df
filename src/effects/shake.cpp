/*
 * Walks the view at random for a fixed time, then puts it at the origin. The stored position
 * carries each step's result into the next. Only one shake exists at a time, so another can start
 * once the timer has destroyed this one.
 */
#include "effects/shake.hpp"

#include "core/routines.hpp"

namespace cl {

namespace {
constexpr double kShakeFrames = 30;
}

void Shake::on_create() {
  stored_x = world().view_x;
  stored_y = world().view_y;
  shake = 1;
  set_timer(0, kShakeFrames);
}

void Shake::on_step() {
  if (shake != 1) return;
  const double ox = game().random.range(-shake_power, shake_power);
  const double oy = game().random.range(-shake_power, shake_power);
  World& w = world();
  w.view_x = stored_x + ox;
  w.view_y = stored_y + oy;
  stored_x = w.view_x;
  stored_y = w.view_y;
}

void Shake::on_timer(int n) {
  if (n != 0) return;
  shake = 0;
  world().view_x = 0;
  world().view_y = 0;
  destroy();
}

Shake* start_shake(Game& g, double x, double y, double power) {
  if (g.world.exists(id(Kind::shake))) return nullptr;
  Shake& s = g.world.create<Shake>(x, y, depth::unseen);
  // Set after creation, so the create handler must not depend on it.
  s.shake_power = shake_power_for(g.state, power);
  return &s;
}

}  // namespace cl
