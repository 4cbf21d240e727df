#pragma once
// An automatic player for the headless runner and the scenario tests. Before
// each frame it looks at the lowest block and, when a bullet fired now would
// meet that block in the lane, presses the key of the block's colour (Aim::
// right) or of another colour (Aim::wrong), through the input like a player.
#include "core/game.hpp"

namespace cl {

class Enemy;

class Bot {
 public:
  enum class Aim { right, wrong };

  // reach_y: the bot prefers to meet a block once the block's centre is at
  // least this far down the room, but takes an earlier shot when no later one
  // would meet it.
  explicit Bot(Aim aim, double reach_y = H / 2) : aim_(aim), reach_y_(reach_y) {}

  // Call between frames, before Game::tick: presses (and lets go of) at most
  // one key.
  void before_frame(Game& g);
  int shots() const { return shots_; }

  // Where a bullet fired before frame `delay` + 1 from now would meet the
  // block: the block's y on that frame, or a negative value when the bullet
  // would pass it or the block would reach the bottom first.
  static double meeting_y(const Game& g, const Enemy& block, int delay);

 private:
  Aim aim_;
  double reach_y_;
  int shots_ = 0;
};

// Key code that fires the given play colour (A, S or D); 0 for another colour.
int fire_key(Colour c);

}  // namespace cl
