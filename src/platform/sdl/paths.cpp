#include "platform/sdl/paths.hpp"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace cl {

std::string asset_dir_of(const std::string& exe_dir) {
  // A build folder or an unzipped Windows folder keeps them beside the
  // program; an install under a prefix in share/.
  const std::string beside = exe_dir + "assets";
  std::error_code ec;
  if (std::filesystem::is_directory(beside, ec)) return beside;
  const std::string installed = exe_dir + "../share/chromalane/assets";
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return beside;  // named in the error about the missing files
}

std::string asset_dir() {
  static const std::string dir = [] {
    std::string base;
    if (char* p = SDL_GetBasePath()) {
      base = p;
      SDL_free(p);
    }
    return asset_dir_of(base);
  }();
  return dir;
}

std::string preference_dir() {
  std::string dir;
  if (char* p = SDL_GetPrefPath("LanternWorks", "ChromaLane")) {
    dir = p;
    SDL_free(p);
  }
  return dir;
}

std::string cache_dir() {
#ifdef _WIN32
  // LOCALAPPDATA as UTF-8: the narrow environment is in the code page.
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (!local || !*local) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, local, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string dir(std::size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, local, -1, dir.data(), n, nullptr, nullptr);
  return dir + "\\LanternWorks\\ChromaLane\\cache";
#else
  const char* home = std::getenv("HOME");
#ifdef __APPLE__
  return home && *home ? std::string(home) + "/Library/Caches/ChromaLane" : std::string();
#else
  // A relative XDG_CACHE_HOME is to be ignored, as the base directory rules say.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/chromalane";
  return home && *home ? std::string(home) + "/.cache/chromalane" : std::string();
#endif
#endif
}

}  // namespace cl
