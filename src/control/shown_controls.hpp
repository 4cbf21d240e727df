#pragma once
// The controls shown to a desktop player: under each shoot button, faint,
// the key that fires it in a key cap (A, S, D), or while a pad is in use the
// pad's face button in a round one (X, A, B), from the lane table. Shown
// during each game's lead-in, where the buttons are about to stand, and on
// through the first waves of the run's first game; faded in and out, held
// and left out while the game is paused, never on a phone.
#include "core/game.hpp"
#include "gameplay/lanes.hpp"

namespace cl {

struct ShownControls {
  static constexpr double kWaves = 3;  // the first game shows them through its third wave
  int games = 0;      // games of the run whose play objects were made
  double fade = 0;    // 0 hidden to 1 shown
};

// What a lane's cap reads: its letter key ("A"), or its pad face button ("X").
const char* key_label(const Lane& lane);
const char* pad_label(const Lane& lane);

// Every frame of the controller, paused or not.
void step_shown_controls(Game& g, ShownControls& c);
// After every instance, in room space.
void draw_shown_controls(Game& g, const ShownControls& c, DrawList& out);

}  // namespace cl
