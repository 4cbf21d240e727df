// Controls and HUD: the drawn cursor, the shoot buttons and their ring, the
// colour-blind markers, the life icon, the menu's focus and the caps of the
// shown controls.
#include <cmath>
#include <numbers>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {


// ---- cursor: drawn at 0.5, white, tip at the origin (8, 8) ----------------
void arrow_path(cairo_t* cr) {
  const Point pts[] = {{8, 8}, {8, 50}, {18.5, 40.5}, {25.5, 56}, {34.5, 52}, {27.5, 37.5}, {41, 37}};
  cairo_move_to(cr, pts[0].x, pts[0].y);
  for (const Point& p : pts) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

void paint_cursor(cairo_t* cr, const Frame& f) {
  // A soft white glow that breathes once over the strip.
  const double pulse = 0.5 - 0.5 * std::cos(2 * kPi * f.phase());
  Glow g;
  g.sigma = 3.0;
  g.strength = 0.55 + 0.9 * pulse;
  g.bloom_sigma = 6.0;
  g.bloom_strength = 0.25 + 0.5 * pulse;
  g.crisp = false;
  glow(cr, g, [](cairo_t* c) {
    arrow_path(c);
    cairo_set_line_width(c, 7);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
    grey(c, 1);
    cairo_stroke_preserve(c);
    cairo_fill(c);
  });
  // Dark outline, so the pointer reads on light and dark alike.
  arrow_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4.5);
  grey(cr, 0.06);
  cairo_stroke_preserve(cr);
  linear_grey(cr, 8, 8, 30, 56, {{0, 1, 1}, {0.6, 0.93, 1}, {1, 0.8, 1}});
  cairo_fill(cr);
  // A thin inner bevel line on the lit edge.
  cairo_move_to(cr, 11, 15);
  cairo_line_to(cr, 11, 42);
  stroke_line(cr, 1.5, 1.0, 0.9);
}

// ---- colour-blind markers: drawn at 2, untinted -----------------------------
void marker_shape(cairo_t* cr, int shape) {
  switch (shape) {
    case 0: {  // triangle (red)
      rounded_polygon(cr, regular_polygon(16, 18, 13.5, 3, 90), 2);
      break;
    }
    case 1:  // circle (green)
      cairo_new_sub_path(cr);
      cairo_arc(cr, 16, 16, 10.5, 0, 2 * kPi);
      break;
    default:  // square (blue)
      rounded_rect(cr, 6.5, 6.5, 19, 19, 2);
      break;
  }
}

void paint_colbl(cairo_t* cr, const Frame& f) {
  // A soft dark shadow, then the dark outline, then the white face.
  Glow shadow;
  shadow.sigma = 1.6;
  shadow.strength = 0.8;
  shadow.bloom_strength = 0;
  shadow.crisp = false;
  glow(cr, shadow, [&](cairo_t* c) {
    marker_shape(c, f.index);
    cairo_set_line_width(c, 5);
    grey(c, 0.0);
    cairo_stroke_preserve(c);
    cairo_fill(c);
  });
  marker_shape(cr, f.index);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3);
  grey(cr, 0.08);
  cairo_stroke_preserve(cr);
  linear_grey(cr, 0, 5, 0, 28, {{0, 1, 1}, {1, 0.84, 1}});
  cairo_fill(cr);
}

// ---- the shoot button's own image (128, drawn at 1.5) ------------------------
void paint_button_shoot(cairo_t* cr, const Frame&) {
  const double c = 64, line = at_scale(style::kLine, 1.5);
  Glow g;
  g.sigma = at_scale(style::kGlow, 1.5);
  g.bloom_sigma = at_scale(style::kBloom, 1.5);
  // Face.
  cairo_arc(cr, c, c, 50, 0, 2 * kPi);
  radial_grey(cr, c - 12, c - 16, 4, 56, {{0, 0.62, 0.9}, {1, 0.22, 0.8}});
  cairo_fill(cr);
  // Bezel and ticks.
  glow(cr, g, [&](cairo_t* k) {
    cairo_arc(k, c, c, 52, 0, 2 * kPi);
    stroke_line(k, line, 1.0);
    for (int i = 0; i < 12; ++i) {
      const double a = i * kPi / 6;
      cairo_move_to(k, c + std::cos(a) * 40, c + std::sin(a) * 40);
      cairo_line_to(k, c + std::cos(a) * 45, c + std::sin(a) * 45);
    }
    stroke_line(k, line * 0.75, 0.7);
  });
  // Fire emblem: an up arrow over a bar.
  glow(cr, g, [&](cairo_t* k) {
    cairo_move_to(k, c - 20, c + 2);
    cairo_line_to(k, c, c - 20);
    cairo_line_to(k, c + 20, c + 2);
    stroke_line(k, line + 2, 1.0);
    cairo_move_to(k, c, c - 14);
    cairo_line_to(k, c, c + 22);
    stroke_line(k, line + 2, 0.92);
  });
}

// ---- ring round each shoot button (160, drawn at 1.5, rainbow tint) --------
void paint_button_circle(cairo_t* cr, const Frame&) {
  const double c = 80, line = at_scale(style::kLine, 1.5);
  Glow g;
  g.sigma = at_scale(style::kGlow, 1.5);
  g.bloom_sigma = at_scale(style::kBloom, 1.5);
  g.bloom_strength = 0.7;
  // A faint disc inside the ring.
  cairo_arc(cr, c, c, 62, 0, 2 * kPi);
  radial_grey(cr, c, c, 30, 62, {{0, 1, 0.0}, {1, 1, 0.12}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    cairo_arc(k, c, c, 62, 0, 2 * kPi);
    stroke_line(k, line, 1.0);
  });
  // Four arcs outside and a thin inner ring: a HUD sight.
  glow(cr, g, [&](cairo_t* k) {
    for (int i = 0; i < 4; ++i) {
      const double a = i * kPi / 2 + kPi / 4;
      cairo_new_sub_path(k);
      cairo_arc(k, c, c, 69, a - 0.42, a + 0.42);
    }
    stroke_line(k, line * 0.75, 0.75);
    cairo_new_sub_path(k);
    cairo_arc(k, c, c, 55, 0, 2 * kPi);
    stroke_line(k, 2, 0.55, 0.8);
  });
}

// ---- random-skin button face (128, drawn at 1.5): a faceted gem ---------------
void paint_button(cairo_t* cr, const Frame&) {
  const double c = 64, line = at_scale(style::kLine, 1.5);
  Glow g;
  g.sigma = at_scale(style::kGlow, 1.5);
  g.bloom_sigma = at_scale(style::kBloom, 1.5);
  const std::vector<Point> outer = regular_polygon(c, c, 54, 8, 22.5);
  const std::vector<Point> inner = regular_polygon(c, c, 30, 8, 22.5);
  fill_facets(cr, outer, inner, 0.0, 0.8);
  rounded_polygon(cr, inner, 2);
  linear_grey(cr, 0, c - 30, 0, c + 30, {{0, 0.62, 0.95}, {1, 0.3, 0.95}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    for (size_t i = 0; i < outer.size(); ++i) {
      cairo_move_to(k, outer[i].x, outer[i].y);
      cairo_line_to(k, inner[i].x, inner[i].y);
    }
    rounded_polygon(k, inner, 2);
    stroke_line(k, line * 0.6, 0.85);
  });
  glow(cr, g, [&](cairo_t* k) {
    rounded_polygon(k, outer, 4);
    stroke_line(k, line, 1.0);
  });
  // Arrow-up emblem on the table of the gem.
  glow(cr, g, [&](cairo_t* k) {
    cairo_move_to(k, c - 15, c + 3);
    cairo_line_to(k, c, c - 14);
    cairo_line_to(k, c + 15, c + 3);
    stroke_line(k, line + 1, 1.0);
    cairo_move_to(k, c, c - 8);
    cairo_line_to(k, c, c + 16);
    stroke_line(k, line + 1, 1.0);
  });
}

// ---- life icon (96, drawn at 0.75, rainbow tint): a neon heart ------------------
void heart_path(cairo_t* cr, double cx, double cy, double k) {
  // The classic parametric heart, sampled finely.
  constexpr int n = 160;
  for (int i = 0; i <= n; ++i) {
    const double t = 2 * kPi * i / n;
    const double x = 16 * std::pow(std::sin(t), 3);
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    const double px = cx + x * k, py = cy - y * k;
    if (i == 0)
      cairo_move_to(cr, px, py);
    else
      cairo_line_to(cr, px, py);
  }
  cairo_close_path(cr);
}

void paint_live(cairo_t* cr, const Frame&) {
  const double cx = 48, cy = 46, k = 2.15, line = at_scale(style::kLine, 0.75);
  Glow g;
  g.sigma = at_scale(style::kGlow, 0.75);
  g.bloom_sigma = at_scale(style::kBloom, 0.75) * 0.8;
  heart_path(cr, cx, cy, k);
  linear_grey(cr, 0, cy - 30, 0, cy + 36, {{0, 0.55, 0.75}, {1, 0.2, 0.65}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* c) {
    heart_path(c, cx, cy, k * 0.55);
    linear_grey(c, 0, cy - 16, 0, cy + 20, {{0, 1, 1}, {1, 0.72, 1}});
    cairo_fill(c);
  });
  glow(cr, g, [&](cairo_t* c) {
    heart_path(c, cx, cy, k);
    stroke_line(c, line, 1.0);
  });
  // A soft sheen over the upper left lobe.
  cairo_save(cr);
  heart_path(cr, cx, cy, k);
  cairo_clip(cr);
  radial_grey(cr, cx - 18, cy - 16, 0, 22, {{0, 1, 0.45}, {1, 1, 0}});
  cairo_paint(cr);
  cairo_restore(cr);
}

// ---- the menu's focus (128, drawn at about 1, rainbow tint) ---------------------
// Frame 0 a ring (radius 52) round a round control, with four short arcs
// outside it like the shoot buttons' sight; frame 1 an opening bracket, its
// bar 8 left of the origin and its arms reaching 12 right of it, set either
// side of a caption (the game mirrors it for the closing one).
void paint_focus(cairo_t* cr, const Frame& f) {
  const double c = 64;
  Glow g;
  g.bloom_strength = 0.7;
  if (f.index == 0) {
    glow(cr, g, [&](cairo_t* k) {
      cairo_new_sub_path(k);
      cairo_arc(k, c, c, 52, 0, 2 * kPi);
      stroke_line(k, style::kLine, 1.0);
    });
    glow(cr, g, [&](cairo_t* k) {
      for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 + kPi / 4;
        cairo_new_sub_path(k);
        cairo_arc(k, c, c, 59, a - 0.3, a + 0.3);
      }
      stroke_line(k, style::kDetail, 0.8);
    });
    return;
  }
  glow(cr, g, [&](cairo_t* k) {
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(k, c + 12, c - 44);
    cairo_line_to(k, c - 8, c - 44);
    cairo_line_to(k, c - 8, c + 44);
    cairo_line_to(k, c + 12, c + 44);
    stroke_line(k, style::kLine + 1, 1.0);
  });
}

// ---- the shown controls' caps (64, drawn at 1.25, rainbow tint) ------------------
// Frame 0 a key cap, a rounded square with a lit top edge; frame 1 a pad's
// round face button. The game writes the letter in the middle.
void paint_keycap(cairo_t* cr, const Frame& f) {
  const double c = 32;
  auto outline = [&](cairo_t* k) {
    if (f.index == 0) {
      rounded_rect(k, 7, 7, 50, 50, 11);
    } else {
      cairo_new_sub_path(k);
      cairo_arc(k, c, c, 25, 0, 2 * kPi);
    }
  };
  outline(cr);
  linear_grey(cr, 0, 7, 0, 57, {{0, 1, 0.16}, {1, 1, 0.04}});
  cairo_fill(cr);
  Glow g;
  g.sigma = 3;
  g.bloom_sigma = 7;
  g.bloom_strength = 0.45;
  glow(cr, g, [&](cairo_t* k) {
    outline(k);
    stroke_line(k, at_scale(style::kDetail, 1.25), 1.0);
  });
}

const Art kArt[] = {
    {cl::spr_focus, paint_focus},
    {cl::spr_keycap, paint_keycap},
    {cl::spr_cursor, paint_cursor},
    {cl::spr_colbl_assist, paint_colbl},
    {cl::spr_button_shoot, paint_button_shoot},
    {cl::spr_button_circle, paint_button_circle},
    {cl::spr_button, paint_button},
    {cl::spr_live, paint_live},
};

}  // namespace

std::span<const Art> control_art() { return kArt; }

}  // namespace artgen
