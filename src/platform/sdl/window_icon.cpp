#include "platform/sdl/window_icon.hpp"

#include <SDL.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "platform/asset_files/asset_file.hpp"

namespace cl {

namespace {

// No icon is near this: the drawn one is 64 x 64.
constexpr std::int64_t kMaxIconBytes = std::int64_t(1) << 20;

}  // namespace

bool set_window_icon(SDL_Window* window, const std::string& asset_dir) {
  if (!window) return false;
  const std::string path = asset_dir + "/icon.png";
  std::vector<std::uint8_t> data;
  try {
    data = read_asset("read the window icon", path, kMaxIconBytes);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane: the window keeps the system's icon: %s\n", e.what());
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &n, 4);
  if (!px) {
    std::fprintf(stderr, "chromalane: the window keeps the system's icon: %s is not a readable PNG (%s)\n",
                 path.c_str(), stbi_failure_reason());
    return false;
  }
  // stb gives the bytes R, G, B, A in that order, which is SDL's RGBA32 on
  // either byte order. SDL copies the pixels, so they are freed at once.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  bool set = false;
  if (s) {
    SDL_SetWindowIcon(window, s);
    SDL_FreeSurface(s);
    set = true;
  } else {
    std::fprintf(stderr, "chromalane: the window keeps the system's icon: %s\n", SDL_GetError());
  }
  stbi_image_free(px);
  return set;
}

}  // namespace cl
