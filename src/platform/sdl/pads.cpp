#include "platform/sdl/pads.hpp"

#include <algorithm>

namespace cl {

// The game's buttons are SDL's, in SDL's order.
constexpr bool same(int game, int sdl) { return game == sdl; }
static_assert(same(pad::a, SDL_CONTROLLER_BUTTON_A) && same(pad::b, SDL_CONTROLLER_BUTTON_B) &&
              same(pad::x, SDL_CONTROLLER_BUTTON_X) && same(pad::y, SDL_CONTROLLER_BUTTON_Y) &&
              same(pad::back, SDL_CONTROLLER_BUTTON_BACK) && same(pad::start, SDL_CONTROLLER_BUTTON_START) &&
              same(pad::dpup, SDL_CONTROLLER_BUTTON_DPAD_UP) && same(pad::dpright, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              same(pad::touchpad, SDL_CONTROLLER_BUTTON_TOUCHPAD) && same(pad::count, SDL_CONTROLLER_BUTTON_MAX));

int game_pad_button(int sdl_button) {
  return sdl_button >= 0 && sdl_button < pad::count ? sdl_button : -1;
}

Pads::~Pads() {
  for (Pad& p : open_) SDL_GameControllerClose(p.controller);
}

bool Pads::handle(const SDL_Event& e, Input& in) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: add(e.cdevice.which, in); return true;
    case SDL_CONTROLLERDEVICEREMOVED: remove(e.cdevice.which, in); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, in);
      return true;
    default: return false;
  }
}

void Pads::add(int device_index, Input& in) {
  SDL_GameController* c = SDL_GameControllerOpen(device_index);
  if (!c) return;  // not a pad the database knows after all
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (std::any_of(open_.begin(), open_.end(), [&](const Pad& p) { return p.id == id; })) {
    SDL_GameControllerClose(c);  // reported twice: it is open already
    return;
  }
  open_.push_back({c, id, {}});
  in.set_pads(count());
}

bool Pads::held_elsewhere(const Pad* except, int button) const {
  return std::any_of(open_.begin(), open_.end(), [&](const Pad& p) { return &p != except && p.held[button]; });
}

void Pads::remove(SDL_JoystickID id, Input& in) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Pad& p) { return p.id == id; });
  if (it == open_.end()) return;
  // What it held is cancelled, not released: the player let go of nothing.
  for (int b = 0; b < pad::count; ++b)
    if (it->held[b] && !held_elsewhere(&*it, b)) in.cancel_pad(b);
  SDL_GameControllerClose(it->controller);
  open_.erase(it);
  in.set_pads(count());
}

void Pads::button(SDL_JoystickID id, int sdl_button, bool down, Input& in) {
  const int b = game_pad_button(sdl_button);
  auto it = std::find_if(open_.begin(), open_.end(), [&](const Pad& p) { return p.id == id; });
  if (b < 0 || it == open_.end() || it->held[b] == down) return;
  it->held[b] = down;
  // Two pads holding one button hold it once.
  if (held_elsewhere(&*it, b)) return;
  if (down) in.pad_down(b);
  // SDL lets go of the buttons of a pad pulled out, just before it says the
  // pad is gone: that is no release, the player let go of nothing.
  else if (!SDL_GameControllerGetAttached(it->controller)) in.cancel_pad(b);
  else in.pad_up(b);
}

bool Pads::rumble(int ms) {
  bool any = false;
  for (Pad& p : open_)
    any |= SDL_GameControllerRumble(p.controller, 0xC000, 0xC000, Uint32(std::max(ms, 0))) == 0;
  return any;
}

}  // namespace cl
