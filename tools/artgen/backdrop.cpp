// The backdrop: the scan-line overlay laid over the whole screen (greys), and
// the seven background layers of the menu room, one synthwave night split by
// depth (own colours). Every layer repeats along x with no seam: shapes are
// periodic over the image's width, and glows are blurred over three copies
// side by side so that they wrap too. The layers are drawn at twice their
// size and stay dark where the lane runs, so blocks and bullets keep their
// contrast.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

constexpr Rgb kSkyTop{0x0d / 255.0, 0x02 / 255.0, 0x21 / 255.0};
constexpr Rgb kSkyLow{0x2b / 255.0, 0x0b / 255.0, 0x52 / 255.0};
constexpr Rgb kCyan{0.30, 0.85, 1.0};

void rgba(cairo_t* cr, const Rgb& c, double a) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// A small repeatable random sequence, so that the art is the same on every build.
struct Lcg {
  std::uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / double(1 << 24);
  }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// Draws `shape` three times side by side (at -w, 0 and +w), so that anything
// crossing an edge comes back in at the other.
void wrapped(cairo_t* cr, int w, const std::function<void(cairo_t*)>& shape) {
  for (int m = -1; m <= 1; ++m) {
    cairo_save(cr);
    cairo_translate(cr, m * w, 0);
    shape(cr);
    cairo_restore(cr);
  }
}

// A glow that wraps along x: the shape on a canvas three widths wide,
// blurred, and its middle third painted at `strength`.
void wrapped_glow(cairo_t* cr, int w, int h, double sigma, double strength,
                  const std::function<void(cairo_t*)>& shape) {
  Canvas wide(3 * w, h);
  for (int m = 0; m < 3; ++m) {
    cairo_save(wide.cr());
    cairo_translate(wide.cr(), m * w, 0);
    shape(wide.cr());
    cairo_restore(wide.cr());
  }
  cairo_surface_flush(wide.surface());
  blur(wide.surface(), sigma, sigma);
  cairo_surface_mark_dirty(wide.surface());
  cairo_save(cr);
  cairo_set_source_surface(cr, wide.surface(), -w, 0);
  while (strength > 1e-6) {
    cairo_paint_with_alpha(cr, std::min(strength, 1.0));
    strength -= 1.0;
  }
  cairo_restore(cr);
}

// A ridge line periodic over the width w: base plus whole-number harmonics.
struct Harmonic {
  int k;
  double amp, phase;
};
double ridge(double x, int w, double base, const std::vector<Harmonic>& hs) {
  double y = base;
  for (const Harmonic& h : hs) y += h.amp * std::sin(2 * kPi * h.k * x / w + h.phase);
  return y;
}
void ridge_path(cairo_t* cr, int w, int h, double base, const std::vector<Harmonic>& hs) {
  cairo_move_to(cr, 0, h);
  for (int x = 0; x <= w; x += 2) cairo_line_to(cr, x, ridge(x, w, base, hs));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
}
void ridge_line(cairo_t* cr, int w, double base, const std::vector<Harmonic>& hs) {
  cairo_move_to(cr, 0, ridge(0, w, base, hs));
  for (int x = 2; x <= w; x += 2) cairo_line_to(cr, x, ridge(x, w, base, hs));
}

// ---- the overlay (1 x 64, stretched to the room's width and 3 times down) ----
// A dark scan line, its soft edge, a gap and a faint light line: at the
// overlay's low opacity it reads as the finish of a CRT, never as a veil.
void paint_shader(cairo_t* cr, const Frame& f) {
  const double rows[4][2] = {{0.0, 0.6}, {0.0, 0.25}, {0.0, 0.0}, {1.0, 0.25}};
  // The 4-pixel pattern, repeated down the image (fewer, taller tiles to draw).
  for (int y = 0; y < f.height; ++y) {
    grey(cr, rows[y % 4][0], rows[y % 4][1]);
    cairo_rectangle(cr, 0, y, 1, 1);
    cairo_fill(cr);
  }
}

// ---- Backgrounds_7: far stars (540 x 620, the sky above the horizon) --------
void paint_far_stars(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  // The sky lightens towards the horizon.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(sky, 0, kSkyTop.r, kSkyTop.g, kSkyTop.b, 0);
  cairo_pattern_add_color_stop_rgba(sky, 0.55, kSkyLow.r, kSkyLow.g, kSkyLow.b, 0.25);
  cairo_pattern_add_color_stop_rgba(sky, 1, kSkyLow.r, kSkyLow.g, kSkyLow.b, 0.85);
  cairo_set_source(cr, sky);
  cairo_pattern_destroy(sky);
  cairo_paint(cr);
  Lcg r{7};
  std::vector<Point> stars;
  std::vector<double> sizes, levels;
  for (int i = 0; i < 150; ++i) {
    stars.push_back({r.range(0, w), r.range(4, h - 40)});
    sizes.push_back(r.range(0.35, 1.0));
    levels.push_back(r.range(0.25, 0.7));
  }
  wrapped_glow(cr, w, h, 1.6, 1.0, [&](cairo_t* c) {
    for (std::size_t i = 0; i < stars.size(); i += 6) {
      rgba(c, {0.8, 0.75, 1.0}, levels[i]);
      cairo_arc(c, stars[i].x, stars[i].y, 1.6 * sizes[i], 0, 2 * kPi);
      cairo_fill(c);
    }
  });
  wrapped(cr, w, [&](cairo_t* c) {
    for (std::size_t i = 0; i < stars.size(); ++i) {
      rgba(c, {0.9, 0.88, 1.0}, levels[i]);
      cairo_arc(c, stars[i].x, stars[i].y, sizes[i], 0, 2 * kPi);
      cairo_fill(c);
    }
  });
}

// ---- Backgrounds_6: the sun's glow over the horizon (540 x 300) -------------
void paint_sun_glow(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h);
  cairo_scale(cr, 1.0, 0.62);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, w / 2.0 - 4);
  cairo_pattern_add_color_stop_rgba(p, 0, kPink.r, kPink.g, kPink.b, 0.26);
  cairo_pattern_add_color_stop_rgba(p, 0.35, kPink.r, kPink.g, kPink.b, 0.14);
  cairo_pattern_add_color_stop_rgba(p, 0.7, kViolet.r, kViolet.g, kViolet.b, 0.07);
  cairo_pattern_add_color_stop_rgba(p, 1, kViolet.r, kViolet.g, kViolet.b, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  cairo_restore(cr);
}

// ---- Backgrounds_5 and _4: far and near mountains ----------------------------
// A range: a ridge filled with a dark gradient, its edge lit by a glowing line.
struct Range {
  std::vector<Harmonic> ridge;
  double base;          // the ridge's mean height in the image
  Rgb top, bottom;      // the fill, from the peaks down
  Rgb glow, rim;        // the edge's glow and its crisp line
  double glow_sigma, glow_strength, glow_alpha, rim_alpha;
};

void paint_range(cairo_t* cr, const Frame& f, const Range& m) {
  const int w = f.width, h = f.height;
  ridge_path(cr, w, h, m.base, m.ridge);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 20, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, m.top.r, m.top.g, m.top.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, m.bottom.r, m.bottom.g, m.bottom.b, 1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);
  wrapped_glow(cr, w, h, m.glow_sigma, m.glow_strength, [&](cairo_t* c) {
    ridge_line(c, w, m.base, m.ridge);
    rgba(c, m.glow, m.glow_alpha);
    cairo_set_line_width(c, 1.5);
    cairo_stroke(c);
  });
  ridge_line(cr, w, m.base, m.ridge);
  rgba(cr, m.rim, m.rim_alpha);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

// Far (540 x 120): violet, lit in violet.
void paint_far_mountains(cairo_t* cr, const Frame& f) {
  paint_range(cr, f,
              {{{1, 14, 0.4}, {3, 9, 1.3}, {7, 5, 2.2}, {13, 2.5, 0.7}}, 52, {0.20, 0.06, 0.38}, {0.09, 0.02, 0.20},
               kViolet, {0.75, 0.45, 1.0}, 2.5, 0.8, 0.9, 0.7});
}

// Near (540 x 90): darker, lit in pink.
void paint_near_mountains(cairo_t* cr, const Frame& f) {
  paint_range(cr, f,
              {{{2, 12, 2.0}, {5, 8, 0.3}, {9, 4, 1.7}, {17, 1.8, 0.2}}, 48, {0.12, 0.03, 0.25}, {0.05, 0.01, 0.12},
               kPink, {1.0, 0.55, 0.75}, 2.0, 0.9, 0.8, 0.75});
}

// ---- Backgrounds_3: the skyline (540 x 80) ------------------------------------
void paint_skyline(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  Lcg r{31};
  struct Tower {
    double x, w, top;
  };
  std::vector<Tower> towers;
  // Towers side by side from 0 to exactly the width, so the row wraps.
  for (double x = 0; x < w;) {
    double tw = std::floor(r.range(7, 22));
    if (x + tw > w - 5) tw = w - x;
    // Lower towers at the middle of the tile, where the lane will pass most often.
    towers.push_back({x, tw, r.range(18, h - 14)});
    x += tw;
  }
  for (const Tower& t : towers) {
    cairo_rectangle(cr, t.x, t.top, t.w, h - t.top);
    cairo_set_source_rgba(cr, 0.035, 0.008, 0.075, 1);
    cairo_fill(cr);
    // A lit edge on the roof.
    cairo_rectangle(cr, t.x + 0.5, t.top, t.w - 1, 0.8);
    rgba(cr, kCyan, 0.35);
    cairo_fill(cr);
    // Windows: small dim squares on a grid, some lit.
    for (double wy = t.top + 4; wy < h - 3; wy += 4)
      for (double wx = t.x + 2; wx < t.x + t.w - 2; wx += 3) {
        const double lit = r.next();
        if (lit < 0.78) continue;
        const Rgb c = lit > 0.93 ? kYellow : lit > 0.86 ? kPink : kCyan;
        rgba(cr, c, 0.55);
        cairo_rectangle(cr, wx, wy, 1.2, 1.4);
        cairo_fill(cr);
      }
  }
}

// ---- Backgrounds_2: haze on the horizon (540 x 60, the horizon at its middle) -
void paint_haze(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  const double mid = h / 2.0;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, kPink.r, kPink.g, kPink.b, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.42, kPink.r, kPink.g, kPink.b, 0.1);
  cairo_pattern_add_color_stop_rgba(p, 0.5, kOrange.r, kOrange.g, kOrange.b, 0.16);
  cairo_pattern_add_color_stop_rgba(p, 0.58, kViolet.r, kViolet.g, kViolet.b, 0.14);
  cairo_pattern_add_color_stop_rgba(p, 1, kViolet.r, kViolet.g, kViolet.b, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // The horizon line itself.
  cairo_rectangle(cr, 0, mid - 0.6, w, 1.2);
  rgba(cr, {1.0, 0.6, 0.75}, 0.22);
  cairo_fill(cr);
}

// ---- Backgrounds_1: the grid floor (540 x 340, from the horizon down) --------
// Rows crowd towards the horizon; the lines of each tile run out from its
// vanishing point at the top middle and reach the neighbours' middles at the
// bottom, so a fan repeats with the tile and crosses its neighbours' into a
// lattice as the floor drifts.
void paint_grid_floor(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  // The floor's own dark, lighter at the horizon.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(p, 0, 0.10, 0.02, 0.20, 0.9);
  cairo_pattern_add_color_stop_rgba(p, 0.3, 0.05, 0.01, 0.12, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, 0.04, 0.01, 0.10, 1);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  auto lines = [&](cairo_t* c, double width, double alpha) {
    // Rows.
    constexpr int kRows = 11;
    for (int k = 1; k <= kRows; ++k) {
      const double t = double(k) / kRows, y = h * t * t;
      cairo_rectangle(c, 0, y - width / 2, w, width);
      rgba(c, kPink, alpha * (0.35 + 0.65 * t));
      cairo_fill(c);
    }
    // The fan.
    for (int j = -9; j <= 9; ++j) {
      cairo_move_to(c, w / 2.0, 0);
      cairo_line_to(c, w / 2.0 + j * w / 18.0 * 2, h);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
      cairo_pattern_add_color_stop_rgba(g, 0, kViolet.r, kViolet.g, kViolet.b, 0);
      cairo_pattern_add_color_stop_rgba(g, 0.25, kPink.r, kPink.g, kPink.b, alpha * 0.45);
      cairo_pattern_add_color_stop_rgba(g, 1, kPink.r, kPink.g, kPink.b, alpha);
      cairo_set_source(c, g);
      cairo_pattern_destroy(g);
      cairo_set_line_width(c, width);
      cairo_stroke(c);
    }
  };
  wrapped_glow(cr, w, h, 2.5, 1.0, [&](cairo_t* c) { lines(c, 2.2, 0.4); });
  wrapped(cr, w, [&](cairo_t* c) { lines(c, 0.9, 0.32); });
}

const Art kArt[] = {
    {cl::spr_shader, paint_shader},
    {cl::spr_backgrounds_1, paint_grid_floor},
    {cl::spr_backgrounds_2, paint_haze},
    {cl::spr_backgrounds_3, paint_skyline},
    {cl::spr_backgrounds_4, paint_near_mountains},
    {cl::spr_backgrounds_5, paint_far_mountains},
    {cl::spr_backgrounds_6, paint_sun_glow},
    {cl::spr_backgrounds_7, paint_far_stars},
};

}  // namespace

std::span<const Art> backdrop_art() { return kArt; }

}  // namespace artgen
