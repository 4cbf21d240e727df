// The falling blocks: twelve neon skins of one size, drawn in greys because
// the game tints each frame with its play colour (frame 0 red, 1 green,
// 2 blue). Every skin is a body outline and an inner design picked from a
// table; a handful of routines draw the outlines and the designs.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

constexpr double kC = 96.0;  // centre of the 192 x 192 frame
// The collision box is 16..176; bodies stay a few pixels inside it so that
// their glow fades out before the frame's edge.

enum class Body {
  polygon,  // regular polygon (sides 0: circle), optionally narrowed in x
  star,     // `sides` tips, inner radius `ratio` x radius
  cross,    // plus sign, arm half-width `ratio` x radius
  shield,   // heater shield
  pixels,   // a symmetric pixel glyph on a dim tile
};

enum class Inner {
  none,
  grid,     // count x count cells, the middle one lit
  rings,    // count nested copies of the outline, brighter inwards
  facets,   // bevelled facets from the outline to an inner face at `inner`
  circuit,  // a chip: pins round the sides, traces to a lit die
  stripes,  // a striped sunset disc
  target,   // a ring, a lit dot and four ticks
  chevrons, // two stacked upward chevrons
  core,     // a lit round core with slots along the arms
};

struct Skin {
  Body body;
  int sides;
  double rotation;  // degrees, counter-clockwise
  double radius;    // circumradius (polygon, star) or half-size (cross, shield)
  double corner;    // corner rounding
  double ratio;     // star inner radius / cross arm width, over radius
  double stretch_x; // polygon width factor
  Inner inner;
  int count;
  double inner_k;   // facets: size of the inner face over the outline
  double fill_top, fill_bottom, fill_alpha;
};

constexpr double kSq = std::numbers::sqrt2;  // a square's circumradius per half-width

// clang-format off
constexpr int kSkinCount = 12;
const std::array<Skin, kSkinCount> kSkins = {{
  // body            sides rot  radius     corner ratio  sx    inner            n  inner_k top   bottom alpha
  {Body::polygon,    4,   45,  70 * kSq,  14,    0,     1,    Inner::grid,     3, 0,      0.50, 0.22, 0.55},  // 1 grid frame
  {Body::polygon,    6,   30,  76,        8,     0,     1,    Inner::facets,   0, 0.48,   0.55, 0.25, 0.60},  // 2 hexagon
  {Body::polygon,    4,   90,  78,        10,     0,     1,    Inner::facets,   0, 0.38,   0.55, 0.25, 0.60},  // 3 diamond
  {Body::polygon,    4,   45,  54 * kSq,  10,    0,     1,    Inner::circuit,  4, 0,      0.42, 0.20, 0.75},  // 4 chip
  {Body::polygon,    4,   45,  72 * kSq,  18,    0,     1,    Inner::rings,    4, 0,      0.40, 0.18, 0.40},  // 5 concentric squares
  {Body::polygon,    6,   90,  76,        6,     0,     0.66, Inner::facets,   0, 0.30,   0.60, 0.25, 0.60},  // 6 crystal
  {Body::cross,      0,   0,   74,        10,    0.36,  1,    Inner::core,     0, 0,      0.45, 0.20, 0.60},  // 7 cross core
  {Body::polygon,    4,   45,  70 * kSq,  22,    0,     1,    Inner::stripes,  5, 0,      0.30, 0.12, 0.65},  // 8 striped synth tile
  {Body::polygon,    4,   45,  70 * kSq,  6,     0,     1,    Inner::target,   0, 0,      0.38, 0.16, 0.50},  // 9 circle in square
  {Body::star,       5,   90,  82,        5,     0.47,  1,    Inner::facets,   0, 0.0,    0.60, 0.30, 0.60},  // 10 star
  {Body::pixels,     0,   0,   72,        4,     0,     1,    Inner::none,     0, 0,      0.30, 0.12, 0.35},  // 11 pixel glyph
  {Body::shield,     0,   0,   66,        0,     0,     1,    Inner::chevrons, 2, 0,      0.45, 0.18, 0.65},  // 12 shield
}};
// clang-format on

// The pixel glyph of skin 11: symmetric and abstract.
constexpr int kGlyphSize = 7;
constexpr const char* kGlyph[kGlyphSize] = {
    "..X.X..",
    ".XXXXX.",
    "XX.X.XX",
    "XXXXXXX",
    "X.XXX.X",
    "X.X.X.X",
    "..X.X..",
};

// Per play colour: the blue frame is lifted a little, since pure blue reads
// darkest on the night sky; the green one, the brightest, a little less glow.
struct FrameLift {
  double glow, fill;
};
constexpr FrameLift kLift[3] = {{1.0, 0.0}, {0.85, -0.02}, {1.15, 0.1}};

// Outline corners of a skin at size factor k (empty for round or curved bodies).
std::vector<Point> body_points(const Skin& s, double k) {
  switch (s.body) {
    case Body::polygon: {
      if (s.sides == 0) return {};
      std::vector<Point> pts = regular_polygon(kC, kC, s.radius * k, s.sides, s.rotation);
      for (Point& p : pts) p.x = kC + (p.x - kC) * s.stretch_x;
      return pts;
    }
    case Body::star:
      return star_points(kC, kC + 4 * k, s.radius * k, s.radius * s.ratio * k, s.sides, s.rotation);
    case Body::cross: {
      const double r = s.radius * k, a = s.radius * s.ratio * k;
      // Counter-clockwise on screen, like the polygons.
      return {{kC - a, kC - a}, {kC - r, kC - a}, {kC - r, kC + a}, {kC - a, kC + a},
              {kC - a, kC + r}, {kC + a, kC + r}, {kC + a, kC + a}, {kC + r, kC + a},
              {kC + r, kC - a}, {kC + a, kC - a}, {kC + a, kC - r}, {kC - a, kC - r}};
    }
    case Body::shield:
    case Body::pixels:
      return {};
  }
  return {};
}

void shield_path(cairo_t* cr, double k) {
  const double w = 66 * k, top = kC - 68 * k, bottom = kC + 74 * k;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, kC, top + 10 * k);
  cairo_curve_to(cr, kC + 20 * k, top, kC + 44 * k, top - 2 * k, kC + w, top + 6 * k);
  cairo_curve_to(cr, kC + w, top + 50 * k, kC + w - 2 * k, kC + 20 * k, kC + w * 0.78, kC + 44 * k);
  cairo_curve_to(cr, kC + w * 0.5, kC + 62 * k, kC + 16 * k, bottom - 8 * k, kC, bottom);
  cairo_curve_to(cr, kC - 16 * k, bottom - 8 * k, kC - w * 0.5, kC + 62 * k, kC - w * 0.78, kC + 44 * k);
  cairo_curve_to(cr, kC - w + 2 * k, kC + 20 * k, kC - w, top + 50 * k, kC - w, top + 6 * k);
  cairo_curve_to(cr, kC - 44 * k, top - 2 * k, kC - 20 * k, top, kC, top + 10 * k);
  cairo_close_path(cr);
}

// Adds the skin's outline at size factor k to the current path.
void body_path(cairo_t* cr, const Skin& s, double k) {
  if (s.body == Body::shield) return shield_path(cr, k);
  if (s.body == Body::polygon && s.sides == 0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, kC, kC, s.radius * k, 0, 2 * std::numbers::pi);
    return;
  }
  rounded_polygon(cr, body_points(s, k), s.corner * k);
}

Glow detail_glow(double lift) {
  Glow g;
  g.sigma = 3.0;
  g.strength = 0.7 * lift;
  g.bloom_strength = 0.0;
  return g;
}

Glow outline_glow(double lift) {
  Glow g;
  g.sigma = style::kGlow;
  g.strength = 1.1 * lift;
  g.bloom_sigma = style::kBloom * 0.8;
  g.bloom_strength = 0.75 * lift;
  return g;
}

// The translucent body: a vertical gradient with a soft sheen at top left.
void fill_body(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  cairo_save(cr);
  body_path(cr, s, 1.0);
  cairo_clip(cr);
  linear_grey(cr, 0, kC - s.radius, 0, kC + s.radius,
              {{0, s.fill_top + lift.fill, s.fill_alpha}, {1, s.fill_bottom + lift.fill, s.fill_alpha}});
  cairo_paint(cr);
  radial_grey(cr, kC - 28, kC - 36, 0, 78, {{0, 1, 0.28}, {1, 1, 0}});
  cairo_paint(cr);
  cairo_restore(cr);
}

void inner_facets(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const std::vector<Point> outer = body_points(s, 1.0);
  std::vector<Point> inner = body_points(s, s.inner_k);
  if (s.inner_k <= 0) inner.assign(outer.size(), Point{kC, kC + (s.body == Body::star ? 4.0 : 0.0)});
  const size_t n = outer.size();
  cairo_save(cr);
  body_path(cr, s, 1.0);
  cairo_clip(cr);
  fill_facets(cr, outer, inner, lift.fill, 0.62);
  if (s.inner_k > 0) {
    rounded_polygon(cr, inner, 2);
    linear_grey(cr, 0, kC - s.radius * s.inner_k, 0, kC + s.radius * s.inner_k,
                {{0, 0.95, 0.85}, {1, 0.6 + lift.fill, 0.8}});
    cairo_fill(cr);
  }
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (size_t i = 0; i < n; ++i) {
      cairo_move_to(c, outer[i].x, outer[i].y);
      cairo_line_to(c, inner[i].x, inner[i].y);
    }
    if (s.inner_k > 0) rounded_polygon(c, inner, 2);
    stroke_line(c, style::kDetail, 0.85);
  });
  cairo_restore(cr);
}

void inner_grid(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const double half = s.radius / kSq * 0.74, cell = 2 * half / s.count;
  const int mid = s.count / 2;
  cairo_save(cr);
  // Lit middle cell, dim checker on the rest.
  for (int row = 0; row < s.count; ++row)
    for (int col = 0; col < s.count; ++col) {
      const double x = kC - half + col * cell, y = kC - half + row * cell;
      const bool lit = s.count % 2 == 1 && row == mid && col == mid;
      rounded_rect(cr, x + 5, y + 5, cell - 10, cell - 10, 4);
      if (lit)
        linear_grey(cr, 0, y, 0, y + cell, {{0, 1, 0.95}, {1, 0.75, 0.95}});
      else
        grey(cr, (row + col) % 2 == 0 ? 0.55 + lift.fill : 0.4 + lift.fill, 0.45);
      cairo_fill(cr);
    }
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (int i = 1; i < s.count; ++i) {
      const double t = -half + i * cell;
      cairo_move_to(c, kC + t, kC - half - 8);
      cairo_line_to(c, kC + t, kC + half + 8);
      cairo_move_to(c, kC - half - 8, kC + t);
      cairo_line_to(c, kC + half + 8, kC + t);
    }
    stroke_line(c, style::kDetail, 0.8);
  });
  cairo_restore(cr);
}

void inner_rings(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  for (int i = 1; i < s.count; ++i) {
    const double k = 1.0 - 0.25 * i;
    const double level = 0.6 + 0.4 * i / (s.count - 1);
    if (i == s.count - 1) {
      body_path(cr, s, k);
      radial_grey(cr, kC - 6, kC - 6, 0, s.radius * k, {{0, 1, 1}, {1, 0.75, 0.95}});
      cairo_fill(cr);
    }
    glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
      body_path(c, s, k);
      stroke_line(c, i == s.count - 1 ? style::kLine : style::kDetail + 1, level);
    });
  }
}

void inner_circuit(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const double half = s.radius / kSq;  // chip half-width
  const double die = 22;
  const double offsets[4] = {-33, -11, 11, 33};
  // Pins stand out of the four sides; drawn under the outline.
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (int side = 0; side < 4; ++side) {
      cairo_save(c);
      cairo_translate(c, kC, kC);
      cairo_rotate(c, side * std::numbers::pi / 2);
      for (double o : offsets) {
        rounded_rect(c, half - 2, o - 4, 20, 8, 3);
      }
      linear_grey(c, half, 0, half + 20, 0, {{0, 0.95, 1}, {1, 0.7, 1}});
      cairo_fill(c);
      cairo_restore(c);
    }
  });
  // Traces from each pin to the die, bent at 45 degrees, with a via on some.
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (int side = 0; side < 4; ++side) {
      cairo_save(c);
      cairo_translate(c, kC, kC);
      cairo_rotate(c, side * std::numbers::pi / 2);
      for (int i = 0; i < 4; ++i) {
        const double o = offsets[i], end = o * 0.45;
        const double bend = half - 12;
        const double run = std::abs(o - end);
        cairo_move_to(c, half, o);
        cairo_line_to(c, bend, o);
        cairo_line_to(c, std::max(die + 4, bend - run), end);
        cairo_line_to(c, die, end);
      }
      stroke_line(c, style::kDetail, 0.72);
      cairo_restore(c);
    }
  });
  // The die.
  glow(cr, outline_glow(lift.glow * 0.8), [&](cairo_t* c) {
    rounded_rect(c, kC - die, kC - die, 2 * die, 2 * die, 5);
    linear_grey(c, 0, kC - die, 0, kC + die, {{0, 1, 1}, {1, 0.72, 1}});
    cairo_fill(c);
    rounded_rect(c, kC - die + 8, kC - die + 8, 2 * die - 16, 2 * die - 16, 3);
    grey(c, 0.45, 1);
    cairo_fill(c);
    cairo_arc(c, kC, kC, 6, 0, 2 * std::numbers::pi);
    grey(c, 1, 1);
    cairo_fill(c);
  });
}

void inner_stripes(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const double r = 50, cy = kC - 4;
  cairo_save(cr);
  cairo_arc(cr, kC, cy, r, 0, 2 * std::numbers::pi);
  cairo_clip(cr);
  // The top band is whole; lower bands grow thinner with wider gaps.
  double y = cy - r;
  const double band_total = 2 * r;
  std::vector<std::pair<double, double>> bands;
  const double first = band_total * 0.36;
  bands.push_back({y, y + first});
  y += first;
  const double rest = band_total - first;
  const int n = s.count - 1;
  const double step = rest / n;
  for (int i = 0; i < n; ++i) {
    const double gap = 3.0 + 2.0 * i;  // the thinnest band keeps 6 px
    bands.push_back({y + gap, y + step});
    y += step;
  }
  for (const auto& [top, bottom] : bands) {
    cairo_rectangle(cr, kC - r, top, 2 * r, bottom - top);
  }
  linear_grey(cr, 0, cy - r, 0, cy + r, {{0, 1, 1}, {0.55, 0.85 + lift.fill, 1}, {1, 0.55 + lift.fill, 1}});
  cairo_fill(cr);
  cairo_restore(cr);
  // A soft halo round the disc.
  glow(cr, outline_glow(lift.glow * 0.6), [&](cairo_t* c) {
    cairo_arc(c, kC, cy, r + 6, 0, 2 * std::numbers::pi);
    stroke_line(c, style::kDetail - 1, 0.8, 0.8);
  });
  // A horizon line across the tile.
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    cairo_move_to(c, kC - 58, kC + 56);
    cairo_line_to(c, kC + 58, kC + 56);
    stroke_line(c, style::kDetail, 0.9);
  });
}

void inner_target(cairo_t* cr, const Skin&, const FrameLift& lift) {
  const double r = 46;
  cairo_arc(cr, kC, kC, r, 0, 2 * std::numbers::pi);
  radial_grey(cr, kC, kC, r * 0.3, r, {{0, 0.2, 0.1}, {1, 0.8 + lift.fill, 0.45}});
  cairo_fill(cr);
  glow(cr, outline_glow(lift.glow * 0.8), [&](cairo_t* c) {
    cairo_arc(c, kC, kC, r, 0, 2 * std::numbers::pi);
    stroke_line(c, style::kLine, 0.95);
    cairo_arc(c, kC, kC, 14, 0, 2 * std::numbers::pi);
    radial_grey(c, kC - 3, kC - 3, 0, 14, {{0, 1, 1}, {1, 0.8, 1}});
    cairo_fill(c);
  });
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (int i = 0; i < 4; ++i) {
      const double a = i * std::numbers::pi / 2;
      cairo_move_to(c, kC + std::cos(a) * (r + 8), kC + std::sin(a) * (r + 8));
      cairo_line_to(c, kC + std::cos(a) * (r + 22), kC + std::sin(a) * (r + 22));
      cairo_move_to(c, kC + std::cos(a) * (r - 10), kC + std::sin(a) * (r - 10));
      cairo_line_to(c, kC + std::cos(a) * (r - 22), kC + std::sin(a) * (r - 22));
    }
    stroke_line(c, style::kDetail, 0.8);
  });
}

void inner_chevrons(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  for (int i = 0; i < s.count; ++i) {
    const double y = kC - 22 + i * 34, w = 40 - i * 8, h = 24 - i * 4;
    const double level = 1.0 - 0.22 * i;
    glow(cr, outline_glow(lift.glow * 0.7), [&](cairo_t* c) {
      cairo_move_to(c, kC - w, y + h);
      cairo_line_to(c, kC, y);
      cairo_line_to(c, kC + w, y + h);
      stroke_line(c, style::kLine + 4, level);
    });
  }
}

void inner_core(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const double arm = s.radius;
  glow(cr, detail_glow(lift.glow), [&](cairo_t* c) {
    for (int i = 0; i < 4; ++i) {
      const double a = i * std::numbers::pi / 2, cx = std::cos(a), sy = std::sin(a);
      cairo_move_to(c, kC + cx * 36, kC + sy * 36);
      cairo_line_to(c, kC + cx * (arm - 16), kC + sy * (arm - 16));
    }
    stroke_line(c, style::kLine, 0.7);
  });
  glow(cr, outline_glow(lift.glow), [&](cairo_t* c) {
    cairo_arc(c, kC, kC, 22, 0, 2 * std::numbers::pi);
    radial_grey(c, kC - 5, kC - 6, 0, 22, {{0, 1, 1}, {0.7, 0.92, 1}, {1, 0.7, 1}});
    cairo_fill(c);
    cairo_arc(c, kC, kC, 28, 0, 2 * std::numbers::pi);
    stroke_line(c, style::kDetail - 1, 0.85);
  });
}

void pixel_glyph(cairo_t* cr, const Skin& s, const FrameLift& lift) {
  const double cell = 2 * s.radius / kGlyphSize;  // about 20 px
  const double x0 = kC - s.radius, y0 = kC - s.radius;
  // A dim tile behind the glyph, so the block reads as one body.
  rounded_rect(cr, x0 - 6, y0 - 6, 2 * s.radius + 12, 2 * s.radius + 12, 14);
  linear_grey(cr, 0, y0, 0, y0 + 2 * s.radius,
              {{0, s.fill_top + lift.fill, s.fill_alpha}, {1, s.fill_bottom + lift.fill, s.fill_alpha}});
  cairo_fill(cr);
  glow(cr, detail_glow(lift.glow * 0.8), [&](cairo_t* c) {
    rounded_rect(c, x0 - 6, y0 - 6, 2 * s.radius + 12, 2 * s.radius + 12, 14);
    stroke_line(c, style::kDetail, 0.78);
  });
  glow(cr, outline_glow(lift.glow), [&](cairo_t* c) {
    for (int row = 0; row < kGlyphSize; ++row)
      for (int col = 0; col < kGlyphSize; ++col) {
        if (kGlyph[row][col] != 'X') continue;
        const double x = x0 + col * cell, y = y0 + row * cell;
        rounded_rect(c, x + 1.5, y + 1.5, cell - 3, cell - 3, s.corner);
        const double level = 1.0 - 0.3 * row / (kGlyphSize - 1);
        linear_grey(c, 0, y, 0, y + cell, {{0, level, 1}, {1, level - 0.12, 1}});
        cairo_fill(c);
      }
  });
}

void paint_skin(cairo_t* cr, const Skin& s, int frame) {
  const FrameLift& lift = kLift[std::clamp(frame, 0, 2)];
  if (s.body == Body::pixels) return pixel_glyph(cr, s, lift);
  fill_body(cr, s, lift);
  switch (s.inner) {
    case Inner::none: break;
    case Inner::grid: inner_grid(cr, s, lift); break;
    case Inner::rings: inner_rings(cr, s, lift); break;
    case Inner::facets: inner_facets(cr, s, lift); break;
    case Inner::circuit: inner_circuit(cr, s, lift); break;
    case Inner::stripes: inner_stripes(cr, s, lift); break;
    case Inner::target: inner_target(cr, s, lift); break;
    case Inner::chevrons: inner_chevrons(cr, s, lift); break;
    case Inner::core: inner_core(cr, s, lift); break;
  }
  glow(cr, outline_glow(lift.glow), [&](cairo_t* c) {
    body_path(c, s, 1.0);
    stroke_line(c, style::kLine, 1.0);
  });
}

template <int N>
void paint_block(cairo_t* cr, const Frame& f) {
  static_assert(N >= 1 && N <= kSkinCount);
  paint_skin(cr, kSkins[N - 1], f.index);
}

// The block's collision box, never drawn in play: a faint outline of 16..176.
void paint_bodymask(cairo_t* cr, const Frame&) {
  rounded_rect(cr, 17, 17, 158, 158, 2);
  grey(cr, 0.8, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) {
    const double x = i % 2 == 0 ? 17 : 175, y = i < 2 ? 17 : 175;
    const double dx = i % 2 == 0 ? 1 : -1, dy = i < 2 ? 1 : -1;
    cairo_move_to(cr, x + dx * 20, y);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x, y + dy * 20);
  }
  stroke_line(cr, 4, 0.9, 0.5);
}

const Art kArt[] = {
    {cl::spr_enemy1, paint_block<1>},   {cl::spr_enemy2, paint_block<2>},
    {cl::spr_enemy3, paint_block<3>},   {cl::spr_enemy4, paint_block<4>},
    {cl::spr_enemy5, paint_block<5>},   {cl::spr_enemy6, paint_block<6>},
    {cl::spr_enemy7, paint_block<7>},   {cl::spr_enemy8, paint_block<8>},
    {cl::spr_enemy9, paint_block<9>},   {cl::spr_enemy10, paint_block<10>},
    {cl::spr_enemy11, paint_block<11>}, {cl::spr_enemy12, paint_block<12>},
    {cl::spr_bodymask, paint_bodymask},
};

}  // namespace

std::span<const Art> block_art() { return kArt; }

}  // namespace artgen
