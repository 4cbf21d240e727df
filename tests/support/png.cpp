/*
 * Decodes PNG files into vectors the caller owns, through a file-local copy of stb_image limited
 * to PNG.
 */
#include "support/png.hpp"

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

Png read_png(const std::string& path, std::string* why) {
  Png p;
  // The 4 forces RGBA output, yet channels still gets the file's own count, 3 for an RGB picture.
  stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &p.channels, 4);
  if (!data) {
    if (why) *why = stbi_failure_reason();
    // A decode failing after the header may have set the size already; zeros match the empty rgba.
    p.width = p.height = 0;
    return p;
  }
  p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
  stbi_image_free(data);
  return p;
}

bool png_info(const std::string& path, int& width, int& height, int& channels) {
  return stbi_info(path.c_str(), &width, &height, &channels) == 1;
}

}  // namespace cl::test
