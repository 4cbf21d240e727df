// The lane: the cannon, its laser bolts, the streaming side strip with its
// edge light, and the unseen collision zones.
#include <cmath>
#include <numbers>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {


// ---- cannon (256 x 160, drawn rotated 90: designed pointing right) -----------
void paint_player(cairo_t* cr, const Frame& f) {
  const double phase = f.phase();
  const double cy = 80, dome_x = 86, line = style::kLine;
  const double pulse = 0.5 + 0.5 * std::cos(2 * kPi * phase);  // 1 at frame 0
  Glow g;
  Glow soft = g;
  soft.strength = 0.7;
  soft.bloom_strength = 0.35;

  // Mounting plate at the back.
  glow(cr, soft, [&](cairo_t* c) {
    rounded_polygon(c, {{10, 16}, {44, 26}, {44, 134}, {10, 144}}, 8);
    linear_grey(c, 10, 0, 44, 0, {{0, 0.25, 0.95}, {1, 0.5, 0.95}});
    cairo_fill_preserve(c);
    stroke_line(c, line, 0.8);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(c, 22, 50 + i * 30);
      cairo_line_to(c, 32, 50 + i * 30);
    }
    stroke_line(c, style::kDetail, 0.6);
  });

  // Barrel with cooling rings and a muzzle brake.
  glow(cr, soft, [&](cairo_t* c) {
    rounded_rect(c, 120, cy - 18, 104, 36, 6);
    linear_grey(c, 0, cy - 18, 0, cy + 18, {{0, 0.7, 1}, {0.45, 0.45, 1}, {1, 0.22, 1}});
    cairo_fill_preserve(c);
    stroke_line(c, style::kDetail + 1, 0.9);
    for (int i = 0; i < 3; ++i) {
      rounded_rect(c, 146 + i * 22, cy - 23, 8, 46, 3);
    }
    linear_grey(c, 0, cy - 23, 0, cy + 23, {{0, 0.95, 1}, {1, 0.5, 1}});
    cairo_fill(c);
    rounded_rect(c, 218, cy - 27, 22, 54, 5);
    linear_grey(c, 0, cy - 27, 0, cy + 27, {{0, 0.8, 1}, {1, 0.3, 1}});
    cairo_fill_preserve(c);
    stroke_line(c, style::kDetail + 1, 1.0);
  });

  // Energy channel along the barrel with a pulse running to the muzzle.
  cairo_move_to(cr, 124, cy);
  cairo_line_to(cr, 236, cy);
  stroke_line(cr, style::kLine, 0.35);
  {
    Glow e = g;
    e.strength = 1.3;
    e.bloom_strength = 0.8;
    const double px = 128 + 104 * phase;
    glow(cr, e, [&](cairo_t* c) {
      cairo_move_to(c, std::max(124.0, px - 18), cy);
      cairo_line_to(c, std::min(236.0, px + 6), cy);
      linear_grey(c, px - 18, 0, px + 6, 0, {{0, 1, 0.0}, {0.8, 1, 1}, {1, 1, 1}});
      cairo_set_line_width(c, style::kLine);
      cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(c);
      cairo_move_to(c, 240, cy - 20);
      cairo_line_to(c, 240, cy + 20);
      stroke_line(c, 4, 1.0, 0.4 + 0.6 * (1 - phase));
    });
  }

  // Dome.
  cairo_arc(cr, dome_x, cy, 56, 0, 2 * kPi);
  radial_grey(cr, dome_x - 18, cy - 22, 6, 64, {{0, 0.62, 1}, {0.6, 0.32, 1}, {1, 0.14, 1}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* c) {
    cairo_arc(c, dome_x, cy, 56, 0, 2 * kPi);
    stroke_line(c, line, 1.0);
  });

  // Energy core: a ring of four vanes turning a quarter turn per loop, and a
  // core that breathes.
  glow(cr, g, [&](cairo_t* c) {
    cairo_arc(c, dome_x, cy, 38, 0, 2 * kPi);
    stroke_line(c, style::kDetail, 0.7);
    for (int i = 0; i < 4; ++i) {
      const double a = phase * kPi / 2 + i * kPi / 2;
      cairo_new_sub_path(c);
      cairo_arc(c, dome_x, cy, 31, a, a + kPi / 4);
    }
    stroke_line(c, style::kLine, 0.9);
  });
  Glow core = g;
  core.strength = 0.9 + 0.7 * pulse;
  core.bloom_strength = 0.5 + 0.6 * pulse;
  glow(cr, core, [&](cairo_t* c) {
    cairo_arc(c, dome_x, cy, 20, 0, 2 * kPi);
    radial_grey(c, dome_x - 4, cy - 4, 0, 20,
                {{0, 1, 1}, {0.55, 0.85 + 0.15 * pulse, 1}, {1, 0.55 + 0.25 * pulse, 1}});
    cairo_fill(c);
  });
}

// ---- laser bolt (24 x 96, origin centre, tinted) --------------------------------
void bolt_path(cairo_t* cr, double half_w) {
  // Round head at the top, tapering to a point at the tail.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 12, 22, half_w, kPi, 2 * kPi);
  cairo_line_to(cr, 12 + half_w * 0.55, 74);
  cairo_line_to(cr, 12, 82);
  cairo_line_to(cr, 12 - half_w * 0.55, 74);
  cairo_close_path(cr);
}

void paint_bullet(cairo_t* cr, const Frame&) {
  // Outer halo: an elliptic gradient that reaches zero at the image's edges.
  cairo_save(cr);
  cairo_translate(cr, 12, 46);
  cairo_scale(cr, 12, 48);
  radial_grey(cr, 0, 0, 0, 1, {{0, 1, 0.42}, {0.35, 1, 0.22}, {0.7, 1, 0.06}, {1, 1, 0}});
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
  Glow g;
  g.sigma = 2.6;
  g.strength = 1.2;
  g.bloom_sigma = 4.5;
  g.bloom_strength = 0.5;
  glow(cr, g, [](cairo_t* c) {
    bolt_path(c, 6.5);
    linear_grey(c, 0, 16, 0, 82, {{0, 1, 1}, {0.6, 0.9, 1}, {1, 0.55, 0.8}});
    cairo_fill(c);
  });
  // White-hot centre line.
  cairo_move_to(cr, 12, 20);
  cairo_line_to(cr, 12, 66);
  linear_grey(cr, 0, 20, 0, 66, {{0, 1, 1}, {1, 1, 0.2}});
  cairo_set_line_width(cr, 3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// ---- side strip (256 x 512 x 16, drawn 0.5 wide and stretched to the room's
// height; mirrored on the right). Designed in room pixels: 128 wide, 1920
// tall, a period of 480 that streams down 30 pixels a frame, inner edge right.
constexpr double kStripW = 128, kStripH = 1920, kPeriod = 480;
constexpr double kStretchX = 2.0, kStretchY = 512.0 / 1920.0;  // image px per room px

void strip_pattern(cairo_t* cr) {
  // Everything repeats every kPeriod; draw one period above and below so
  // that the glow wraps cleanly.
  for (double o = -kPeriod; o < kStripH + kPeriod; o += kPeriod) {
    // Rungs across the strip, brighter towards the inner edge.
    for (int i = 0; i < 8; ++i) {
      const double y = o + i * kPeriod / 8;
      cairo_move_to(cr, 14, y);
      cairo_line_to(cr, 104, y);
    }
    linear_grey(cr, 14, 0, 104, 0, {{0, 0.3, 0.6}, {1, 0.75, 1}});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A circuit trace once a period, with pads at its bends.
    cairo_move_to(cr, 104, o + 120);
    cairo_line_to(cr, 72, o + 120);
    cairo_line_to(cr, 44, o + 148);
    cairo_line_to(cr, 44, o + 300);
    cairo_line_to(cr, 72, o + 328);
    cairo_line_to(cr, 104, o + 328);
    stroke_line(cr, style::kDetail, 0.9);
    for (double y : {o + 148.0, o + 300.0}) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 44, y, 8, 0, 2 * kPi);
    }
    stroke_line(cr, style::kDetail, 1.0);
    rounded_rect(cr, 28, o + 204, 32, 40, 5);
    grey(cr, 0.85, 1);
    cairo_fill(cr);
    // Energy dashes on the inner rail.
    for (double y : {o + 30.0, o + 270.0}) {
      cairo_move_to(cr, 118, y);
      cairo_line_to(cr, 118, y + 70);
    }
    stroke_line(cr, 10, 1.0);
  }
  // Rails: a faint outer one, a middle one and the bright inner edge.
  cairo_move_to(cr, 14, -kPeriod);
  cairo_line_to(cr, 14, kStripH + kPeriod);
  stroke_line(cr, 3, 0.3);
  cairo_move_to(cr, 104, -kPeriod);
  cairo_line_to(cr, 104, kStripH + kPeriod);
  stroke_line(cr, 4, 0.65);
  cairo_move_to(cr, 118, -kPeriod);
  cairo_line_to(cr, 118, kStripH + kPeriod);
  stroke_line(cr, style::kLine, 0.92);
}

void paint_grid(cairo_t* cr, const Frame& f) {
  const int w = f.width, h = f.height;
  Canvas base(w, h);
  cairo_t* b = base.cr();
  cairo_scale(b, kStretchX, kStretchY);
  // A dim body that brightens towards the inner edge.
  cairo_rectangle(b, 0, 0, kStripW, kStripH);
  linear_grey(b, 0, 0, kStripW, 0, {{0, 0.5, 0.0}, {0.6, 0.6, 0.08}, {1, 0.8, 0.22}});
  cairo_fill(b);
  Glow g;
  g.sigma = style::kGlow * kStretchX;
  g.bloom_sigma = style::kBloom * kStretchX;
  g.bloom_strength = 0.55;
  g.sigma_y_factor = kStretchY / kStretchX;
  g.wrap_y = true;
  // Strokes widths are given in room pixels: the game squeezes x by 2 and
  // stretches y, so the pen is drawn under the same transform.
  glow(b, g, [](cairo_t* c) { strip_pattern(c); });
  check(b, "side strip");
  // Frame i is the pattern moved down by i sixteenths of a period.
  const int shift = static_cast<int>(std::lround(kPeriod * kStretchY / f.count * f.index)) % h;
  cairo_set_source_surface(cr, base.surface(), 0, shift);
  cairo_paint(cr);
  cairo_set_source_surface(cr, base.surface(), 0, shift - h);
  cairo_paint(cr);
}

// ---- edge light (64, drawn 2 x 10 along the strip's inner edge) -----------------
void paint_glow(cairo_t* cr, const Frame&) {
  radial_grey(cr, 32, 32, 0, 32,
              {{0, 1, 0.85}, {0.2, 1, 0.62}, {0.45, 1, 0.3}, {0.7, 1, 0.09}, {0.88, 1, 0.02}, {1, 1, 0}});
  cairo_paint(cr);
}

// ---- collision zones, never seen in play: faint dashed boxes -------------------
void dashed_box(cairo_t* cr) {
  const double dash[] = {6, 4};
  cairo_rectangle(cr, 4, 4, 56, 56);
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 2);
  grey(cr, 0.85, 0.45);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void paint_destroyer(cairo_t* cr, const Frame&) {
  dashed_box(cr);
  cairo_move_to(cr, 22, 22);
  cairo_line_to(cr, 42, 42);
  cairo_move_to(cr, 42, 22);
  cairo_line_to(cr, 22, 42);
  stroke_line(cr, 2, 0.85, 0.45);
}

void paint_spawner(cairo_t* cr, const Frame&) {
  dashed_box(cr);
  cairo_move_to(cr, 32, 20);
  cairo_line_to(cr, 32, 42);
  cairo_move_to(cr, 24, 34);
  cairo_line_to(cr, 32, 42);
  cairo_line_to(cr, 40, 34);
  stroke_line(cr, 2, 0.85, 0.45);
}

const Art kArt[] = {
    {cl::spr_player, paint_player},       {cl::spr_bullet, paint_bullet}, {cl::spr_grid, paint_grid},
    {cl::spr_glow, paint_glow},           {cl::spr_destroyer, paint_destroyer},
    {cl::spr_spawner, paint_spawner},
};

}  // namespace

std::span<const Art> playfield_art() { return kArt; }

}  // namespace artgen
