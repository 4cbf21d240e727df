#pragma once
// From the menu into a game ended at once with a given score, stepped with
// the caller's own tick until the tally is up: for tests of the tally's
// screen and what it plays.
#include <functional>

#include "core/game.hpp"
#include "core/routines.hpp"
#include "gameover/tally.hpp"

namespace cl::test {

// Whether the tally came up within a few thousand frames.
inline bool end_game_to_tally(Game& g, double score, const std::function<void()>& tick) {
  press_play(g);
  for (int i = 0; i < 3000 && !g.world.exists(id(Kind::spawner)); ++i) tick();
  g.world.destroy_all(id(Kind::enemy));
  g.state.gamescore = score;
  g.state.lives = 0;
  setgameover(g);
  for (int i = 0; i < 3000 && !g.world.first<Tally>(); ++i) tick();
  return g.world.first<Tally>() != nullptr;
}

}  // namespace cl::test
