#pragma once
// Input as the game sees it: per-frame events and state of six pointer
// devices and of the keys, plus focus and suspension. Backends (the SDL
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
inline constexpr int f11 = 122;
}  // namespace key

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

  enum class EventType : std::uint8_t { press, release, key_down, key_up };
  struct Event {
    EventType type;
    int device_or_key;
    double x, y;
  };

  // ---- feeding, between frames -------------------------------------------
  void press(int device, double x, double y);
  void release(int device, double x, double y);
  void move(int device, double x, double y);
  void key_down(int code);
  void key_up(int code);
  void set_focus(bool f) { focus_ = f; }
  void set_suspended(bool s) { suspended_ = s; }
  // Focus lost: focus off, and every held device and key cancelled. A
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
  bool focus() const { return focus_; }
  bool suspended() const { return suspended_; }
  bool pointer_over() const { return pointer_over_; }
  const std::vector<Event>& events() const { return events_; }

  // Clears this frame's edges and events; positions and held state stay.
  void end_frame();

 private:
  static bool in_range(int c) { return c >= 0 && c < kKeys; }
  std::array<Device, kDevices> devices_{};
  std::array<bool, kKeys> held_{}, pressed_{}, released_{};
  std::vector<Event> events_;
  bool focus_ = true;
  bool suspended_ = false;
  bool pointer_over_ = false;
};

}  // namespace cl
