#include "platform/sdl/paths.hpp"

#include <SDL.h>

namespace cl {

std::string asset_dir() {
  std::string base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  }
  return base + "assets";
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
