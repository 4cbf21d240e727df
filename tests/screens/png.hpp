#pragma once
// Built sprites and the runner's frames as straight-alpha RGBA pixels, for
// the tests that hold hit areas against what is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "support/png.hpp"

namespace cl::test {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// An empty image (and a test failure) when the file cannot be read.
inline Image load_png(const std::string& path) {
  Png png = read_png(path);
  if (png.rgba.empty()) {
    ADD_FAILURE() << "cannot read " << path;
    return Image{};
  }
  return Image{png.width, png.height, std::move(png.rgba)};
}

// The strip of a sprite as the build ships it.
inline Image load_sprite(SpriteId s) {
  return load_png(std::string(CL_ASSET_DIR) + "/sprites/" + sprite_info(s).name + ".png");
}

}  // namespace cl::test
