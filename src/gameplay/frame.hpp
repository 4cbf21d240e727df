#pragma once
// The playfield frame: two full-height strips on the left and right edges that
// stream at the pace of the falling blocks and glow in the rainbow colour.
#include "core/game.hpp"

namespace cl {

class GridBase : public Instance {
 public:
  double sw = 0;    // half the drawn width (negative for the mirrored strip)
  double vspd = 0;  // read by the game-over fade

  void on_step() override;
  void on_draw(DrawList& out) override;

 protected:
  // side: -1 the left strip, 1 the right (mirrored) one.
  void setup(int side);
  int side_ = -1;
};

template <Kind K, int Side>
class Grid : public Object<K, GridBase> {
 public:
  void on_create() override { this->setup(Side); }
};

using GridL = Grid<Kind::grid_l, -1>;
using GridR = Grid<Kind::grid_r, 1>;

}  // namespace cl
