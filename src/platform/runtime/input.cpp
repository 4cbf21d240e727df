/*
 * Turns pointer and key reports into held state, one-frame edges and an ordered event list. A
 * report that changes no held state adds no edge or event. Edges and events pile up until
 * end_frame(), so that must run after the frame has been read.
 */
#include "platform/runtime/input.hpp"

namespace cl {

void Input::press(int device, double x, double y) {
  if (device < 0 || device >= kDevices) return;
  Device& d = devices_[device];
  d.x = x;
  d.y = y;
  // A repeated press still moves the device, since the position is stored first.
  if (d.down) return;
  d.down = true;
  d.pressed = true;
  events_.push_back({EventType::press, device, x, y});
}

void Input::release(int device, double x, double y) {
  if (device < 0 || device >= kDevices) return;
  Device& d = devices_[device];
  d.x = x;
  d.y = y;
  // A release arriving after lose_focus() or withhold() stops here, because the hold is already
  // gone.
  if (!d.down) return;
  d.down = false;
  d.released = true;
  events_.push_back({EventType::release, device, x, y});
}

void Input::move(int device, double x, double y) {
  if (device < 0 || device >= kDevices) return;
  devices_[device].x = x;
  devices_[device].y = y;
}

void Input::key_down(int code) {
  if (!in_range(code) || held_[code]) return;
  held_[code] = true;
  pressed_[code] = true;
  events_.push_back({EventType::key_down, code, 0, 0});
}

void Input::key_up(int code) {
  if (!in_range(code) || !held_[code]) return;
  held_[code] = false;
  released_[code] = true;
  events_.push_back({EventType::key_up, code, 0, 0});
}

void Input::lose_focus() {
  focus_ = false;
  // No release edge and no event; this frame's presses stay, they happened.
  for (Device& d : devices_) d.down = false;
  held_.fill(false);
}

void Input::withhold() {
  for (Device& d : devices_) d.down = d.pressed = d.released = false;
  held_.fill(false);
  pressed_.fill(false);
  released_.fill(false);
  events_.clear();
}

// A press and release within one frame leave both edges set with down false, until this clears
// them.
void Input::end_frame() {
  for (auto& d : devices_) d.pressed = d.released = false;
  pressed_.fill(false);
  released_.fill(false);
  events_.clear();
}

}  // namespace cl
