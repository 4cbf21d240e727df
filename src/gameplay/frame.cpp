#include "gameplay/frame.hpp"

#include "core/routines.hpp"
#include "gameplay/spawner.hpp"
#include "engine/real.hpp"

namespace cl {

void GridBase::setup(int side) {
  side_ = side;
  sprite = spr_grid;
  frame_speed = 0;
  xscale = side < 0 ? 0.5 : -0.5;
  yscale = H / sprite_info(spr_grid).height;
  sw = sprite_width() / 2;
  x = side < 0 ? sw : W + sw;
  y = H / 2;
  angle = 0;
  depth = depth::lane_walls;
  alpha = 0;
  vspd = 0;
}

void GridBase::on_step() {
  Game& g = game_of(*this);
  const GameState& s = g.state;
  // Streams at the blocks' pace; keeps its last pace while no spawner exists.
  if (req(s.play, 1))
    if (const Spawner* sp = g.world.first<Spawner>()) frame_speed = sp->vspd / 25;
  if (req(s.pause, 1) && req(s.play, 1)) frame_speed = 0;
  if (req(s.play, 0)) {
    frame = 0;
    frame_speed = 0;
  }
  alpha_buttonsgame(*this);
  gameover(*this, vspd);
}

void GridBase::on_draw(DrawList& out) {
  const Colour c = game_of(*this).state.colour;
  out.sprite(sprite, frame, x, y, xscale, yscale, angle, c, alpha);
  // The glow stands 32 pixels inside the strip's inner edge.
  const double half = sprite_width() / 2;
  const double gx = side_ < 0 ? x + half - 32 : x + half + 32;
  out.sprite(spr_glow, 0, gx, y, 2, 10, angle, c, alpha);
}

}  // namespace cl
