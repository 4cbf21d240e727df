/*
 * Turns pad buttons into key events. A press asks pad_route which key the button means in the
 * present room and state, remembers the answer and sends that key down; the release sends up what
 * was remembered.
 */
#include "control/pad.hpp"

#include "core/game.hpp"
#include "gameplay/lanes.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

PadRoute key_route(int code) { return {PadRoute::To::key, code}; }

}  // namespace

PadRoute pad_route(const Game& g, int button) {
  const GameState& s = g.state;
  const World& w = g.world;
  const bool intro = w.room().name == rm_intro;
  const bool tally = w.exists(id(Kind::count));
  const bool menu = g.in_menu_room() && req(s.play, 0) && !tally;
  const bool game = g.in_menu_room() && req(s.play, 1) && req(s.gameover, 0);
  const bool running = game && req(s.pause, 0);
  const bool paused = game && req(s.pause, 1);
  switch (button) {
    case pad::b:
      // While a game runs unpaused, b leaves the switch and reaches the lane lookup below.
      if (!running) return key_route(key::back);
      break;
    case pad::back: return key_route(key::back);
    case pad::dpup: return key_route(key::up);
    case pad::a:
      if (menu) return key_route(key::enter);
      if (paused || tally || intro) return key_route(key::space);
      break;
    case pad::start:
      if (menu || tally || intro) return key_route(key::space);
      return key_route(key::escape);
    default: break;
  }
  // Otherwise a lane's buttons fire it, as its arrow key does.
  if (const Lane* l = lane_of_pad(button)) return key_route(l->arrow);
  return {};
}

void PadRouter::operator()(World& w, int button, bool down) {
  // Other numbers would index outside held_.
  if (button < 0 || button >= pad::count) return;
  PadRoute& held = held_[button];
  if (down) {
    held = pad_route(*static_cast<const Game*>(w.owner), button);
    if (held.to == PadRoute::To::key) w.send_key(held.code, true);
    return;
  }
  // The route is not worked out again here: if a sent Enter in the menu and play has begun since,
  // Enter must still come up. The entry is emptied first, so a second release sends nothing.
  const PadRoute route = held;
  held = {};
  if (route.to == PadRoute::To::key) w.send_key(route.code, false);
}

}  // namespace cl
