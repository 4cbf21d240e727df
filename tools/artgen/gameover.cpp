// Game over and the store: the glintra, the game's currency, as a cut gem with a white
// glint. The pop-up draws it at 1.5 in the rainbow colour beside the tally's
// "+1", so it is painted in greys: the facets differ in light only.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

constexpr double kScale = 1.5;  // the pop-up's scale

constexpr Rgb kDeep{0.30, 0.30, 0.30};   // the facet in shadow
constexpr Rgb kMid{0.68, 0.68, 0.68};    // a facet half lit
constexpr Rgb kLight{1.0, 1.0, 1.0};     // the highlight
constexpr Rgb kWash{0.18, 0.18, 0.18};   // the darkening towards the point

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void source(cairo_t* cr, const Rgb& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void polygon(cairo_t* cr, std::initializer_list<Point> pts) {
  bool first = true;
  for (const Point& p : pts) {
    if (first) cairo_move_to(cr, p.x, p.y);
    else cairo_line_to(cr, p.x, p.y);
    first = false;
  }
  cairo_close_path(cr);
}

// The cut, in image pixels: a flat table on top, a crown down to the girdle,
// and a pavilion that narrows to the point. Left to right along each row.
constexpr double kTableY = 15, kGirdleY = 27, kPointY = 55;
constexpr double kTable[] = {21, 32, 43};            // table corners and middle
constexpr double kGirdle[] = {7, 19.5, 32, 44.5, 57};  // girdle corners and facet joins
constexpr double kCx = 32;

// Facet light runs from bright at the top left to deep at the bottom right.
Rgb facet(double light) { return light >= 0.5 ? mix(kMid, kLight, (light - 0.5) * 2) : mix(kDeep, kMid, light * 2); }

void paint_gem(cairo_t* cr) {
  // Crown: the table and the four facets around it.
  polygon(cr, {{kTable[0], kTableY}, {kTable[2], kTableY}, {kGirdle[3], kGirdleY}, {kGirdle[1], kGirdleY}});
  source(cr, mix(kMid, kLight, 0.25));
  cairo_fill(cr);
  polygon(cr, {{kTable[0], kTableY}, {kGirdle[1], kGirdleY}, {kGirdle[0], kGirdleY}});
  source(cr, facet(0.95));
  cairo_fill(cr);
  polygon(cr, {{kTable[2], kTableY}, {kGirdle[4], kGirdleY}, {kGirdle[3], kGirdleY}});
  source(cr, facet(0.55));
  cairo_fill(cr);

  // Pavilion: five facets meeting at the point.
  const double shade[] = {0.62, 0.48, 0.34, 0.16};
  for (int i = 0; i < 4; ++i) {
    polygon(cr, {{kGirdle[i], kGirdleY}, {kGirdle[i + 1], kGirdleY}, {kCx, kPointY}});
    source(cr, facet(shade[i]));
    cairo_fill(cr);
  }
  // A darker wash over the lower half, so the stone has depth under the tint.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, kGirdleY, 0, kPointY);
  cairo_pattern_add_color_stop_rgba(p, 0, kWash.r, kWash.g, kWash.b, 0.0);
  cairo_pattern_add_color_stop_rgba(p, 1, kWash.r, kWash.g, kWash.b, 0.6);
  polygon(cr, {{kGirdle[0], kGirdleY}, {kGirdle[4], kGirdleY}, {kCx, kPointY}});
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_fill(cr);

  // Facet edges: thin light lines, brighter on the crown.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, at_scale(2.0, kScale));
  source(cr, kLight, 0.7);
  cairo_move_to(cr, kGirdle[0], kGirdleY);
  cairo_line_to(cr, kGirdle[4], kGirdleY);
  cairo_move_to(cr, kTable[0], kTableY);
  cairo_line_to(cr, kGirdle[1], kGirdleY);
  cairo_move_to(cr, kTable[2], kTableY);
  cairo_line_to(cr, kGirdle[3], kGirdleY);
  cairo_stroke(cr);
  source(cr, kLight, 0.4);
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, kGirdle[i], kGirdleY);
    cairo_line_to(cr, kCx, kPointY);
  }
  cairo_stroke(cr);
}

void outline(cairo_t* cr) {
  polygon(cr, {{kTable[0], kTableY},
               {kTable[2], kTableY},
               {kGirdle[4], kGirdleY},
               {kCx, kPointY},
               {kGirdle[0], kGirdleY}});
}

// A four-pointed glint with a soft core.
void glint(cairo_t* cr, double cx, double cy, double len, double waist) {
  cairo_move_to(cr, cx, cy - len);
  cairo_curve_to(cr, cx + waist * 0.3, cy - waist, cx + waist, cy - waist * 0.3, cx + len, cy);
  cairo_curve_to(cr, cx + waist, cy + waist * 0.3, cx + waist * 0.3, cy + waist, cx, cy + len);
  cairo_curve_to(cr, cx - waist * 0.3, cy + waist, cx - waist, cy + waist * 0.3, cx - len, cy);
  cairo_curve_to(cr, cx - waist, cy - waist * 0.3, cx - waist * 0.3, cy - waist, cx, cy - len);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_fill(cr);
  cairo_pattern_t* core = cairo_pattern_create_radial(cx, cy, 0, cx, cy, waist * 2.2);
  cairo_pattern_add_color_stop_rgba(core, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(core, 1, 1, 1, 1, 0);
  cairo_set_source(cr, core);
  cairo_pattern_destroy(core);
  cairo_arc(cr, cx, cy, waist * 2.2, 0, 2 * kPi);
  cairo_fill(cr);
}

void paint_glintra(cairo_t* cr, const Frame&) {
  // A soft halo around the stone.
  Glow halo;
  halo.sigma = at_scale(style::kGlow, kScale);
  halo.strength = 0.9;
  halo.bloom_sigma = at_scale(9.0, kScale);
  halo.bloom_strength = 0.5;
  halo.crisp = false;
  glow(cr, halo, [](cairo_t* c) {
    outline(c);
    source(c, kMid);
    cairo_fill(c);
  });
  paint_gem(cr);
  // The bright rim.
  outline(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, at_scale(3.0, kScale));
  source(cr, mix(kLight, kMid, 0.2));
  cairo_stroke(cr);
  // The glint on the table's upper left corner, and a small one lower down.
  glint(cr, kTable[0] + 2.5, kTableY + 1.5, 8.5, 1.6);
  glint(cr, kGirdle[3] - 1, kGirdleY + 6, 3.8, 0.9);
}

// The price's gem in the store (96 x 96, drawn at 2/3): the same stone, one
// and a half times as large, so that it matches the pop-up's on screen.
void paint_currency(cairo_t* cr, const Frame&) {
  cairo_scale(cr, 1.5, 1.5);
  paint_glintra(cr, Frame{0, 1, 64, 64});
}

// The glintra counter of the menu's top row (72 x 72, drawn at 1): the stone
// filling the upper left of the box, where the count "x N" overlaps its lower
// right corner like a badge.
void paint_button_currency(cairo_t* cr, const Frame&) {
  cairo_translate(cr, -4, -6);
  cairo_scale(cr, 1.05, 1.05);
  paint_glintra(cr, Frame{0, 1, 64, 64});
}

// The rewarded video's icon (96 x 96, drawn at 2 on the tally and in the
// advert): a screen with a play mark and a star of reward at its corner.
// Painted in white and greys for the rainbow tint.
void paint_video(cairo_t* cr, const Frame&) {
  constexpr double kDrawn = 2.0;
  constexpr double x = 8, y = 18, w = 80, h = 60, r = 10;
  Glow halo;
  halo.sigma = at_scale(style::kGlow, kDrawn);
  halo.bloom_sigma = at_scale(style::kBloom, kDrawn);
  halo.crisp = false;
  glow(cr, halo, [&](cairo_t* c) {
    rounded_rect(c, x, y, w, h, r);
    cairo_set_line_width(c, at_scale(style::kLine, kDrawn));
    source(c, kLight);
    cairo_stroke(c);
  });
  // The screen: a dim face under a bright rim.
  rounded_rect(cr, x, y, w, h, r);
  source(cr, kWash, 0.85);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, at_scale(style::kLine, kDrawn));
  source(cr, kLight);
  cairo_stroke(cr);
  // The play mark, with a soft shade along its lower edge.
  const double cx = x + w / 2 + 2, cy = y + h / 2;
  polygon(cr, {{cx - 11, cy - 15}, {cx + 15, cy}, {cx - 11, cy + 15}});
  cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - 15, 0, cy + 15);
  cairo_pattern_add_color_stop_rgb(p, 0, kLight.r, kLight.g, kLight.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kMid.r, kMid.g, kMid.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 3);
  cairo_fill_preserve(cr);
  cairo_stroke(cr);
  // The stand under the screen.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, at_scale(style::kDetail, kDrawn));
  source(cr, kMid);
  cairo_move_to(cr, x + w / 2 - 14, y + h + 8);
  cairo_line_to(cr, x + w / 2 + 14, y + h + 8);
  cairo_stroke(cr);
  // The reward: a glint over the top right corner.
  glint(cr, x + w - 4, y + 4, 12, 2.4);
}

const Art kArt[] = {
    {cl::spr_video, paint_video},
    {cl::spr_glintra, paint_glintra},
    {cl::spr_currency, paint_currency},
    {cl::spr_button_currency, paint_button_currency},
};

}  // namespace

std::span<const Art> gameover_art() { return kArt; }

}  // namespace artgen
