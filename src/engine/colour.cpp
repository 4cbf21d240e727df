/*
 * Converts hue, saturation and value to a packed colour by picking one of six 60-degree sectors of
 * the wheel.
 */
#include "engine/colour.hpp"

#include <cmath>

namespace cl {

Colour colour_hsv(double h, double s, double v) {
  // Wrap onto the 256-step wheel first, so 256 lands on 0 (red).
  double wrapped = std::fmod(h, 256.0);
  if (wrapped < 0) wrapped += 256.0;
  // 255 becomes 360 degrees, which the outer fmod brings back to 0, so it is red too; 85 becomes
  // 120 degrees, green.
  double hue = std::fmod(wrapped / 255.0 * 360.0, 360.0);
  const double sat = s / 255.0;
  const double val = v / 255.0;
  const double c = val * sat;
  const double hp = hue / 60.0;
  const double x = c * (1.0 - std::fabs(std::fmod(hp, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (hp < 1) { r = c; g = x; }
  else if (hp < 2) { r = x; g = c; }
  else if (hp < 3) { g = c; b = x; }
  else if (hp < 4) { g = x; b = c; }
  else if (hp < 5) { r = x; b = c; }
  else { r = c; b = x; }
  // Lifts all three channels so that the largest equals val; saturation 0 gives grey.
  const double m = val - c;
  auto to8 = [](double f) { return int(std::lround(f * 255.0)); };
  return rgb(to8(r + m), to8(g + m), to8(b + m));
}

}  // namespace cl
