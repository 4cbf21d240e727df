/*
 * Draws sprites and texts with a rim that sets them off from the night ground. One rule picks the
 * rim for both: the colour's contrast with that ground, worked out from relative luminance, gives
 * the light rim or the dark one. For texts the outlined copy enters the draw list before the plain
 * one, so the order of the calls matters.
 */
#include "core/legible.hpp"

#include <algorithm>
#include <cmath>

namespace cl {

namespace {

double luminance(Colour c) {
  auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(red_of(c)) + 0.7152 * lin(green_of(c)) + 0.0722 * lin(blue_of(c));
}

}  // namespace

double contrast_ratio(Colour a, Colour b) {
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the arguments may come in either order; the 0.05 keeps
  // black from dividing by zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pure blue stands at about 2.3 on the ground, under 4.5, and gets the light rim; pure red, at
// about 5.0, gets the dark one.
Colour rim_colour(Colour c) { return contrast_ratio(c, kNightGround) < kLightRimBelow ? kLightRim : kDarkRim; }

void legible_sprite(DrawList& out, SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, Colour c, double alpha) {
  if (const SpriteId rim = rim_of(s); rim != spr_none && alpha > 0)
    out.sprite(rim, frame, x, y, xscale, yscale, angle, rim_colour(c), alpha);
  out.sprite(s, frame, x, y, xscale, yscale, angle, c, alpha);
}

namespace {

// The text's outline, in the rim's colour.
void text_rim(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
              double xscale, double yscale, double angle, HAlign h, VAlign v, double line_sep, double wrap) {
  if (!(alpha > 0)) return;
  out.text(f, s, x, y, rim_colour(c), alpha, xscale, yscale, angle, h, v, line_sep, wrap);
  // Marks the text command just added, so nothing may be drawn between these two lines.
  out.commands().back().outline = kTextRimWidth;
}

}  // namespace

void legible_text(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                  double xscale, double yscale, double angle, HAlign h, VAlign v, double line_sep, double wrap) {
  text_rim(out, f, s, x, y, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
  out.text(f, s, x, y, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
}

void legible_caption(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                     double xscale, double yscale, double angle, double line_sep, double wrap) {
  constexpr HAlign h = HAlign::centre;
  constexpr VAlign v = VAlign::middle;
  text_rim(out, f, s, x, y, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
  // Both rims go down before either text; otherwise the second rim would cover the first text.
  text_rim(out, f, s, x + 1, y + 1, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
  out.text(f, s, x, y, c, alpha, xscale, yscale, angle, h, v, line_sep, wrap);
  out.text(f, s, x + 1, y + 1, c, alpha / 4, xscale, yscale, angle, h, v, line_sep, wrap);
}

}  // namespace cl
