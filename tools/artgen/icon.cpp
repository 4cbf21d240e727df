// The application icon at the sizes desktop menus ask for: the lane on a
// night-violet tile with a red, a green and a blue block falling down it.
// For the browser game's web app, the same at the sizes a phone's home
// screen asks for, and a maskable version: the tile's colours to every
// edge, the lane within the middle circle the phone's mask always keeps.
#include <cstdio>
#include <filesystem>
#include <string>

#include "paint.hpp"

namespace artgen {

namespace {

constexpr int kWindowIconSize = 64;

// The mask of a maskable icon may cut anything outside the circle of 40 %
// of its size around the middle; the lane and its blocks reach 119 of the
// 128 units from the middle, so they are drawn at 0.8 there.
constexpr double kMaskableScale = 0.8;

enum class Tile { rounded, full_bleed };

void draw_icon(int size, const std::filesystem::path& path, Tile tile_shape = Tile::rounded) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  const double s = size / 256.0;
  cairo_scale(cr, s, s);

  double top = 8, bottom = 248;
  if (tile_shape == Tile::rounded) {
    rounded_rect(cr, 8, 8, 240, 240, 44);
  } else {
    cairo_rectangle(cr, 0, 0, 256, 256);
    top = 0;
    bottom = 256;
  }
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.16, 0.05, 0.30);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.05, 0.02, 0.12);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);
  if (tile_shape == Tile::full_bleed) {
    cairo_translate(cr, 128, 128);
    cairo_scale(cr, kMaskableScale, kMaskableScale);
    cairo_translate(cr, -128, -128);
  }

  // The lane's edges.
  cairo_set_source_rgba(cr, kViolet.r, kViolet.g, kViolet.b, 0.9);
  cairo_set_line_width(cr, 8);
  for (double x : {70.0, 186.0}) {
    cairo_move_to(cr, x, 30);
    cairo_line_to(cr, x, 226);
  }
  cairo_stroke(cr);

  struct Block {
    double y;
    Rgb colour;
  };
  const Block blocks[] = {{40, {1.0, 0.16, 0.25}}, {104, {0.15, 0.95, 0.35}}, {168, {0.2, 0.55, 1.0}}};
  Glow g;
  g.sigma = 6;
  g.bloom_sigma = 14;
  for (const Block& b : blocks) {
    glow(cr, g, [&](cairo_t* c) {
      rounded_rect(c, 86, b.y, 84, 52, 12);
      cairo_set_source_rgb(c, b.colour.r, b.colour.g, b.colour.b);
      cairo_fill(c);
    });
  }
  check(cr, "icon");
  write_png(canvas.surface(), path);
}

}  // namespace

int make_icons(const std::string& out_dir, const std::string& window_icon) {
  // hicolor's layout: <size>x<size>/apps/chromalane.png
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(out_dir) / dim / "apps";
    std::filesystem::create_directories(dir);
    draw_icon(size, dir / "chromalane.png");
  }
  std::printf("artgen: drew the icon into %s\n", out_dir.c_str());
  // The window's own icon, which the game gives its window (title bars,
  // task bars, Alt+Tab); 64 pixels, which window managers scale down well.
  if (!window_icon.empty()) {
    const std::filesystem::path path(window_icon);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    draw_icon(kWindowIconSize, path);
    std::printf("artgen: drew the window icon as %s\n", window_icon.c_str());
  }
  return 0;
}

int make_web_icons(const std::string& out_dir) {
  // The names packaging/web/manifest.webmanifest and index.html give them.
  std::filesystem::create_directories(out_dir);
  const std::filesystem::path dir(out_dir);
  for (int size : {192, 512}) {
    draw_icon(size, dir / ("icon-" + std::to_string(size) + ".png"));
    draw_icon(size, dir / ("icon-maskable-" + std::to_string(size) + ".png"), Tile::full_bleed);
  }
  // A phone's home screen that takes no manifest rounds this one itself.
  draw_icon(180, dir / "apple-touch-icon.png", Tile::full_bleed);
  std::printf("artgen: drew the web app's icons into %s\n", out_dir.c_str());
  return 0;
}

}  // namespace artgen
