#pragma once
// Built sprites and the runner's frames as straight-alpha RGBA pixels, for
// the tests that hold hit areas against what is drawn.
#include <gtest/gtest.h>

#include <string>

#include "assets/catalogue.hpp"
#include "support/png.hpp"

namespace cl::test {

using Image = Png;

// An empty image (and a test failure) when the file cannot be read.
inline Image load_png(const std::string& path) {
  Image png = read_png(path);
  if (png.rgba.empty()) ADD_FAILURE() << "cannot read " << path;
  return png;
}

// The strip of a sprite as the build ships it.
inline Image load_sprite(SpriteId s) {
  return load_png(std::string(CL_ASSET_DIR) + "/sprites/" + sprite_info(s).name + ".png");
}

}  // namespace cl::test
