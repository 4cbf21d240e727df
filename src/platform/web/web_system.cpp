#include "platform/web/web_system.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/browser_page.hpp"
#include "platform/printable.hpp"
#include "platform/web/page.hpp"
#include "platform/web_address.hpp"

namespace cl {

namespace {
// Where save_dialog puts the pictures, in the page's memory.
constexpr const char* kShotFolder = "/tmp/screenshots";
}  // namespace

bool WebSystem::fullscreen() const { return web::fullscreen(); }

void WebSystem::set_fullscreen(bool on) {
  // A phone's page is left as the browser shows it: installed, the game is
  // a standalone app already, and in a tab fullscreen would hide the
  // browser's own Back and address bar at the first touch.
  if (platform() == Platform::android) return;
  if (web::fullscreen() != on) web::set_fullscreen(on);
}

bool WebSystem::open_url(const std::string& url) {
  if (!is_web_address(url)) {
    std::fprintf(stderr, "chromalane: refused to open '%s': not an http:// or https:// address\n",
                 printable(url).c_str());
    return false;
  }
  if (web::open_tab(url)) return true;
  std::fprintf(stderr, "chromalane: the browser did not open a tab for %s\n", printable(url).c_str());
  return false;
}

void WebSystem::vibrate(int ms) {
  if (ms <= 0 || pads().rumble(ms)) return;
  web::vibrate(ms);
}

bool WebSystem::network_connected() const { return web::online(); }

std::string WebSystem::save_dialog(const std::string&, const std::string& proposed) {
  std::error_code ec;
  std::filesystem::create_directories(kShotFolder, ec);
  return std::string(kShotFolder) + "/" + download_name(proposed);
}

bool WebSystem::save_screenshot(const std::string& path) {
  if (!SdlSystem::save_screenshot(path)) return false;
  std::string bytes;
  {
    std::ifstream f(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (bytes.empty()) return false;
  return web::offer_download(std::filesystem::path(path).filename().string(), bytes);
}

}  // namespace cl
