// The studio splash of Lantern Works, drawn in its own neon colours (the
// intro is never tinted): a brush stroke sweeps across and a lantern draws
// itself in glowing lines over 17 frames, the game holding the last one; the
// logo image adds the lit flame and the hot cores of the lines over it
// (frame 0), and shows the whole lit logo while the splash fades (frame 1).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art.hpp"
#include "fonts.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

constexpr double kC = 360;  // centre of the 720 x 720 frame
constexpr const char* kStudio = "LANTERN WORKS";
constexpr double kTracking = 6;
constexpr double kTextBase = 560, kTextSize = 104;
constexpr double kStrokeTop = 470, kStrokeBottom = 590, kStrokeLeft = 60, kStrokeRight = 660;

void rgba(cairo_t* cr, const Rgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double ease(double t) { return t * t * (3 - 2 * t); }

// Length of the current path, flattened.
double path_length(cairo_t* cr) {
  cairo_path_t* p = cairo_copy_path_flat(cr);
  double len = 0, x = 0, y = 0, sx = 0, sy = 0;
  for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
    const cairo_path_data_t& d = p->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        x = sx = p->data[i + 1].point.x;
        y = sy = p->data[i + 1].point.y;
        break;
      case CAIRO_PATH_LINE_TO: {
        const double nx = p->data[i + 1].point.x, ny = p->data[i + 1].point.y;
        len += std::hypot(nx - x, ny - y);
        x = nx;
        y = ny;
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        len += std::hypot(sx - x, sy - y);
        x = sx;
        y = sy;
        break;
      default:
        break;
    }
  }
  cairo_path_destroy(p);
  return len;
}

// The lantern's outline: the ring it hangs from, the cap, the glass with its
// two bars, the foot.
void lantern_path(cairo_t* cr) {
  const double cx = kC;
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, 104, 22, kPi * 0.9, kPi * 2.1);
  cairo_move_to(cr, cx - 56, 160);
  cairo_line_to(cr, cx - 30, 128);
  cairo_line_to(cr, cx + 30, 128);
  cairo_line_to(cr, cx + 56, 160);
  cairo_close_path(cr);
  cairo_move_to(cr, cx - 52, 170);
  cairo_line_to(cr, cx + 52, 170);
  cairo_line_to(cr, cx + 70, 250);
  cairo_line_to(cr, cx + 52, 336);
  cairo_line_to(cr, cx - 52, 336);
  cairo_line_to(cr, cx - 70, 250);
  cairo_close_path(cr);
  cairo_move_to(cr, cx - 22, 174);
  cairo_line_to(cr, cx - 26, 332);
  cairo_move_to(cr, cx + 22, 174);
  cairo_line_to(cr, cx + 26, 332);
  cairo_move_to(cr, cx - 64, 346);
  cairo_line_to(cr, cx + 64, 346);
  cairo_line_to(cr, cx + 48, 372);
  cairo_line_to(cr, cx - 48, 372);
  cairo_close_path(cr);
}

void flame_path(cairo_t* cr, double k) {
  const double cx = kC, base = 312, h = 96 * k, w = 30 * k;
  cairo_move_to(cr, cx, base - h);
  cairo_curve_to(cr, cx + w * 0.6, base - h * 0.6, cx + w * 1.2, base - h * 0.25, cx, base);
  cairo_curve_to(cr, cx - w * 1.2, base - h * 0.25, cx - w * 0.6, base - h * 0.6, cx, base - h);
  cairo_close_path(cr);
}

// A horizontal sunset gradient across the word mark.
void sunset_source(cairo_t* cr, double x0, double x1, double a) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.0, kYellow.r, kYellow.g, kYellow.b, a);
  cairo_pattern_add_color_stop_rgba(p, 0.45, kOrange.r, kOrange.g, kOrange.b, a);
  cairo_pattern_add_color_stop_rgba(p, 1.0, kPink.r, kPink.g, kPink.b, a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The word mark's outline, centred under the lantern.
void text_path(cairo_t* cr) {
  use_font(cr, kBebasBold, kTextSize);
  cairo_new_path(cr);
  tracked_path(cr, kStudio, 0, 0, kTracking);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  tracked_path(cr, kStudio, kC - (x1 - x0) / 2 - x0, kTextBase, kTracking);
}

// The painted stroke behind the word mark, swept to `reach` (0..1) with a
// ragged, bristled leading edge.
void brush_stroke(cairo_t* cr, double reach) {
  if (reach <= 0) return;
  const double right = kStrokeLeft + (kStrokeRight - kStrokeLeft) * reach;
  constexpr int kBristles = 14;
  const double band = (kStrokeBottom - kStrokeTop) / kBristles;
  for (int i = 0; i < kBristles; ++i) {
    // Each bristle ends a little before or after the others, and the ends
    // thin out; both ends taper with a round cap.
    const double jitter = std::sin(i * 2.39) * 22 + std::cos(i * 1.7) * 10;
    const double end = std::max(kStrokeLeft + 4, right + jitter * (0.4 + 0.6 * reach));
    const double y = kStrokeTop + band * (i + 0.5) + std::sin(i * 0.9) * 2;
    const double start = kStrokeLeft + std::abs(std::sin(i * 3.1)) * 26;
    if (end <= start) continue;
    cairo_pattern_t* p = cairo_pattern_create_linear(start, 0, end, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.0, kViolet.r, kViolet.g, kViolet.b, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 0.12, kViolet.r, kViolet.g, kViolet.b, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.45, 0.1, 0.75, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1.0, kPink.r, kPink.g, kPink.b, 0.55);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, band * (i % 3 == 0 ? 1.25 : 1.05));
    cairo_move_to(cr, start, y);
    cairo_line_to(cr, end, y);
    cairo_stroke(cr);
  }
}

Glow neon_glow(double strength) {
  Glow g;
  g.sigma = 6;
  g.strength = strength;
  g.bloom_sigma = 18;
  g.bloom_strength = 0.7 * strength;
  return g;
}

// The night behind the splash: a violet glow that fades out well inside the
// frame, so no edge of the image shows on the room.
void backdrop(cairo_t* cr) {
  cairo_pattern_t* p = cairo_pattern_create_radial(kC, kC * 0.9, 0, kC, kC * 0.9, kC * 0.95);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 0.17, 0.04, 0.32, 0.85);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0.17, 0.04, 0.32, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0.17, 0.04, 0.32, 0.0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
}

// The splash at progress p (0..1): the stroke sweeps in first, the word mark
// appears behind its edge, the lantern's lines draw themselves and the flame
// kindles last.
void scene(cairo_t* cr, double p) {
  backdrop(cr);
  const double sweep = ease(clamp01(p / 0.65));
  const double lines = ease(clamp01((p - 0.15) / 0.7));
  const double kindle = ease(clamp01((p - 0.7) / 0.3));

  brush_stroke(cr, sweep);
  // The word mark, uncovered up to the stroke's edge.
  if (sweep > 0) {
    cairo_save(cr);
    const double edge = kStrokeLeft + (kStrokeRight - kStrokeLeft) * sweep;
    cairo_rectangle(cr, 0, 0, edge, 720);
    cairo_clip(cr);
    glow(cr, neon_glow(0.8), [](cairo_t* k) {
      text_path(k);
      sunset_source(k, 90, 630, 1.0);
      cairo_fill(k);
    });
    cairo_restore(cr);
  }

  // The lantern: a faint ghost from the start, its lines drawn along.
  lantern_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 5);
  rgba(cr, kPink, 0.16);
  cairo_stroke(cr);
  if (lines > 0) {
    glow(cr, neon_glow(1.0), [&](cairo_t* k) {
      lantern_path(k);
      const double len = path_length(k);
      const double dash[] = {std::max(0.01, len * lines), len + 1};
      cairo_set_dash(k, dash, 2, 0);
      cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_cap(k, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_width(k, style::kLine + 1);
      rgba(k, kPink);
      cairo_stroke(k);
    });
  }
  if (kindle > 0) {
    // The glass warms up and the flame rises.
    cairo_move_to(cr, kC - 50, 174);
    cairo_line_to(cr, kC + 50, 174);
    cairo_line_to(cr, kC + 66, 250);
    cairo_line_to(cr, kC + 50, 332);
    cairo_line_to(cr, kC - 50, 332);
    cairo_line_to(cr, kC - 66, 250);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(kC, 270, 4, kC, 260, 90);
    cairo_pattern_add_color_stop_rgba(g, 0, kOrange.r, kOrange.g, kOrange.b, 0.45 * kindle);
    cairo_pattern_add_color_stop_rgba(g, 1, kPink.r, kPink.g, kPink.b, 0.08 * kindle);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
    cairo_fill(cr);
    glow(cr, neon_glow(kindle), [&](cairo_t* k) {
      flame_path(k, 0.35 + 0.65 * kindle);
      cairo_pattern_t* f = cairo_pattern_create_linear(0, 200, 0, 312);
      cairo_pattern_add_color_stop_rgba(f, 0, kYellow.r, kYellow.g, kYellow.b, 1);
      cairo_pattern_add_color_stop_rgba(f, 1, kOrange.r, kOrange.g, kOrange.b, 1);
      cairo_set_source(k, f);
      cairo_pattern_destroy(f);
      cairo_fill(k);
    });
  }
}

// What the logo lays over the finished splash: the flame's white-hot heart
// and halo, hot cores along the lantern's lines and a bright edge on the
// letters.
void lit_layer(cairo_t* cr) {
  Glow big = neon_glow(1.0);
  big.bloom_sigma = 40;
  big.bloom_strength = 0.9;
  glow(cr, big, [](cairo_t* k) {
    flame_path(k, 0.55);
    cairo_set_source_rgba(k, 1, 0.97, 0.85, 1);
    cairo_fill(k);
  });
  glow(cr, neon_glow(0.5), [](cairo_t* k) {
    lantern_path(k);
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(k, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(k, 2.5);
    cairo_set_source_rgba(k, 1, 0.85, 0.92, 1);
    cairo_stroke(k);
  });
  glow(cr, neon_glow(0.35), [](cairo_t* k) {
    text_path(k);
    cairo_set_line_width(k, 2);
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(k, 1, 0.95, 0.8, 0.9);
    cairo_stroke(k);
  });
}

void paint_intro(cairo_t* cr, const Frame& f) {
  scene(cr, f.count > 1 ? double(f.index) / (f.count - 1) : 1.0);
}

void paint_intro_logo(cairo_t* cr, const Frame& f) {
  if (f.index == 1) scene(cr, 1.0);
  lit_layer(cr);
}

const Art kArt[] = {
    {cl::spr_intro, paint_intro},
    {cl::spr_intro_logo, paint_intro_logo},
};

}  // namespace

std::span<const Art> intro_art() { return kArt; }

}  // namespace artgen
