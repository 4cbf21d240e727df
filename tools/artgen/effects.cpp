// Effects: the explosion flare (own colours, drawn very large), the
// debris shard and the glitter star (tinted).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {


constexpr Rgb kWarmWhite{1.0, 0.93, 0.82};

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Colour of the flare at relative radius t (0 centre, 1 the image's edge):
// a pink haze inside, a hot rim, then orange, pink and violet outwards. The
// colours stay saturated wherever the opacity is low, so nothing turns grey
// or brown over the night sky.
Rgb flare_colour(double t) {
  const Rgb haze = mix(kPink, kViolet, 0.35);
  const Rgb rim = mix(kYellow, kWarmWhite, 0.5);
  if (t < 0.44) return mix(haze, rim, smooth(0.28, 0.44, t));
  if (t < 0.52) return mix(rim, kOrange, smooth(0.44, 0.52, t));
  if (t < 0.62) return mix(kOrange, kPink, smooth(0.52, 0.62, t));
  return mix(kPink, kViolet, smooth(0.62, 0.86, t));
}

// Opacity of the flare: a faint inside, a strong soft ring, a wide haze.
double flare_alpha(double t) {
  const double inside = 0.24 * (1.0 - smooth(0.3, 0.6, t));
  const double ring = 0.95 * std::exp(-std::pow((t - 0.52) / 0.11, 2));
  const double haze = 0.3 * std::exp(-std::pow((t - 0.66) / 0.2, 2));
  const double fade = 1.0 - smooth(0.8, 1.0, t);  // exactly 0 at the edge
  return std::min(1.0, inside + ring + haze) * fade;
}

void add_radial(cairo_t* cr, double cx, double cy, double radius, Rgb (*colour)(double),
                double (*alpha)(double)) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  constexpr int n = 48;  // many stops: the image is drawn up to 9 times its size
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const Rgb c = colour(t);
    cairo_pattern_add_color_stop_rgba(p, t, c.r, c.g, c.b, alpha(t));
  }
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
}

void paint_explosion(cairo_t* cr, const Frame&) {
  constexpr double c = 32, r = 31.5;
  add_radial(cr, c, c, r, flare_colour, flare_alpha);
  // A thin bright rim inside the ring.
  add_radial(
      cr, c, c, r, [](double) { return mix(kYellow, kWarmWhite, 0.4); },
      [](double t) { return 0.35 * std::exp(-std::pow((t - 0.45) / 0.04, 2)); });
  // A star of soft rays outside the ring, long and short, so that the spin
  // reads as the flare grows.
  Glow g;
  g.sigma = 0.9;
  g.strength = 0.9;
  g.bloom_sigma = 2.2;
  g.bloom_strength = 0.6;
  glow(cr, g, [&](cairo_t* k) {
    cairo_set_operator(k, CAIRO_OPERATOR_ADD);
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4 + 0.2;
      const double len = i % 2 == 0 ? 29.0 : 23.0, w = i % 2 == 0 ? 1.7 : 1.2;
      constexpr double from = 11.0;
      cairo_save(k);
      cairo_translate(k, c, c);
      cairo_rotate(k, a);
      cairo_move_to(k, from, -w);
      cairo_line_to(k, len, 0);
      cairo_line_to(k, from, w);
      cairo_close_path(k);
      cairo_pattern_t* p = cairo_pattern_create_linear(from, 0, len, 0);
      cairo_pattern_add_color_stop_rgba(p, 0, kYellow.r, kYellow.g, kYellow.b, 0.0);
      cairo_pattern_add_color_stop_rgba(p, 0.3, kWarmWhite.r, kWarmWhite.g, kWarmWhite.b, 0.8);
      cairo_pattern_add_color_stop_rgba(p, 0.6, kPink.r, kPink.g, kPink.b, 0.6);
      cairo_pattern_add_color_stop_rgba(p, 1, kViolet.r, kViolet.g, kViolet.b, 0.0);
      cairo_set_source(k, p);
      cairo_pattern_destroy(p);
      cairo_fill(k);
      cairo_restore(k);
    }
  });
  // Three sparks on the ring.
  for (int i = 0; i < 3; ++i) {
    const double a = 0.9 + i * 2.1, d = 16.5 + i;
    const double x = c + std::cos(a) * d, y = c + std::sin(a) * d;
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, 3.2);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.95, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.4, kYellow.r, kYellow.g, kYellow.b, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, kOrange.r, kOrange.g, kOrange.b, 0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_arc(cr, x, y, 3.2, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// ---- debris shard (16, drawn at 1 to 3, tinted) -------------------------------
void paint_debris(cairo_t* cr, const Frame&) {
  const std::vector<Point> shard = {{3, 5.5}, {12.5, 2.5}, {13, 9.5}, {6, 13.5}};
  Glow g;
  g.sigma = 1.2;
  g.strength = 0.7;
  g.bloom_strength = 0;
  glow(cr, g, [&](cairo_t* c) {
    rounded_polygon(c, shard, 0.8);
    linear_grey(c, 3, 3, 12, 13, {{0, 1, 1}, {1, 0.5, 1}});
    cairo_fill(c);
  });
  // The lit facet and edge.
  cairo_move_to(cr, 3.5, 5.5);
  cairo_line_to(cr, 12.5, 2.8);
  cairo_line_to(cr, 9, 8);
  cairo_close_path(cr);
  grey(cr, 1, 0.9);
  cairo_fill(cr);
}

// ---- glitter (64, 11 frames, drawn at 0.15 to 0.65 wide, 1.5 times as tall;
// tinted blue-white) ----------------------------------------------------------
// A four-pointed star that flares up and dies: it grows over the first
// frames, peaks at frame 3 and shrinks to an ember by frame 10, on which the
// game removes it.
double glitter_life(int frame) {
  constexpr double kLife[] = {0.3, 0.65, 0.9, 1.0, 0.9, 0.78, 0.64, 0.5, 0.38, 0.28, 0.2};
  return frame < 11 ? kLife[frame] : 0.2;
}

void paint_glitter(cairo_t* cr, const Frame& f) {
  const double life = glitter_life(f.index);
  constexpr double c = 32;
  // Soft halo under the star.
  radial_grey(cr, c, c, 0, 14 * life + 6, {{0, 1, 0.3 + 0.3 * life}, {0.5, 0.9, 0.15 + 0.1 * life}, {1, 0.8, 0}});
  cairo_paint(cr);
  Glow g;
  g.sigma = 1.6;
  g.strength = 1.0;
  g.bloom_sigma = 4.0;
  g.bloom_strength = 0.7 * life;
  glow(cr, g, [&](cairo_t* k) {
    // Long rays up, down and across, short ones on the diagonals.
    const double ray = 30 * life, thin = 1.0 + 1.6 * life;
    const double diag = 13 * life, dthin = 0.8 + 0.8 * life;
    for (int i = 0; i < 8; ++i) {
      const bool main = i % 2 == 0;
      const double len = main ? ray : diag, w = main ? thin : dthin;
      cairo_save(k);
      cairo_translate(k, c, c);
      cairo_rotate(k, i * kPi / 4);
      cairo_move_to(k, 0, -w);
      cairo_line_to(k, len, 0);
      cairo_line_to(k, 0, w);
      cairo_close_path(k);
      linear_grey(k, 0, 0, len, 0, {{0, 1, life}, {0.5, 0.95, 0.7 * life}, {1, 0.85, 0}});
      cairo_fill(k);
      cairo_restore(k);
    }
    // The bright core.
    radial_grey(k, c, c, 0, 3.5 + 2.5 * life, {{0, 1, 1}, {0.6, 1, 0.8 * life}, {1, 0.9, 0}});
    cairo_arc(k, c, c, 3.5 + 2.5 * life, 0, 2 * kPi);
    cairo_fill(k);
  });
}

const Art kArt[] = {
    {cl::spr_explosion, paint_explosion},
    {cl::spr_debris, paint_debris},
    {cl::spr_glitter, paint_glitter},
};

}  // namespace

std::span<const Art> effect_art() { return kArt; }

}  // namespace artgen
