/*
 * Turns SDL events into key codes, presses and moves in room coordinates on an Input. handle takes
 * each event from the queue and returns false when the program should end. The mouse is device 0,
 * while each finger on the room holds a slot that gives it a device number from kFirstTouchDevice
 * up. Once install is called, a filter notes the position of touch events before they are queued,
 * and finger looks that note up later; raw_lock_ guards the notes between the two. Touches are
 * mapped with the window size that handle keeps up to date.
 */
#include "platform/sdl/sdl_input.hpp"

#include <algorithm>

#include "platform/sdl/renderer.hpp"

namespace cl {

// Letters, digits and function keys are unbroken runs on both sides, so an offset is enough:
// SDLK_c gives 'A' + 2, SDLK_F3 gives 114. Keys without a code give -1, which handle drops.
int game_key(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
  // A range of its own because SDL's codes for F13 and up do not follow on from F12, though the
  // results do: 123, then 124.
  if (k >= SDLK_F13 && k <= SDLK_F24) return 124 + (k - SDLK_F13);
  switch (k) {
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_AC_BACK: return key::back;  // a phone's Back key
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return key::escape;
    case SDLK_SPACE: return key::space;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return key::left;
    case SDLK_UP: return key::up;
    case SDLK_RIGHT: return key::right;
    case SDLK_DOWN: return key::down;
    case SDLK_PRINTSCREEN: return key::printscreen;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_KP_0: return 96;
    case SDLK_KP_1: return 97;
    case SDLK_KP_2: return 98;
    case SDLK_KP_3: return 99;
    case SDLK_KP_4: return 100;
    case SDLK_KP_5: return 101;
    case SDLK_KP_6: return 102;
    case SDLK_KP_7: return 103;
    case SDLK_KP_8: return 104;
    case SDLK_KP_9: return 105;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    default: return -1;
  }
}

// fx and fy are fractions of the window, 0 to 1. The position is written even when the result is
// false. In a window twice the room's width and of equal height, s is 1 and each side bar half a
// room wide: fx 0.5 lands mid-room, fx 0.1 at -0.3 room widths, outside.
bool window_to_room(double fx, double fy, double window_w, double window_h, double& room_x, double& room_y) {
  const double rw = kRoomWidth, rh = kRoomHeight;
  // Without a usable size the fraction is taken of the room itself, which avoids dividing by zero;
  // written as !(> 0), the test catches NaN too.
  if (!(window_w > 0) || !(window_h > 0)) {
    room_x = fx * rw;
    room_y = fy * rh;
  } else {
    const double s = std::min(window_w / rw, window_h / rh);
    const double bar_x = (window_w - rw * s) / 2, bar_y = (window_h - rh * s) / 2;
    room_x = (fx * window_w - bar_x) / s;
    room_y = (fy * window_h - bar_y) / s;
  }
  // A hair of tolerance for rounding at the room's own edges.
  const double e = 1e-6;
  return room_x >= -e && room_x <= rw + e && room_y >= -e && room_y <= rh + e;
}

// Takes the filter out only if it is still this router's, so one set later by other code stays.
// Left in place, it would be called with a dangling pointer.
InputRouter::~InputRouter() {
  if (!installed_) return;
  SDL_EventFilter f = nullptr;
  void* data = nullptr;
  if (SDL_GetEventFilter(&f, &data) && f == &InputRouter::filter && data == this) SDL_SetEventFilter(nullptr, nullptr);
}

// SDL keeps the bare pointer, so the router must stay at this address while installed.
void InputRouter::install() {
  SDL_SetEventFilter(&InputRouter::filter, this);
  installed_ = true;
}

int InputRouter::filter(void* self, SDL_Event* e) {
  static_cast<InputRouter*>(self)->observe(*e);
  return 1;  // every event goes on to the queue
}

void InputRouter::observe(const SDL_Event& e) {
  if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERUP && e.type != SDL_FINGERMOTION) return;
  const SDL_TouchFingerEvent& f = e.tfinger;
  // SDL may run the filter on the thread that posts the event, while raw_position runs on the one
  // that handles it.
  std::lock_guard<std::mutex> hold(raw_lock_);
  // Newest at the back; beyond 256 the oldest goes, which bounds the list when nobody collects the
  // notes.
  raw_.push_back({f.type, f.touchId, f.fingerId, f.timestamp, f.x, f.y});
  while (raw_.size() > 256) raw_.pop_front();
}

// Finds the note made for this very event. With none, it returns false and leaves x and y as the
// caller set them.
bool InputRouter::raw_position(const SDL_TouchFingerEvent& f, float& x, float& y) {
  std::lock_guard<std::mutex> hold(raw_lock_);
  auto it = std::find_if(raw_.begin(), raw_.end(), [&](const Raw& r) {
    return r.type == f.type && r.touch == f.touchId && r.finger == f.fingerId && r.timestamp == f.timestamp;
  });
  if (it == raw_.end()) return false;
  x = it->x;
  y = it->y;
  // Anything older belongs to events that never reached the queue.
  raw_.erase(raw_.begin(), it + 1);
  return true;
}

int InputRouter::fingers_down() const {
  return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

void InputRouter::finger(const SDL_TouchFingerEvent& f, Input& in) {
  if (f.touchId == SDL_MOUSE_TOUCHID) return;  // a mouse posing as a finger
  float fx = f.x, fy = f.y;
  // Without the filter's record the event still holds the window position.
  raw_position(f, fx, fy);
  double x = 0, y = 0;
  // x and y are set even outside the room, as a held finger may slide into the bars and is still
  // followed there.
  const bool inside = window_to_room(fx, fy, window_w_, window_h_, x, y);

  auto held = std::find_if(slots_.begin(), slots_.end(),
                           [&](const Slot& s) { return s.used && s.touch == f.touchId && s.finger == f.fingerId; });
  // Slots are not shifted when another finger lifts, so a finger keeps its number while it is
  // down: slot 2 is kFirstTouchDevice + 2 throughout.
  const int device = held == slots_.end() ? -1 : kFirstTouchDevice + int(held - slots_.begin());
  switch (f.type) {
    case SDL_FINGERDOWN: {
      // A second "down" for a finger already held counts as a move, so no device is pressed twice
      // without a release.
      if (device >= 0) {
        in.move(device, x, y);
        return;
      }
      if (!inside) return;  // in the letterbox bars: not a touch of the room
      auto free_slot = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.used; });
      // A finger turned away here or in the bars has no slot, so its later motion and lift are
      // ignored too.
      if (free_slot == slots_.end()) return;  // more fingers than devices
      *free_slot = {true, f.touchId, f.fingerId};
      in.press(kFirstTouchDevice + int(free_slot - slots_.begin()), x, y);
      return;
    }
    case SDL_FINGERMOTION:
      if (device >= 0) in.move(device, x, y);
      return;
    case SDL_FINGERUP:
      if (device < 0) return;
      // Released wherever it lifts, even outside the room; otherwise the slot would stay taken.
      in.release(device, x, y);
      *held = Slot{};
      return;
    default: return;
  }
}

void InputRouter::lose_focus(Input& in) {
  // Held presses are cancelled, not released: a finger resting on a control
  // when focus goes must not work it, nor a held button switch to fullscreen.
  in.lose_focus();
  // A finger still on the glass is forgotten: its motion and lift do nothing until it comes down
  // again.
  slots_.fill(Slot{});
}

// The pointer and the window's corner are in desktop coordinates. With gx 300, wx 100 and ww 800
// the fraction is 0.25. The right and bottom edges are exclusive, and a pointer in the letterbox
// bars still moves device 0, to a place outside the room.
void place_pointer(double gx, double gy, double wx, double wy, double ww, double wh, Input& in) {
  const bool over = ww > 0 && wh > 0 && gx >= wx && gx < wx + ww && gy >= wy && gy < wy + wh;
  in.set_pointer_over(over);
  if (!over) return;
  double x = 0, y = 0;
  window_to_room((gx - wx) / ww, (gy - wy) / wh, ww, wh, x, y);
  in.move(0, x, y);
}

void InputRouter::find_pointer(SDL_Window* window, Input& in) {
  // The desktop's own pointer, not the window's last motion event: at start
  // there has been none.
  int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window, &wx, &wy);
  SDL_GetWindowSize(window, &ww, &wh);
  place_pointer(gx, gy, wx, wy, ww, wh, in);
}

bool InputRouter::handle(const SDL_Event& e, Input& in) {
  switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: in.set_focus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: lose_focus(in); break;
        case SDL_WINDOWEVENT_ENTER: in.set_pointer_over(true); break;
        case SDL_WINDOWEVENT_LEAVE: in.set_pointer_over(false); break;
        // Keeps the letterbox sum in finger in step with the window.
        case SDL_WINDOWEVENT_SIZE_CHANGED: set_window_size(e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_CLOSE: return false;
        default: break;
      }
      return true;
    case SDL_APP_WILLENTERBACKGROUND: in.set_suspended(true); return true;
    case SDL_APP_DIDENTERFOREGROUND: in.set_suspended(false); return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A finger posing as the mouse; fingers come as touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      // The renderer has mapped the position into the room already.
      if (e.type == SDL_MOUSEBUTTONDOWN) in.press(0, e.button.x, e.button.y);
      else in.release(0, e.button.x, e.button.y);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        in.move(0, e.motion.x, e.motion.y);
        in.mouse_moved();  // the drawn cursor is back if a pad hid it
      }
      return true;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so a held key gives one key_down until it is let go.
      if (e.key.repeat == 0) {
        const int code = game_key(e.key.keysym.sym);
        if (code >= 0) in.key_down(code);
      }
      return true;
    case SDL_KEYUP: {
      const int code = game_key(e.key.keysym.sym);
      if (code >= 0) in.key_up(code);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: finger(e.tfinger, in); return true;
    default: return true;
  }
}

}  // namespace cl
