/*
 * Turns raw device reports into held states, one-frame edges and an ordered event queue. Reports
 * that are out of range or change nothing add no event. The queue keeps the order that the edge
 * flags lose, as when a key goes down and up in one frame. end_frame has to follow the frame's
 * reading, or the same edges and events would be seen again.
 */
#include "engine/input.hpp"

#include <cstring>

namespace cl {

namespace {

// Indexed by pad::Button, so the order must match the enum; a missing name would leave a null
// pointer for strcmp in from_name.
constexpr std::array<const char*, pad::count> kPadNames = {
    "a",        "b",          "x",           "y",      "back",   "guide",   "start",
    "leftstick", "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",  "misc1",      "paddle1",     "paddle2", "paddle3", "paddle4", "touchpad"};

// Keys that work the window rather than the game's screens.
bool window_key(int code, bool alt) {
  return code == key::shift || code == key::ctrl || code == key::alt || code == key::printscreen ||
         (code >= key::f1 && code <= key::f24) || (code == key::enter && alt);
}

}  // namespace

const char* pad::name(int button) { return button >= 0 && button < pad::count ? kPadNames[button] : ""; }

int pad::from_name(const char* name) {
  for (int b = 0; b < pad::count; ++b)
    if (std::strcmp(kPadNames[b], name) == 0) return b;
  return -1;
}

void Input::press(int device, double x, double y) {
  if (device < 0 || device >= kDevices) return;
  if (device == 0) pad_in_use_ = false;
  keys_in_use_ = false;
  Device& d = devices_[device];
  d.x = x;
  d.y = y;
  // A repeated press still updates the position; only the edge and the event are skipped.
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
  // held_ is already set for this code, so Alt going down counts as held with itself.
  down_with_alt_[code] = held_[key::alt];
  if (!window_key(code, held_[key::alt])) keys_in_use_ = true;
  events_.push_back({EventType::key_down, code, 0, 0, held_[key::alt]});
}

void Input::key_up(int code) {
  if (!in_range(code) || !held_[code]) return;
  held_[code] = false;
  released_[code] = true;
  events_.push_back({EventType::key_up, code, 0, 0, held_[key::alt]});
}

void Input::pad_down(int button) {
  if (!pad_range(button)) return;
  // Comes before the held check, so a repeated report for a held button also marks the pads in
  // use.
  pad_in_use_ = keys_in_use_ = true;
  if (pad_held_[button]) return;
  pad_held_[button] = true;
  events_.push_back({EventType::pad_down, button, 0, 0});
}

void Input::pad_up(int button) {
  if (!pad_range(button) || !pad_held_[button]) return;
  pad_held_[button] = false;
  events_.push_back({EventType::pad_up, button, 0, 0});
}

void Input::lose_focus() {
  focus_ = false;
  // No release edge and no event; this frame's presses stay, they happened.
  for (Device& d : devices_) d.down = false;
  // A later key_up finds the key not held and is ignored, so no release follows.
  held_.fill(false);
  pad_held_.fill(false);
}

// Unlike lose_focus, this drops the frame's edges and events as well, and leaves focus as it is.
void Input::withhold() {
  for (Device& d : devices_) d.down = d.pressed = d.released = false;
  held_.fill(false);
  pad_held_.fill(false);
  pressed_.fill(false);
  released_.fill(false);
  events_.clear();
}

void Input::end_frame() {
  for (auto& d : devices_) d.pressed = d.released = false;
  pressed_.fill(false);
  released_.fill(false);
  events_.clear();
}

}  // namespace cl
