#include "control/pad.hpp"

#include "core/game.hpp"
#include "gameplay/lanes.hpp"
#include "engine/real.hpp"
#include "screens/menu_buttons.hpp"

namespace cl {

namespace {

// The play button where a click could reach it: there, unfrozen, with a
// mask (not at scale 0 before its pop-in) and within the room.
ButtonStart* reachable_play_button(const World& w) {
  ButtonStart* b = w.first<ButtonStart>();
  if (!b || !b->alive() || !w.has_mask(*b)) return nullptr;
  const Box box = w.bounding_box(*b);
  if (box.right <= 0 || box.left >= W || box.bottom <= 0 || box.top >= H) return nullptr;
  return b;
}

PadRoute key_route(int code) { return {PadRoute::To::key, code}; }

}  // namespace

PadRoute pad_route(const Game& g, int button) {
  const GameState& s = g.state;
  const World& w = g.world;
  const bool intro = w.room().name == rm_intro;
  const bool tally = w.exists(id(Kind::count));
  const bool menu = g.in_menu_room() && req(s.play, 0) && !tally;
  const bool running = g.in_menu_room() && req(s.play, 1) && req(s.pause, 0) && req(s.gameover, 0);
  switch (button) {
    case pad::b:
      if (!running) return key_route(key::back);
      break;
    case pad::back: return key_route(key::back);
    case pad::a:
    case pad::start:
      if (menu) return {PadRoute::To::play_button, 0};
      if (tally || intro) return key_route(key::space);
      if (button == pad::start) return key_route(key::escape);
      break;
    default: break;
  }
  // Otherwise a lane's buttons fire it, as its arrow key does.
  if (const Lane* l = lane_of_pad(button)) return key_route(l->arrow);
  return {};
}

void PadRouter::operator()(World& w, int button, bool down) {
  if (button < 0 || button >= pad::count) return;
  PadRoute& held = held_[button];
  if (down) {
    held = pad_route(*static_cast<const Game*>(w.owner), button);
    if (held.to == PadRoute::To::key) w.send_key(held.code, true);
    return;
  }
  const PadRoute route = held;
  held = {};
  if (route.to == PadRoute::To::key) {
    w.send_key(route.code, false);
  } else if (route.to == PadRoute::To::play_button) {
    if (ButtonStart* b = reachable_play_button(w)) b->on_pointer_release(0);
  }
}

}  // namespace cl
