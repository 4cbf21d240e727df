#pragma once
// Game pads: each button stands in for the key (or the click) that does the
// same at that moment, so the keys' rules are the pads' rules.
//
//   x, dpleft       green (the A and Left keys)
//   a, dpdown       red (S and Down)
//   b, dpright      blue (D and Right)
//   dpup            Up (the menu's focus)
//   start           Esc: pause, leave a paused game
//   back            the Back key (Backspace)
//   b               also the Back key, except while a game runs unpaused
//                   (there it fires blue)
//   a               in the menu: Enter, which takes the control the focus
//                   stands on (PLAY unless moved); in a paused game, at the
//                   tally and on the splash: Space (resume, continue, the
//                   splash's fade-out)
//   start           in the menu: Space, which presses PLAY; at the tally and
//                   on the splash: Space
//
// The lanes' buttons are the lane table's (gameplay/lanes.hpp).
//
// What a button stands for is decided when it goes down and kept until it
// comes up, so a key that went down also comes up, whatever happened between.
#include <array>

#include "engine/input.hpp"

namespace cl {

class Game;
class World;

// What a pad button stands for: a key, or nothing.
struct PadRoute {
  enum class To { nothing, key };
  To to = To::nothing;
  int code = 0;  // the key, for To::key
  friend bool operator==(const PadRoute&, const PadRoute&) = default;
};

// What the button stands for in the game as it is now.
PadRoute pad_route(const Game& g, int button);

// The world's pad router (World::pad_router): keys go down with the button
// and up with it.
class PadRouter {
 public:
  void operator()(World& w, int button, bool down);

 private:
  std::array<PadRoute, pad::count> held_{};
};

}  // namespace cl
