#include "platform/sdl/paths.hpp"

#include <SDL.h>

#include <filesystem>
#include <system_error>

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

}  // namespace cl
