/*
 * Animates short-lived hit effects and offers functions to create them. Each piece takes random
 * motion in its create handler, and the spawning function then writes tint, depth and image over
 * what that handler left. From there each object changes its own alpha and angle every step until
 * it destroys itself.
 */
#include "effects/particles.hpp"

#include "engine/real.hpp"

namespace cl {

namespace {
constexpr double kDebrisFade = 0.02;
constexpr double kExplosionGrow = 0.25, kExplosionFade = 0.02, kExplosionTurn = 10;
constexpr double kExplosionStart = 5, kExplosionEnd = 9;
}  // namespace

void Debris::on_create() {
  Random& r = game().random;
  sprite = spr_debris;
  direction = double(r.irange(0, 359));
  angle = double(r.irange(0, 359));
  spin = r.choose({-1.0, 1.0});
  speed = r.range(3, 7);
  // Pieces start as the plain debris image, which gets a random size; a
  // creator that swaps the image sets its own scale.
  xscale = yscale = r.range(1, 3);
}

void Debris::on_step() {
  alpha -= kDebrisFade;
  angle -= spin * game().random.range(1, 10);
  if (rle(alpha, 0)) destroy();
}

void Explosion::on_create() {
  sprite = spr_explosion;
  xscale = yscale = kExplosionStart;
  angle = game().random.range(0, 359);
  alpha = 1;
  depth = depth::explosion;
}

void Explosion::on_step() {
  xscale += kExplosionGrow;
  yscale += kExplosionGrow;
  alpha -= kExplosionFade;
  angle += kExplosionTurn;
  // Size ends the burst, not alpha: 5 + 16 x 0.25 is exactly 9 and stays, and step 17 gives 9.25
  // and destroys it with alpha still at 0.66.
  if (rgt(xscale, kExplosionEnd)) destroy();
}

void Explosion::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, yscale, angle, c_white, alpha);
}

void spawn_debris(Game& g, double x, double y, int n, Colour tint, double depth, SpriteId image,
                  std::optional<double> scale) {
  const Layer* layer = g.world.room().layer("Instances");
  // Without that layer the pieces are created at depth 0; the depth argument replaces either value
  // below.
  const double layer_depth = layer ? layer->depth : 0;
  for (int i = 0; i < n; ++i) {
    Debris& d = g.world.create<Debris>(x, y, layer_depth);
    d.tint = tint;
    d.depth = depth;
    d.sprite = image != spr_none ? image : spr_debris;
    if (scale) d.xscale = d.yscale = *scale;
  }
}

Explosion& spawn_explosion(Game& g, double x, double y) {
  return g.world.create<Explosion>(x, y, depth::explosion);
}

}  // namespace cl
