// The application icon at the sizes desktop menus ask for: the lane on a
// night-violet tile with a red, a green and a blue block falling down it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "paint.hpp"

namespace artgen {

namespace {

constexpr int kWindowIconSize = 64;

void draw_icon(int size, const std::filesystem::path& path) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.cr();
  const double s = size / 256.0;
  cairo_scale(cr, s, s);

  rounded_rect(cr, 8, 8, 240, 240, 44);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 8, 0, 248);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.16, 0.05, 0.30);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.05, 0.02, 0.12);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);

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

}  // namespace artgen
