#pragma once
// Window and system services: platform identity, fullscreen, cursor, web
// addresses, vibration, network status, the clock, the save dialog and
// screenshots, and ending the application.
#include <cstdint>
#include <string>

namespace cl {

enum class Platform { desktop, android };

class System {
 public:
  virtual ~System() = default;
  virtual Platform platform() const = 0;

  virtual bool fullscreen() const = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual void centre_window() = 0;
  // A platform cursor code; negative hides the system cursor.
  virtual void set_cursor(int code) = 0;
  virtual void disable_double_tap_right_click() = 0;

  // Opens an http or https address in the browser; false when refused.
  virtual bool open_url(const std::string& url) = 0;
  virtual void vibrate(int ms) = 0;
  virtual bool network_connected() const = 0;
  // Milliseconds from an arbitrary start; the seed of the random generator.
  virtual std::uint64_t clock_ms() const = 0;

  // Asks where to save a file; an empty result means cancelled.
  virtual std::string save_dialog(const std::string& filter, const std::string& proposed) = 0;
  // Saves the last presented frame as a PNG; false on failure.
  virtual bool save_screenshot(const std::string& path) = 0;

  virtual void quit() = 0;
};

}  // namespace cl
