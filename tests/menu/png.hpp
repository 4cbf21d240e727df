#pragma once
// PNG files as straight-alpha RGBA pixels, for the tests that hold hit areas
// against what is drawn: the built sprites and the runner's frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace cl::test {

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// An empty image (and a test failure) when the file cannot be read.
inline Image load_png(const std::string& path) {
  Image img;
  int n = 0;
  stbi_uc* data = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
  if (!data) {
    ADD_FAILURE() << "cannot read " << path;
    return Image{};
  }
  img.rgba.assign(data, data + std::size_t(img.width) * img.height * 4);
  stbi_image_free(data);
  return img;
}

// The strip of a sprite as the build ships it.
inline Image load_sprite(SpriteId s) {
  return load_png(std::string(CL_ASSET_DIR) + "/sprites/" + sprite_info(s).name + ".png");
}

}  // namespace cl::test
