#pragma once
// The system services in a browser page: the SDL window's (the canvas) with
// the browser's own where the browser has them. The identity is the one
// chosen for the device (browser_page.hpp). Addresses open in a new tab;
// vibration is the browser's; the network state is the browser's online
// state, kept by its online and offline events; fullscreen is the page's
// (the whole page, which the canvas covers), on the desktop only; a
// screenshot is offered as a download.
#include <string>

#include "platform/sdl/sdl_system.hpp"

namespace cl {

class WebSystem : public SdlSystem {
 public:
  WebSystem(SDL_Window* window, Platform identity, std::string asset_dir)
      : SdlSystem(window, identity, std::move(asset_dir)) {}

  bool fullscreen() const override;
  void set_fullscreen(bool on) override;
  void centre_window() override {}  // the page places the canvas
  // http and https only; anything else is refused and said on the console.
  bool open_url(const std::string& url) override;
  // The pads' rumble where a pad rumbles, else the browser's vibration.
  void vibrate(int ms) override;
  bool network_connected() const override;
  // No dialog in a page: the picture goes to a file of the page's memory
  // that save_screenshot then offers for download under the proposed name.
  std::string save_dialog(const std::string& filter, const std::string& proposed) override;
  bool save_screenshot(const std::string& path) override;
};

}  // namespace cl
