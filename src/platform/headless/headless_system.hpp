/*
 * Requests change plain public fields or append to lists and take effect at once, with no event
 * loop behind them, so a test sets the answers first, runs the game and then reads the records.
 */
#pragma once
// A system service without a window: it records what the game asked for and
// answers from fields that tests and the headless runner set.
#include <string>
#include <vector>

#include "platform/system.hpp"

namespace cl {

class HeadlessSystem : public System {
 public:
  Platform platform() const override { return platform_; }
  bool fullscreen() const override { return fullscreen_; }
  // Takes hold immediately: the next fullscreen() returns the new value.
  void set_fullscreen(bool on) override { fullscreen_ = on; }
  void centre_window() override { ++centred; }
  void set_cursor(int code) override { cursor = code; }
  void disable_double_tap_right_click() override { double_tap_right_click = false; }
  bool open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return true;
  }
  void vibrate(int ms) override { vibrations.push_back(ms); }
  bool network_connected() const override { return network; }
  // Stands still until the field is set.
  std::uint64_t clock_ms() const override { return clock; }
  std::string save_dialog(const std::string& filter, const std::string& proposed) override {
    // One entry holds both arguments, as in "filter|name.png".
    dialogs.push_back(filter + "|" + proposed);
    // Empty until a test sets it.
    return dialog_answer;
  }
  bool save_screenshot(const std::string& path) override {
    // The path is recorded even when screenshot_ok makes the call fail; no picture is written.
    screenshots.push_back(path);
    return screenshot_ok;
  }
  void quit() override { quit_called = true; }

  Platform platform_ = Platform::desktop;
  bool fullscreen_ = false;
  int centred = 0;
  int cursor = 0;
  bool double_tap_right_click = true;
  std::vector<std::string> opened_urls;
  std::vector<int> vibrations;
  bool network = true;
  std::uint64_t clock = 0;
  std::vector<std::string> dialogs;
  std::string dialog_answer;
  std::vector<std::string> screenshots;
  bool screenshot_ok = true;
  bool quit_called = false;
};

}  // namespace cl
