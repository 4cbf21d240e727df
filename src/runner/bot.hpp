#pragma once
// An automatic player for the headless runner and the scenario tests. Before
// each frame it looks at the lowest block and, when a bullet fired now would
// meet that block in the lane, presses the key of the block's colour (Aim::
// right) or of another colour (Aim::wrong), through the input like a player.
#include <cstdint>
#include <functional>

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

// The wave the spawner is in; 0 when no game is being played.
double current_wave(const Game& g);

// Presses PLAY (the game being in the menu) and lets the bot play until the
// spawner is in `wave`, calling `between_frames` (a headless clock, say)
// before each frame. False when the game is lost first, or when `max_frames`
// pass (wave 40 takes about 15 000 frames, wave 200 about 140 000).
bool play_to_wave(Game& g, Bot& bot, double wave, std::uint64_t max_frames = 2'000'000,
                  const std::function<void()>& between_frames = {});

}  // namespace cl
