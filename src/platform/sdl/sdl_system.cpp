#include "platform/sdl/sdl_system.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

#include "platform/sdl/renderer.hpp"
#include "platform/sdl/save_dialog.hpp"
#include "platform/sdl/window_fit.hpp"

namespace cl {

SdlSystem::SdlSystem(SDL_Window* window, Platform platform, std::string asset_dir)
    : window_(window), platform_(platform), asset_dir_(std::move(asset_dir)) {
  // Seeds must differ between runs: the ticks count from SDL's start, the
  // wall clock moves them on.
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  clock_base_ = std::uint64_t(wall.count()) - SDL_GetTicks64();
  if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

SdlSystem::~SdlSystem() {
  for (SDL_Cursor* c : cursors_)
    if (c) SDL_FreeCursor(c);
  if (haptic_) SDL_HapticClose(haptic_);
}

bool SdlSystem::fullscreen() const {
  if (!window_) return fullscreen_wanted_;
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlSystem::set_fullscreen(bool on) {
  if (fullscreen() == on) return;
  fullscreen_wanted_ = on;
  // The desktop's own mode: no mode switch, and the room keeps its aspect
  // in the letterbox.
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlSystem::centre_window() {
  if (!window_) return;
  // On the desktop's usable area (without panels and docks), the window's
  // frame included, as the first window was placed: SDL's own centring
  // centres the inside on the whole display, which on a short screen puts
  // the title bar under a top panel or off the screen.
  SDL_Rect area{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) {
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return;
  }
  int top = 0, left = 0, bottom = 0, right = 0, w = 0, h = 0;
  const bool reported = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0;
  SDL_GetWindowSize(window_, &w, &h);
  const ScreenBox box =
      cl::centre_window({area.x, area.y, area.w, area.h}, frame_or_guess(reported, {top, left, bottom, right}), w, h);
  SDL_SetWindowPosition(window_, box.x, box.y);
}

void SdlSystem::set_cursor(int code) {
  if (cursor_set_ && code == cursor_code_) return;  // asked every frame
  cursor_set_ = true;
  cursor_code_ = code;
  const bool standard = code >= 0 && code < SDL_NUM_SYSTEM_CURSORS;
  cursor_shown_ = standard;
  if (!window_) return;
  if (!standard) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  if (cursors_.empty()) cursors_.assign(SDL_NUM_SYSTEM_CURSORS, nullptr);
  if (!cursors_[std::size_t(code)]) cursors_[std::size_t(code)] = SDL_CreateSystemCursor(SDL_SystemCursor(code));
  if (cursors_[std::size_t(code)]) SDL_SetCursor(cursors_[std::size_t(code)]);
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlSystem::disable_double_tap_right_click() {
  // A double tap turns into a right click only where touches also reach the
  // program as mouse clicks. The input layer drops such clicks already;
  // this stops SDL from making them at all. (Windows' own press-and-hold
  // right click is not passed on by SDL, which ignores mouse messages that
  // come from the pen or touch screen.)
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

bool SdlSystem::open_url(const std::string& url) {
  if (!is_web_address(url)) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

void SdlSystem::vibrate(int ms) {
  if (ms <= 0 || pads_.rumble(ms)) return;
  if (haptic_) SDL_HapticRumblePlay(haptic_, 0.75f, Uint32(ms));
}

std::uint64_t SdlSystem::clock_ms() const { return clock_base_ + SDL_GetTicks64(); }

std::string SdlSystem::save_dialog(const std::string& filter, const std::string& proposed) {
  return cl::save_dialog(window_, filter, proposed);
}

bool SdlSystem::save_screenshot(const std::string& path) {
  if (!frame_.valid || path.empty()) return false;
  try {
    OffscreenCanvas canvas(kRoom.width, kRoom.height, asset_dir_, kRoom);
    canvas.draw(frame_.list, frame_.view_x, frame_.view_y);
    std::string why;
    if (canvas.save_png(path, &why)) return true;
    std::fprintf(stderr, "chromalane: the screenshot was not saved to %s: %s\n", path.c_str(), why.c_str());
    return false;
  } catch (const std::exception& e) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "screenshot: %s", e.what());
    return false;
  }
}

}  // namespace cl
