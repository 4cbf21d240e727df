// The skin store: the arrows that turn the carousel, the close button, the
// buy button's unseen hit area and the image of the random mode ("Hardcore
// Mode") beside the twelve skins. All tinted by the rainbow colour, so all
// painted in greys.
#include <cmath>
#include <vector>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

// ---- round store controls (128 x 128, drawn at 1) ---------------------------------------

constexpr double kRc = 64;

Glow control_glow() {
  Glow g;
  g.sigma = 3.5;
  g.bloom_sigma = 8;
  g.bloom_strength = 0.55;
  return g;
}

// The ring every round store control stands in, as the pause button's.
void store_ring(cairo_t* cr) {
  cairo_arc(cr, kRc, kRc, 48, 0, 2 * kPi);
  radial_grey(cr, kRc, kRc, 16, 48, {{0, 1, 0.03}, {1, 1, 0.18}});
  cairo_fill(cr);
  glow(cr, control_glow(), [](cairo_t* k) {
    cairo_arc(k, kRc, kRc, 49, 0, 2 * kPi);
    stroke_line(k, style::kLine, 1.0);
  });
}

// Pointing right; the game mirrors it for the left arrow.
void paint_button_arrow(cairo_t* cr, const Frame&) {
  store_ring(cr);
  glow(cr, control_glow(), [](cairo_t* k) {
    // A bold chevron with a fainter one trailing behind it.
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(k, 56, 38);
    cairo_line_to(k, 82, 64);
    cairo_line_to(k, 56, 90);
    stroke_line(k, 11, 1.0);
    cairo_move_to(k, 38, 46);
    cairo_line_to(k, 56, 64);
    cairo_line_to(k, 38, 82);
    stroke_line(k, 7, 0.6);
  });
}

void paint_button_close(cairo_t* cr, const Frame&) {
  store_ring(cr);
  glow(cr, control_glow(), [](cairo_t* k) {
    cairo_move_to(k, 46, 46);
    cairo_line_to(k, 82, 82);
    cairo_move_to(k, 82, 46);
    cairo_line_to(k, 46, 82);
    stroke_line(k, 10, 1.0);
  });
}

// ---- the buy button's hit area (480 x 160, never drawn by the game) ----------------------

void paint_button_buy(cairo_t* cr, const Frame& f) {
  // The caption is drawn over this area; a faint frame for the review sheets.
  rounded_rect(cr, 6, 6, f.width - 12, f.height - 12, 44);
  grey(cr, 1.0, 0.05);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  grey(cr, 1.0, 0.35);
  cairo_stroke(cr);
}

// ---- the random mode in the carousel (192 x 192, drawn at 1) -----------------------------
//
// A die tumbling out of a jagged burst: chance and danger. The burst is the
// outline, the die's faces are shaded in light only so the tint stays clean.

constexpr double kSc = 96;

void paint_skin13(cairo_t* cr, const Frame&) {
  Glow g;
  g.sigma = style::kGlow;
  g.bloom_strength = 0.5;
  // The jagged burst: twelve uneven tips.
  std::vector<Point> burst;
  for (int i = 0; i < 24; ++i) {
    const double a = -kPi / 2 + i * kPi / 12;
    const double r = i % 2 == 0 ? (i % 4 == 0 ? 80 : 70) : 50;
    burst.push_back({kSc + r * std::cos(a), kSc + r * std::sin(a)});
  }
  rounded_polygon(cr, burst, 2);
  radial_grey(cr, kSc, kSc, 10, 80, {{0, 1, 0.05}, {1, 1, 0.22}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    rounded_polygon(k, burst, 2);
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    stroke_line(k, style::kLine, 1.0);
  });

  // The die in a three-quarter view: a top, a left and a right face.
  const Point top{kSc, 58}, left{kSc - 34, 76}, right{kSc + 34, 76}, mid{kSc, 94};
  const Point bl{kSc - 34, 116}, br{kSc + 34, 116}, bottom{kSc, 134};
  auto face = [&](std::initializer_list<Point> pts, double level) {
    bool first = true;
    for (const Point& p : pts) {
      if (first) cairo_move_to(cr, p.x, p.y);
      else cairo_line_to(cr, p.x, p.y);
      first = false;
    }
    cairo_close_path(cr);
    grey(cr, level, 1);
    cairo_fill(cr);
  };
  face({top, right, mid, left}, 0.95);
  face({left, mid, bottom, bl}, 0.62);
  face({mid, right, br, bottom}, 0.38);
  glow(cr, g, [&](cairo_t* k) {
    cairo_move_to(k, top.x, top.y);
    cairo_line_to(k, right.x, right.y);
    cairo_line_to(k, br.x, br.y);
    cairo_line_to(k, bottom.x, bottom.y);
    cairo_line_to(k, bl.x, bl.y);
    cairo_line_to(k, left.x, left.y);
    cairo_close_path(k);
    cairo_move_to(k, left.x, left.y);
    cairo_line_to(k, mid.x, mid.y);
    cairo_line_to(k, right.x, right.y);
    cairo_move_to(k, mid.x, mid.y);
    cairo_line_to(k, bottom.x, bottom.y);
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    stroke_line(k, style::kDetail, 1.0);
  });
  // Pips, cut dark into the faces: one on top, two on the left, three on the right.
  auto pip = [&](double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    grey(cr, 0.08, 1);
    cairo_fill(cr);
  };
  pip(kSc, 76, 7, 4.5);
  pip(kSc - 24, 92, 4.2, 5.5);
  pip(kSc - 10, 116, 4.2, 5.5);
  pip(kSc + 10, 94, 4.2, 5.5);
  pip(kSc + 17, 105, 4.2, 5.5);
  pip(kSc + 24, 116, 4.2, 5.5);
}

const Art kArt[] = {
    {cl::spr_button_arrow, paint_button_arrow},
    {cl::spr_button_close, paint_button_close},
    {cl::spr_button_buy, paint_button_buy},
    {cl::spr_skin13, paint_skin13},
};

}  // namespace

std::span<const Art> store_art() { return kArt; }

}  // namespace artgen
