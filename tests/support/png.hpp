#pragma once
// Reading PNG files in tests: the pictures the art tool, the runner and the
// renderer write.
#include <cstdint>
#include <string>
#include <vector>

namespace cl::test {

struct Png {
  int width = 0, height = 0;
  int channels = 0;                // in the file
  std::vector<std::uint8_t> rgba;  // straight alpha, 4 bytes a pixel; empty when unreadable
  const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// The whole picture as RGBA; an empty one (and the reason in `why`, when
// given) when the file cannot be read.
Png read_png(const std::string& path, std::string* why = nullptr);
// Size and channels from the header only; false when it is not a PNG.
bool png_info(const std::string& path, int& width, int& height, int& channels);

}  // namespace cl::test
