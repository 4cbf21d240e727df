#pragma once
// The window and system services over SDL: fullscreen, window centring, the
// system cursor, web addresses, rumble, the clock, the save dialog,
// screenshots and the quit flag.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw_list.hpp"
#include "platform/sdl/pads.hpp"
#include "platform/system.hpp"
#include "platform/web_address.hpp"

struct SDL_Window;
struct SDL_Cursor;
struct _SDL_Haptic;

namespace cl {

// The platform this build runs on: android on Android, desktop elsewhere.
constexpr Platform native_platform() {
#ifdef __ANDROID__
  return Platform::android;
#else
  return Platform::desktop;
#endif
}

class SdlSystem : public System {
 public:
  // The frame on screen, as the main loop last drew it; screenshots draw it
  // again at the room's full size.
  struct Frame {
    DrawList list;
    double view_x = 0, view_y = 0;
    bool valid = false;
  };

  // `window` may be null (no window: fullscreen, centring and the cursor
  // only remember what was asked). Sprites and fonts for screenshots come
  // from asset_dir.
  SdlSystem(SDL_Window* window, Platform platform, std::string asset_dir);
  ~SdlSystem() override;
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  Platform platform() const override { return platform_; }
  bool fullscreen() const override;
  void set_fullscreen(bool on) override;
  void centre_window() override;
  // Codes 0 to 11 are SDL's standard cursors (0 the arrow) and show the
  // system cursor in that shape. A negative code hides the system cursor,
  // and so does any other code, such as 54 which the menu asks for on the
  // desktop: it names no standard shape, and the game draws its own cursor
  // there.
  void set_cursor(int code) override;
  void disable_double_tap_right_click() override;
  bool open_url(const std::string& url) override;
  // Rumbles the game pads; without a pad that rumbles, the device's own
  // haptic motor where there is one (a phone's).
  void vibrate(int ms) override;
  bool network_connected() const override { return true; }
  std::uint64_t clock_ms() const override;
  // The save dialog of platform/sdl/save_dialog.hpp, owned by the window.
  std::string save_dialog(const std::string& filter, const std::string& proposed) override;
  bool save_screenshot(const std::string& path) override;
  void quit() override { quit_ = true; }

  bool quit_requested() const { return quit_; }
  Frame& frame() { return frame_; }
  Pads& pads() { return pads_; }
  bool cursor_shown() const { return cursor_shown_; }

 private:
  SDL_Window* window_;
  Platform platform_;
  std::string asset_dir_;
  bool fullscreen_wanted_ = false;
  bool quit_ = false;
  int cursor_code_ = 0;
  bool cursor_shown_ = true;
  bool cursor_set_ = false;
  std::vector<SDL_Cursor*> cursors_;
  _SDL_Haptic* haptic_ = nullptr;
  std::uint64_t clock_base_ = 0;
  Frame frame_;
  Pads pads_;
};

}  // namespace cl
