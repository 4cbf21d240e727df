#pragma once
#include <cstdint>

namespace cl {

// 24-bit RGB, 0xRRGGBB. Colours compare by exact value.
using Colour = std::uint32_t;

inline constexpr Colour rgb(int r, int g, int b) {
  return (Colour(r & 255) << 16) | (Colour(g & 255) << 8) | Colour(b & 255);
}
inline constexpr int red_of(Colour c) { return int((c >> 16) & 255); }
inline constexpr int green_of(Colour c) { return int((c >> 8) & 255); }
inline constexpr int blue_of(Colour c) { return int(c & 255); }

inline constexpr Colour c_white = rgb(255, 255, 255);
inline constexpr Colour c_black = rgb(0, 0, 0);
inline constexpr Colour c_red = rgb(255, 0, 0);
inline constexpr Colour c_green = rgb(0, 255, 0);
inline constexpr Colour c_blue = rgb(0, 0, 255);

// Hue, saturation and value on 0..255 scales. A hue of 256, one step past the
// end of the scale, wraps round to red like 0.
Colour colour_hsv(double h, double s, double v);

}  // namespace cl
