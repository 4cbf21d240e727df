#pragma once
// Input as the game sees it: per-frame events and state of six pointer
// devices, of the keys and of the game pads' buttons, plus focus and
// suspension. Backends (the SDL
// window, the headless script player, tests) feed it between frames; the
// world reads it in its input phase and clears the frame's edges afterwards.
#include <array>
#include <cstdint>
#include <vector>

namespace cl {

// Key codes.
namespace key {
inline constexpr int backspace = 8;  // also the Back key of phones
inline constexpr int back = 8;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
inline constexpr int printscreen = 44;
inline constexpr int a = 65;
inline constexpr int d = 68;
inline constexpr int s = 83;
inline constexpr int shift = 16;
inline constexpr int ctrl = 17;
inline constexpr int alt = 18;
inline constexpr int f1 = 112;
inline constexpr int f11 = 122;
inline constexpr int f24 = 135;
}  // namespace key

// The buttons of a game pad, by their place on a common pad (a is the lower
// face button, x the left one), in the order and with the names that SDL's
// game-controller layer gives them.
namespace pad {
enum Button : int {
  a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder,
  dpup, dpdown, dpleft, dpright, misc1, paddle1, paddle2, paddle3, paddle4, touchpad,
  count
};
// "a", "dpleft", ...; "" for a number out of range.
const char* name(int button);
// The button of that name, or -1.
int from_name(const char* name);
}  // namespace pad

class Input {
 public:
  static constexpr int kDevices = 6;
  static constexpr int kKeys = 256;

  struct Device {
    bool down = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    double x = 0, y = 0;    // room pixels
  };

  enum class EventType : std::uint8_t { press, release, key_down, key_up, pad_down, pad_up };
  struct Event {
    EventType type;
    int device_or_key;  // or the pad button
    double x, y;
    bool alt = false;  // keys: Alt was held when this one went down or up
  };

  // ---- feeding, between frames -------------------------------------------
  void press(int device, double x, double y);
  void release(int device, double x, double y);
  void move(int device, double x, double y);
  void key_down(int code);
  void key_up(int code);
  // A button of any pad went down or up (all pads count as one). A button
  // going down puts the pads in use (see pad_in_use).
  void pad_down(int button);
  void pad_up(int button);
  // A held button ends without a release (its pad was unplugged).
  void cancel_pad(int button) {
    if (pad_range(button)) pad_held_[button] = false;
  }
  // The pads plugged in; the backends keep it.
  void set_pads(int n) { pads_ = n; }
  // Real mouse motion: the mouse is in use again, not the pads nor the keys.
  void mouse_moved() { pad_in_use_ = keys_in_use_ = false; }
  void set_focus(bool f) { focus_ = f; }
  void set_suspended(bool s) { suspended_ = s; }
  // Focus lost: focus off, and every held device, key and pad button cancelled. A
  // cancelled hold ends without a release: the press went to this window, but
  // wherever the button or finger comes up, it is no longer here.
  void lose_focus();
  // The frame's input goes to something that covers the game (an advert):
  // edges and events are dropped and every hold ends without a release.
  void withhold();
  // Whether the mouse pointer (device 0) is over the window; the drawn cursor
  // shows only then. Nothing sets it but the backends.
  void set_pointer_over(bool over) { pointer_over_ = over; }

  // ---- reading, during a frame -------------------------------------------
  const Device& device(int d) const { return devices_[d]; }
  bool key_held(int code) const { return in_range(code) && held_[code]; }
  bool key_pressed(int code) const { return in_range(code) && pressed_[code]; }
  bool key_released(int code) const { return in_range(code) && released_[code]; }
  // Whether Alt was held when the key now being handed out went down (a
  // press and a release of both keys can come in one frame), or outside key
  // handlers whether it is held now.
  bool alt_with_key() const { return handing_out_ ? alt_at_key_ : key_held(key::alt); }
  // The world, around handing out a key event.
  void hand_out_key(const Event& e) {
    handing_out_ = true;
    alt_at_key_ = e.alt;
  }
  void key_handed_out() { handing_out_ = false; }
  // Whether Alt was held when the key last went down: a release of Enter
  // that went down with Alt ends the Alt+Enter chord, whenever Alt came up.
  bool went_down_with_alt(int code) const { return in_range(code) && down_with_alt_[code]; }
  bool pad_held(int button) const { return pad_range(button) && pad_held_[button]; }
  int pads() const { return pads_; }
  // From a pad button's press until the mouse next moves (or clicks): the
  // drawn cursor hides meanwhile.
  bool pad_in_use() const { return pad_in_use_; }
  // From a key's or a pad button's press until the mouse next moves or a
  // pointer (mouse or finger) goes down: the menu shows where its keys are
  // meanwhile. The keys that only work the window leave it as it is: Shift,
  // Ctrl and Alt, the function keys, Print Screen, and Enter with Alt.
  bool keys_in_use() const { return keys_in_use_; }
  bool focus() const { return focus_; }
  bool suspended() const { return suspended_; }
  bool pointer_over() const { return pointer_over_; }
  const std::vector<Event>& events() const { return events_; }

  // Clears this frame's edges and events; positions and held state stay.
  void end_frame();

 private:
  static bool in_range(int c) { return c >= 0 && c < kKeys; }
  static bool pad_range(int b) { return b >= 0 && b < pad::count; }
  std::array<Device, kDevices> devices_{};
  std::array<bool, kKeys> held_{}, pressed_{}, released_{}, down_with_alt_{};
  std::array<bool, pad::count> pad_held_{};
  int pads_ = 0;
  bool pad_in_use_ = false;
  bool keys_in_use_ = false;
  std::vector<Event> events_;
  bool focus_ = true;
  bool suspended_ = false;
  bool handing_out_ = false, alt_at_key_ = false;
  bool pointer_over_ = false;
};

}  // namespace cl
