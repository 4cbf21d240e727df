#include "core/legible.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cl {

namespace {

double luminance(Colour c) {
  auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(red_of(c)) + 0.7152 * lin(green_of(c)) + 0.0722 * lin(blue_of(c));
}

template <class Draw>
void halo(double need, double radius, double alpha, Draw&& draw) {
  if (need <= 0 || !(alpha > 0)) return;
  const double a = kHaloCopyAlpha * need * std::min(alpha, 1.0);
  for (int i = 0; i < 8; ++i) {
    const double t = i * std::numbers::pi / 4;
    draw(radius * std::cos(t), radius * std::sin(t), a);
  }
}

}  // namespace

double contrast_ratio(Colour a, Colour b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double halo_need(Colour c) { return std::clamp(3.5 - contrast_ratio(c, kNightGround), 0.0, 1.0); }

void legible_sprite(DrawList& out, SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, Colour c, double alpha) {
  halo(halo_need(c), kSpriteHaloRadius, alpha, [&](double dx, double dy, double a) {
    out.sprite(s, frame, x + dx, y + dy, xscale, yscale, angle, kHaloColour, a);
  });
  out.sprite(s, frame, x, y, xscale, yscale, angle, c, alpha);
}

void legible_text(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                  double xscale, double yscale, double angle, HAlign h, VAlign v, double line_sep, double wrap) {
  halo(halo_need(c), kTextHaloRadius * std::abs(xscale), alpha, [&](double dx, double dy, double a) {
    out.text(f, s, x + dx, y + dy, kHaloColour, a, xscale, yscale, angle, h, v, line_sep, wrap);
  });
  out.text(f, s, x, y, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
}

}  // namespace cl
