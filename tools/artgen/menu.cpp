// The main menu: the title logo and its tagline, the striped sunset sun, the
// light bar under the title, the unseen hit area of the play button, the
// four setting toggles, the rating star, the quit control and the pause
// button of the game.
//
// Everything here except the sun is tinted by the rainbow colour (the light
// bar by a fixed colour), so it is painted in greys. Text is set from the
// League Spartan and Bebas Neue font files through FreeType.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>

#include "art.hpp"
#include "fonts.hpp"
#include "paint.hpp"

namespace artgen {
namespace {


// ---- fonts ----------------------------------------------------------------------

// A line of text set to fit a box: the font size and where its baseline
// starts so that the letters' ink is centred on (cx, cy).
struct Setting {
  double size, x, y;
  double left, top, right, bottom;  // the ink box
};

Setting fit_text(cairo_t* cr, const char* font, const std::string& text, double tracking, double max_w,
                 double max_h, double cx, double cy) {
  // Measured at a reference size; outlines scale linearly with the size.
  constexpr double ref = 100;
  use_font(cr, font, ref);
  cairo_new_path(cr);
  tracked_path(cr, text, 0, 0, 0);  // tracking is in pixels whatever the size: added below
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_new_path(cr);
  const double gaps = tracking * static_cast<double>(text.size() - 1);
  const double k = std::min((max_w - gaps) / (x1 - x0), max_h / (y1 - y0));
  Setting s;
  s.size = ref * k;
  const double w = (x1 - x0) * k + gaps, h = (y1 - y0) * k;
  s.x = cx - w / 2 - x0 * k;
  s.y = cy - h / 2 - y0 * k;
  s.left = cx - w / 2;
  s.right = cx + w / 2;
  s.top = cy - h / 2;
  s.bottom = cy + h / 2;
  return s;
}

void set_text_path(cairo_t* cr, const char* font, const Setting& s, const std::string& text, double tracking,
                   double dx = 0, double dy = 0) {
  use_font(cr, font, s.size);
  tracked_path(cr, text, s.x + dx, s.y + dy, tracking);
}

// ---- title logo (560 x 160, drawn at 1.75, rainbow tint) --------------------------

constexpr const char* kTitle = "CHROMA LANE";
constexpr double kTitleTracking = 7;

// A four-pointed glint.
void glint(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy - r);
  cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
  cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
  cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
  cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
  cairo_close_path(cr);
}

void paint_title(cairo_t* cr, const Frame&) {
  constexpr double scale = 1.75;
  // The letters fill the upper part of the image; the light bars of the
  // menu run just under them (3.75 bar heights below the title's centre).
  const Setting s = fit_text(cr, kBebasBold, kTitle, kTitleTracking, 524, 96, 280, 66);
  auto letters = [&](cairo_t* k, double dx, double dy) {
    set_text_path(k, kBebasBold, s, kTitle, kTitleTracking, dx, dy);
  };

  // Wide neon bloom behind everything.
  Glow bloom;
  bloom.sigma = at_scale(style::kBloom, scale);
  bloom.strength = 0.75;
  bloom.bloom_sigma = at_scale(2.2 * style::kBloom, scale);
  bloom.bloom_strength = 0.45;
  bloom.crisp = false;
  glow(cr, bloom, [&](cairo_t* k) {
    letters(k, 0, 0);
    grey(k, 0.9);
    cairo_fill(k);
  });
  // A soft dark shadow close round the letters, a dark extrusion down and
  // to the right, then a dark outline: the logo stays readable over the sun
  // whatever colour both have.
  Glow shade;
  shade.sigma = 4;
  shade.strength = 0.85;
  shade.bloom_strength = 0;
  shade.crisp = false;
  glow(cr, shade, [&](cairo_t* k) {
    letters(k, 1, 3);
    cairo_set_line_width(k, 8);
    cairo_set_line_join(k, CAIRO_LINE_JOIN_ROUND);
    grey(k, 0.0);
    cairo_stroke_preserve(k);
    cairo_fill(k);
  });
  for (int i = 6; i >= 1; --i) {
    letters(cr, 0.5 * i, 0.9 * i);
    grey(cr, 0.04 + 0.012 * i);
    cairo_fill(cr);
  }
  letters(cr, 0, 0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, at_scale(7, scale));
  grey(cr, 0.03);
  cairo_stroke(cr);
  // Chrome face: bright sky above a hard horizon, a darker ground below
  // that brightens again towards the foot of the letters.
  letters(cr, 0, 0);
  const double t = s.top, b = s.bottom;
  linear_grey(cr, 0, t, 0, b,
              {{0.0, 1.0, 1}, {0.36, 0.93, 1}, {0.53, 0.78, 1}, {0.545, 0.36, 1}, {0.7, 0.5, 1}, {1.0, 0.9, 1}});
  cairo_fill(cr);
  // Thin bright rim inside the letters.
  cairo_save(cr);
  letters(cr, 0, 0);
  cairo_clip(cr);
  letters(cr, 0, 0);
  cairo_set_line_width(cr, at_scale(3.5, scale));
  grey(cr, 1.0, 0.55);
  cairo_stroke(cr);
  // The horizon line itself, a white hairline across every letter.
  cairo_rectangle(cr, 0, t + (b - t) * 0.53, 560, at_scale(2.5, scale));
  grey(cr, 1.0, 0.8);
  cairo_fill(cr);
  cairo_restore(cr);
  // A glint on the top corner of the first letter.
  Glow g;
  g.sigma = at_scale(style::kGlow, scale);
  g.bloom_sigma = at_scale(style::kBloom, scale);
  glow(cr, g, [&](cairo_t* k) {
    glint(k, s.left + 6, t + 4, 13);
    grey(k, 1.0);
    cairo_fill(k);
  });
}

// ---- tagline strip (560 x 100, drawn at 1.75, rainbow tint) -------------------------

constexpr const char* kTagline = "SHOOT THE COLOURS";
constexpr double kTaglineTracking = 3.5;

void paint_title2(cairo_t* cr, const Frame&) {
  constexpr double scale = 1.75, cy = 50;
  const Setting s = fit_text(cr, kSpartanBold, kTagline, kTaglineTracking, 396, 28, 280, cy + 1);
  auto text = [&](cairo_t* k) { set_text_path(k, kSpartanBold, s, kTagline, kTaglineTracking); };
  Glow g;
  g.sigma = at_scale(style::kGlow, scale);
  g.strength = 0.8;
  g.bloom_sigma = at_scale(style::kBloom, scale);
  g.bloom_strength = 0.45;
  // A dark plate with a neon rim: the words read over the sun's stripes in
  // every colour of the rainbow, even the darkest blue.
  constexpr double px = 14, pw = 532, py = 22, ph = 56;
  rounded_rect(cr, px, py, pw, ph, ph / 2);
  grey(cr, 0.02, 0.72);
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    rounded_rect(k, px, py, pw, ph, ph / 2);
    stroke_line(k, at_scale(style::kLine, scale), 1.0);
  });
  // Rules from the words out towards the rounded ends, each with a diamond.
  const double gap = 12, line = at_scale(style::kDetail, scale);
  glow(cr, g, [&](cairo_t* k) {
    for (int side : {-1, 1}) {
      const double inner = side < 0 ? s.left - gap : s.right + gap;
      const double outer = side < 0 ? px + 30 : px + pw - 30;
      cairo_move_to(k, inner, cy);
      cairo_line_to(k, outer - side * 7, cy);
      linear_grey(k, inner, 0, outer, 0, {{0, 1, 1}, {1, 1, 0.4}});
      cairo_set_line_width(k, line);
      cairo_set_line_cap(k, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(k);
      cairo_move_to(k, outer, cy - 5);
      cairo_line_to(k, outer + 5, cy);
      cairo_line_to(k, outer, cy + 5);
      cairo_line_to(k, outer - 5, cy);
      cairo_close_path(k);
      grey(k, 1.0);
      cairo_fill(k);
    }
  });
  // The words: a bright face lit from above, and their glow.
  glow(cr, g, [&](cairo_t* k) {
    text(k);
    linear_grey(k, 0, s.top, 0, s.bottom, {{0, 1.0, 1}, {1, 0.82, 1}});
    cairo_fill(k);
  });
}

// ---- sunset sun (640 x 640, own colours) ----------------------------------------------


void sun_gradient(cairo_t* cr, double top, double bottom, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  const struct {
    double at;
    Rgb c;
  } stops[] = {{0.0, kYellow}, {0.3, kYellow}, {0.5, kOrange}, {0.72, kPink}, {1.0, kViolet}};
  for (const auto& st : stops) cairo_pattern_add_color_stop_rgba(p, st.at, st.c.r, st.c.g, st.c.b, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// The horizontal gaps across the lower half: thin near the middle, wider
// towards the bottom, closer together as they widen.
void sun_gaps(cairo_t* cr, double cy, double r) {
  double y = cy + 0.1 * r;
  for (int i = 0; i < 9 && y < cy + r; ++i) {
    const double h = 4 + 2.6 * i;
    cairo_rectangle(cr, 0, y, 640, h);
    y += h + 30 - 1.6 * i;
  }
}

void paint_sun(cairo_t* cr, const Frame&) {
  constexpr double c = 320, r = 284;
  auto disc = [&](cairo_t* k) {
    cairo_arc(k, c, c, r, 0, 2 * kPi);
    sun_gradient(k, c - r, c + r, 1.0);
    cairo_fill(k);
    cairo_set_operator(k, CAIRO_OPERATOR_CLEAR);
    sun_gaps(k, c, r);
    cairo_fill(k);
    cairo_set_operator(k, CAIRO_OPERATOR_OVER);
  };
  // The disc with a warm glow that follows its stripes.
  Glow g;
  g.sigma = 6;
  g.strength = 0.7;
  g.bloom_sigma = 11;
  g.bloom_strength = 0.6;
  glow(cr, g, disc);
  // Light from inside: a soft white core high on the disc.
  cairo_save(cr);
  cairo_arc(cr, c, c, r, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_radial(c, c - 0.55 * r, 0, c, c - 0.55 * r, 0.75 * r);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.97, 0.85, 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.97, 0.85, 0);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
  cairo_paint(cr);
  // The gaps show the sky: nothing of the glow or the light stays in them.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  sun_gaps(cr, c, r);
  cairo_fill(cr);
  cairo_restore(cr);
  // A bright rim along the top half.
  cairo_new_sub_path(cr);
  cairo_arc(cr, c, c, r - 2, kPi * 1.08, kPi * 1.92);
  cairo_set_source_rgba(cr, 1, 0.96, 0.78, 0.5);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// ---- light bar (64 x 16, stretched up to 9 x 5, tinted by its colour) ------------------

void paint_title_scr(cairo_t* cr, const Frame& f) {
  // Written pixel by pixel: a bright core line with a soft glow above and
  // below, fading out towards both ends so that the stretched bar reads as
  // a beam of light.
  cairo_surface_t* s = cairo_get_target(cr);
  cairo_surface_flush(s);
  unsigned char* px = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const double cy = f.height / 2.0;
  for (int y = 0; y < f.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(px + static_cast<size_t>(y) * static_cast<size_t>(stride));
    const double d = y + 0.5 - cy;
    // Drawn five times as tall: a core of about 4 room pixels in a glow of
    // about 30.
    const double v = std::min(1.0, std::exp(-d * d / (2 * 0.75 * 0.75)) + 0.3 * std::exp(-d * d / (2 * 2.6 * 2.6)));
    for (int x = 0; x < f.width; ++x) {
      const double u = (x + 0.5) / f.width;
      const double h = std::pow(std::sin(kPi * u), 0.5);
      const double a = std::clamp(v * h, 0.0, 1.0);
      // White at the core, a touch dimmer in the glow: light in luminance.
      const double level = 0.8 + 0.2 * std::exp(-d * d / (2 * 0.9 * 0.9));
      const auto A = static_cast<std::uint32_t>(std::lround(a * 255));
      const auto L = static_cast<std::uint32_t>(std::lround(a * level * 255));
      row[x] = (A << 24) | (L << 16) | (L << 8) | L;
    }
  }
  cairo_surface_mark_dirty(s);
}

// ---- play button hit area (480 x 160, never drawn by the game) -----------------------

void paint_button_start(cairo_t* cr, const Frame& f) {
  // The caption is drawn over this area; the image only gives the pointer
  // its target, so it is a faint rounded frame for the review sheets.
  rounded_rect(cr, 6, 6, f.width - 12, f.height - 12, 44);
  grey(cr, 1.0, 0.05);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  grey(cr, 1.0, 0.35);
  cairo_stroke(cr);
}

// ---- small menu controls (72 x 72, drawn at 1, rainbow tint) ---------------------------

using Icon = std::function<void(cairo_t*, double level)>;

constexpr double kSmallC = 36;

Glow small_glow(bool on) {
  Glow g;
  g.sigma = 2.2;
  g.strength = on ? 1.0 : 0.6;
  g.bloom_sigma = 5.0;
  g.bloom_strength = on ? 0.5 : 0.2;
  return g;
}

// A glowing ring with the icon inside. Off: everything dimmed and a bright
// slash across, cut into the icon.
void small_control(cairo_t* cr, bool on, const Icon& icon) {
  const double c = kSmallC, dim = on ? 1.0 : 0.5;
  const Glow g = small_glow(on);
  cairo_arc(cr, c, c, 27, 0, 2 * kPi);
  radial_grey(cr, c, c, 8, 27, {{0, 1, 0.0}, {1, 1, on ? 0.16 : 0.07}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    cairo_arc(k, c, c, 28.5, 0, 2 * kPi);
    stroke_line(k, 4, dim);
  });
  glow(cr, g, [&](cairo_t* k) { icon(k, dim); });
  if (on) return;
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_move_to(cr, 19, 19);
  cairo_line_to(cr, 53, 53);
  cairo_set_line_width(cr, 10);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  glow(cr, small_glow(true), [&](cairo_t* k) {
    cairo_move_to(k, 20, 20);
    cairo_line_to(k, 52, 52);
    stroke_line(k, 4.5, 1.0);
  });
}

void note_icon(cairo_t* cr, double level) {
  // Two beamed eighth notes.
  for (const Point& head : {Point{27, 47}, Point{46, 43}}) {
    cairo_save(cr);
    cairo_translate(cr, head.x, head.y);
    cairo_rotate(cr, -0.38);
    cairo_scale(cr, 7, 5.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    grey(cr, level);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 32.8, 46);
  cairo_line_to(cr, 32.8, 23);
  cairo_move_to(cr, 51.8, 42);
  cairo_line_to(cr, 51.8, 19);
  grey(cr, level);
  cairo_set_line_width(cr, 3.6);
  cairo_stroke(cr);
  cairo_move_to(cr, 31, 20.5);
  cairo_line_to(cr, 53.6, 15.5);
  cairo_line_to(cr, 53.6, 23);
  cairo_line_to(cr, 31, 28);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void speaker_icon(cairo_t* cr, double level) {
  rounded_polygon(cr, {{17, 30}, {25, 30}, {36, 20}, {36, 52}, {25, 42}, {17, 42}}, 2);
  grey(cr, level);
  cairo_fill(cr);
  for (double r : {8.5, 15.5}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 37, 36, r, -0.85, 0.85);
  }
  stroke_line(cr, 3.6, level);
}

void phone_icon(cairo_t* cr, double level) {
  rounded_rect(cr, 27, 19, 18, 34, 4);
  cairo_set_line_width(cr, 3.6);
  grey(cr, level);
  cairo_stroke(cr);
  cairo_move_to(cr, 33, 24);
  cairo_line_to(cr, 39, 24);
  stroke_line(cr, 2.5, level);
  cairo_arc(cr, 36, 47.5, 2, 0, 2 * kPi);
  grey(cr, level);
  cairo_fill(cr);
  // Shaking marks on both sides.
  for (double r : {14.5, 20.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 36, 36, r, -0.42, 0.42);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 36, 36, r, kPi - 0.42, kPi + 0.42);
  }
  stroke_line(cr, 3, level);
}

void eye_icon(cairo_t* cr, double level) {
  // An eye over the three marker shapes of the blocks.
  cairo_move_to(cr, 15, 30);
  cairo_curve_to(cr, 25, 16, 47, 16, 57, 30);
  cairo_curve_to(cr, 47, 44, 25, 44, 15, 30);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  stroke_line(cr, 3.4, level);
  cairo_arc(cr, 36, 30, 6.5, 0, 2 * kPi);
  grey(cr, level);
  cairo_fill(cr);
  rounded_polygon(cr, regular_polygon(24, 51, 5.6, 3, 90), 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 36, 50, 4.4, 0, 2 * kPi);
  rounded_rect(cr, 44, 46, 8.5, 8.5, 1);
  grey(cr, level);
  cairo_fill(cr);
}

void paint_button_music(cairo_t* cr, const Frame& f) { small_control(cr, f.index == 1, note_icon); }
void paint_button_sound(cairo_t* cr, const Frame& f) { small_control(cr, f.index == 1, speaker_icon); }
void paint_button_vibration(cairo_t* cr, const Frame& f) { small_control(cr, f.index == 1, phone_icon); }
void paint_button_colourblind(cairo_t* cr, const Frame& f) { small_control(cr, f.index == 1, eye_icon); }

void paint_button_rate(cairo_t* cr, const Frame&) {
  small_control(cr, true, [](cairo_t* k, double level) {
    const std::vector<Point> star = star_points(36, 37.5, 20, 8.6, 5, 90);
    rounded_polygon(k, star, 2);
    linear_grey(k, 0, 17, 0, 56, {{0, level, 1}, {1, level * 0.78, 1}});
    cairo_fill(k);
  });
}

void paint_button_quit(cairo_t* cr, const Frame&) {
  small_control(cr, true, [](cairo_t* k, double level) {
    // The power mark: an open ring and a bar through its gap.
    cairo_new_sub_path(k);
    cairo_arc(k, 36, 38, 14, -kPi / 2 + 0.72, 1.5 * kPi - 0.72);
    stroke_line(k, 4.5, level);
    cairo_move_to(k, 36, 19.5);
    cairo_line_to(k, 36, 36);
    stroke_line(k, 4.5, level);
  });
}

void paint_button_comfort(cairo_t* cr, const Frame&) {
  small_control(cr, true, [](cairo_t* k, double level) {
    // Three sliders, their knobs at different settings: the comfort page.
    const double knobs[] = {30, 44, 26};
    for (int i = 0; i < 3; ++i) {
      const double y = 25 + 11 * i;
      cairo_move_to(k, 19, y);
      cairo_line_to(k, 53, y);
      stroke_line(k, 3.2, level);
      cairo_arc(k, knobs[i], y, 4.6, 0, 2 * kPi);
      grey(k, level);
      cairo_fill(k);
    }
  });
}

// ---- a row of the comfort page (880 x 136, drawn at 1, rainbow tint) -------------------

void paint_comfort_row(cairo_t* cr, const Frame& f) {
  // A dark plate that sets the row's words off from the sky (black stays
  // black under the tint), inside a thin frame of light.
  rounded_rect(cr, 6, 6, f.width - 12, f.height - 12, 40);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 4);
  grey(cr, 1.0, 0.55);
  cairo_stroke(cr);
}

// ---- pause button (128 x 128, 2 frames, drawn at 1, rainbow tint) ---------------------
//
// The catalogue puts its origin below the image, so the button stands above
// the point where the layout places it and keeps clear of the red shoot
// button underneath.

void paint_button_pause(cairo_t* cr, const Frame& f) {
  constexpr double c = 64;
  Glow g;
  g.sigma = 3.5;
  g.bloom_sigma = 8;
  g.bloom_strength = 0.55;
  cairo_arc(cr, c, c, 48, 0, 2 * kPi);
  radial_grey(cr, c, c, 16, 48, {{0, 1, 0.03}, {1, 1, 0.18}});
  cairo_fill(cr);
  glow(cr, g, [&](cairo_t* k) {
    cairo_arc(k, c, c, 49, 0, 2 * kPi);
    stroke_line(k, style::kLine, 1.0);
  });
  glow(cr, g, [&](cairo_t* k) {
    if (f.index == 0) {  // running: the pause bars
      rounded_rect(k, 44, 40, 14, 48, 4);
      rounded_rect(k, 70, 40, 14, 48, 4);
    } else {  // paused: the play triangle
      rounded_polygon(k, {{50, 38}, {50, 90}, {93, 64}}, 5);
    }
    linear_grey(k, 0, 38, 0, 90, {{0, 1.0, 1}, {1, 0.82, 1}});
    cairo_fill(k);
  });
}

const Art kArt[] = {
    {cl::spr_title, paint_title},
    {cl::spr_title2, paint_title2},
    {cl::spr_synthwave_sun, paint_sun},
    {cl::spr_title_scr, paint_title_scr},
    {cl::spr_button_start, paint_button_start},
    {cl::spr_button_music, paint_button_music},
    {cl::spr_button_sound, paint_button_sound},
    {cl::spr_button_vibration, paint_button_vibration},
    {cl::spr_button_colourblind, paint_button_colourblind},
    {cl::spr_button_rate, paint_button_rate},
    {cl::spr_button_quit, paint_button_quit},
    {cl::spr_button_pause, paint_button_pause},
    {cl::spr_button_comfort, paint_button_comfort},
    {cl::spr_comfort_row, paint_comfort_row},
};

}  // namespace

std::span<const Art> menu_art() { return kArt; }

}  // namespace artgen
