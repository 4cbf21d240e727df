#pragma once
// Hit particles: spinning debris that flies apart, and the growing burst of an
// explosion. Both fade out and remove themselves.
#include <optional>

#include "core/game.hpp"

namespace cl {

// One piece of debris: flies straight at a constant 3 to 7 pixels a frame,
// spins one way at 1 to 10 degrees a frame and fades out over 50 frames.
class Debris : public Object<Kind::debris> {
 public:
  double spin = 1;  // -1 turns counter-clockwise, 1 clockwise

  void on_create() override;
  void on_step() override;
};

// The burst over a destroyed block: grows from scale 5, turns and fades, and
// is gone once its scale passes 9 (17 frames). Drawn in its own colours.
class Explosion : public Object<Kind::explosion> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

// Creates n pieces of debris at (x, y) on the room's "Instances" layer, then
// gives each the creator's tint, depth and image (spr_none: the plain debris
// image). A scale, when given, replaces the piece's own random one (1 to 3).
void spawn_debris(Game& g, double x, double y, int n, Colour tint, double depth,
                  SpriteId image = spr_debris, std::optional<double> scale = std::nullopt);

// Creates an explosion at (x, y).
Explosion& spawn_explosion(Game& g, double x, double y);

}  // namespace cl
