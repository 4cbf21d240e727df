/*
 * Turns a directory of finished PNG strips into one of two pictures: a labelled contact sheet or a
 * mock play screen. Both entry points start by loading every strip the catalogue lists, so one
 * strip of the wrong size stops either picture. From there each frame goes through Strip::place,
 * which tints a fresh copy and paints it about the sprite's origin. The sheet takes its colours
 * from tint_of by way of copies_of, while the play screen names its frames, colours and positions
 * by hand. Errors leave as exceptions, so a return value of 0 means the picture was handed to
 * write_png.
 */
#include "review.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/catalogue.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kPlay[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr Rgb kSkyTop{0x0d / 255.0, 0x02 / 255.0, 0x21 / 255.0};
constexpr Rgb kSkyBottom{0x2b / 255.0, 0x0b / 255.0, 0x52 / 255.0};

// Taking off the floor wraps any hue into one turn, so negative values work too. The whole part of
// h picks one of six sectors and x is the channel that ramps within it: 0.83 gives h = 4.98 and x
// = 0.98, hence {0.98, 0, 1}. The default covers sector 5, and also an h that rounds up to exactly
// 6, where x is 0 and the result is red.
Rgb rainbow(double hue) {  // full saturation and value
  const double h = (hue - std::floor(hue)) * 6;
  const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
  switch (static_cast<int>(h)) {
    case 0: return {1, x, 0};
    case 1: return {x, 1, 0};
    case 2: return {0, 1, x};
    case 3: return {0, x, 1};
    case 4: return {x, 0, 1};
    default: return {1, 0, x};
  }
}

// How the game tints an image.
enum class Tint {
  play_frames,  // frame i in play colour i (the blocks)
  play,         // any play colour (bullet, button images, debris)
  rainbow,      // the cycling rainbow colour
  own,          // untinted
};

// A name that matches nothing here falls through to the rainbow, so a new sprite with another tint
// has to be added to a list.
Tint tint_of(std::string_view name) {
  if (name.starts_with("spr_enemy")) return Tint::play_frames;
  // Whole names are compared, not prefixes: spr_button_circle must not match spr_button, as it
  // takes the rainbow colour.
  for (std::string_view n : {"spr_bullet", "spr_button_shoot", "spr_button", "spr_debris"})
    if (name == n) return Tint::play;
  for (std::string_view n :
       {"spr_explosion", "spr_colbl_assist", "spr_cursor", "spr_bodymask", "spr_destroyer",
        "spr_spawner", "spr_synthwave_sun"})
    if (name == n) return Tint::own;
  return Tint::rainbow;
}

// Owns the cairo surface of one strip, with its frames side by side in a single row. Copying is
// deleted because two owners would destroy the same surface.
class Strip {
 public:
  Strip(const fs::path& dir, const cl::SpriteInfo& info) : info_(info) {
    surface_ = read_png(dir / (std::string(info.name) + ".png"));
    const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    if (w != info.width * info.frames || h != info.height) {
      // The destructor does not run when a constructor throws, so the surface is released by hand
      // first.
      cairo_surface_destroy(surface_);
      throw std::runtime_error(std::string(info.name) + ".png is " + std::to_string(w) + "x" + std::to_string(h) +
                               ", the catalogue expects " + std::to_string(info.width * info.frames) + "x" +
                               std::to_string(info.height));
    }
  }
  ~Strip() { cairo_surface_destroy(surface_); }
  Strip(const Strip&) = delete;
  Strip& operator=(const Strip&) = delete;

  const cl::SpriteInfo& info() const { return info_; }

  // One frame multiplied by a colour, as the game's renderer does.
  std::unique_ptr<Canvas> tinted(int frame, const Rgb& tint) const {
    auto c = std::make_unique<Canvas>(info_.width, info_.height);
    // Slides the strip left until the wanted frame starts at 0, and the one-frame canvas clips the
    // rest: frame 3 of a 256 wide sprite is drawn at -768.
    cairo_set_source_surface(c->cr(), surface_, -static_cast<double>(frame) * info_.width, 0);
    cairo_paint(c->cr());
    // Cairo must finish its drawing before the pixels are touched directly, and must be told
    // afterwards that they changed.
    cairo_surface_flush(c->surface());
    unsigned char* px = cairo_image_surface_get_data(c->surface());
    const int stride = cairo_image_surface_get_stride(c->surface());
    for (int y = 0; y < info_.height; ++y) {
      // The stride is in bytes and may exceed the width, so each row's address is worked out from
      // it.
      auto* row = reinterpret_cast<std::uint32_t*>(px + static_cast<size_t>(y) * static_cast<size_t>(stride));
      for (int x = 0; x < info_.width; ++x) {
        const std::uint32_t v = row[x];
        const auto r = static_cast<std::uint32_t>(std::lround(((v >> 16) & 0xff) * tint.r));
        const auto g = static_cast<std::uint32_t>(std::lround(((v >> 8) & 0xff) * tint.g));
        const auto b = static_cast<std::uint32_t>(std::lround((v & 0xff) * tint.b));
        // Alpha stays as it was. The colours are premultiplied, so a tint channel must stay within
        // 0 to 1 or a colour could exceed its alpha and spill into the next channel.
        row[x] = (v & 0xff000000u) | (r << 16) | (g << 8) | b;
      }
    }
    cairo_surface_mark_dirty(c->surface());
    return c;
  }

  // Draws a frame the way the game does: at (x, y) by its origin, scaled,
  // turned counter-clockwise by angle degrees, tinted, at an alpha.
  void place(cairo_t* cr, int frame, double x, double y, double xs, double ys, double angle, const Rgb& tint,
             double alpha) const {
    const std::unique_ptr<Canvas> img = tinted(frame, tint);
    // Cairo applies the last transform to the image first: the origin moves to zero, then come
    // scale, turn and position. The angle is negated because cairo's positive angles turn
    // clockwise with y pointing down. A negative scale mirrors the image about its origin.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angle * std::numbers::pi / 180);
    cairo_scale(cr, xs, ys);
    cairo_translate(cr, -info_.xorigin, -info_.yorigin);
    cairo_set_source_surface(cr, img->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
  }

 private:
  // A reference into the catalogue, not a copy: find() recognises a strip by this address.
  const cl::SpriteInfo& info_;
  cairo_surface_t* surface_ = nullptr;
};

std::vector<std::unique_ptr<Strip>> load_all(const fs::path& dir) {
  std::vector<std::unique_ptr<Strip>> strips;
#define CL_X(name, ...) strips.push_back(std::make_unique<Strip>(dir, cl::sprite_info(cl::name)));
  CL_SPRITES(CL_X)
#undef CL_X
  return strips;
}

const Strip& find(const std::vector<std::unique_ptr<Strip>>& strips, cl::SpriteId id) {
  for (const auto& s : strips)
    if (&s->info() == &cl::sprite_info(id)) return *s;
  throw std::runtime_error(std::string("sprite not loaded: ") + cl::sprite_info(id).name);
}

void sky(cairo_t* cr, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, kSkyTop.r, kSkyTop.g, kSkyTop.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kSkyBottom.r, kSkyBottom.g, kSkyBottom.b);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can go at once.
  cairo_pattern_destroy(p);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
}

// ---- contact sheet ---------------------------------------------------------
struct Copy {
  int frame;
  Rgb tint;
};
struct Cell {
  // Borrowed from the list of loaded strips, which must outlive the cells.
  const Strip* strip;
  std::string label;
  std::vector<Copy> copies;
  double scale;  // 0: as large as fits, at most 1
  double x = 0, y = 0, w = 0, h = 0;
};

constexpr double kSheetW = 1600, kMargin = 20, kGap = 6, kLabelH = 20;

std::vector<Copy> copies_of(const Strip& s) {
  std::vector<Copy> copies;
  const int n = s.info().frames;
  switch (tint_of(s.info().name)) {
    case Tint::play_frames:
      for (int i = 0; i < n; ++i) copies.push_back({i, kPlay[i % 3]});
      break;
    case Tint::play:
      for (int i = 0; i < n; ++i)
        for (const Rgb& c : kPlay) copies.push_back({i, c});
      break;
    case Tint::rainbow:
      // Spreads the frames over half the colour wheel: four frames get hues 0.55, 0.675, 0.8 and
      // 0.925. A single frame is shown a second time at 0.9, so that it too is seen in two
      // colours.
      for (int i = 0; i < n; ++i) copies.push_back({i, rainbow(0.55 + 0.5 * i / std::max(1, n))});
      if (n == 1) copies.push_back({0, rainbow(0.9)});
      break;
    case Tint::own:
      for (int i = 0; i < n; ++i) copies.push_back({i, kWhite});
      break;
  }
  return copies;
}

}  // namespace

int make_sheet(const fs::path& out_png, const fs::path& sprite_dir) {
  const auto strips = load_all(sprite_dir);
  std::vector<Cell> cells;
  for (const auto& s : strips) {
    const cl::SpriteInfo& i = s->info();
    cells.push_back({s.get(), std::string(i.name) + "  " + std::to_string(i.width) + "x" + std::to_string(i.height) +
                                  " x" + std::to_string(i.frames),
                     copies_of(*s), 0.0});
  }
  for (const auto& s : strips)
    if (tint_of(s->info().name) == Tint::play_frames)
      cells.push_back({s.get(), std::string(s->info().name) + " at 50%", copies_of(*s), 0.5});

  // Flow the cells into rows.
  double x = kMargin, y = kMargin, row_h = 0;
  for (Cell& c : cells) {
    const cl::SpriteInfo& i = c.strip->info();
    // Width of all copies at full size, without a gap after the last: three copies of 128 make 3 *
    // 134 - 6 = 396. Sixteen of 256 make 4186, which is scaled by about 0.37 to fit the 1560
    // between the margins.
    const double natural = c.copies.size() * (i.width + kGap) - kGap;
    const double scale = c.scale > 0 ? c.scale : std::min(1.0, (kSheetW - 2 * kMargin) / natural);
    c.scale = scale;
    // Narrow sprites still get 150 pixels, to leave room for the label.
    c.w = std::max(natural * scale, 150.0);
    c.h = i.height * scale + kLabelH;
    // A cell already at the left margin is never wrapped, as that would only leave an empty row
    // above it.
    if (x + c.w > kSheetW - kMargin && x > kMargin) {
      x = kMargin;
      y += row_h + 2 * kGap;
      row_h = 0;
    }
    c.x = x;
    c.y = y;
    x += c.w + 4 * kGap;
    row_h = std::max(row_h, c.h);
  }
  // The height is known only after the layout, so the canvas is made here and the cells are drawn
  // in a second pass.
  const int height = static_cast<int>(y + row_h + kMargin);

  Canvas sheet(static_cast<int>(kSheetW), height);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, kSkyTop.r, kSkyTop.g, kSkyTop.b);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  for (const Cell& c : cells) {
    const cl::SpriteInfo& i = c.strip->info();
    cairo_set_source_rgb(cr, 0.7, 0.65, 0.85);
    cairo_move_to(cr, c.x, c.y + 13);
    cairo_show_text(cr, c.label.c_str());
    double cx = c.x;
    for (const Copy& copy : c.copies) {
      // place() positions the origin, so the scaled origin is added to bring the image's top left
      // corner to cx, just under the label.
      c.strip->place(cr, copy.frame, cx + i.xorigin * c.scale, c.y + kLabelH + i.yorigin * c.scale, c.scale, c.scale,
                     0, copy.tint, 1.0);
      cx += (i.width + kGap) * c.scale;
    }
  }
  check(cr, "contact sheet");
  cairo_surface_flush(sheet.surface());
  write_png(sheet.surface(), out_png);
  std::printf("artgen: sheet of %zu sprites written to %s\n", strips.size(), out_png.c_str());
  return 0;
}

int make_preview(const fs::path& out_png, const fs::path& sprite_dir) {
  const auto strips = load_all(sprite_dir);
  auto S = [&](cl::SpriteId id) -> const Strip& { return find(strips, id); };
  constexpr double W = 1080, H = 1920;
  const Rgb colour = rainbow(0.83);  // the rainbow colour at one moment

  Canvas screen(540, 960);
  cairo_t* cr = screen.cr();
  // From here on coordinates are room pixels, 1080 x 1920.
  cairo_scale(cr, 0.5, 0.5);  // the window shows the room at half size
  sky(cr, W, H);

  // Side strips and their edge lights.
  const Strip& grid = S(cl::spr_grid);
  // For a 256 x 512 strip ys is 3.75 and sw is 64, half the drawn width and so the distance of its
  // centre from the room's edge.
  const double ys = H / grid.info().height, sw = grid.info().width * 0.5 / 2;
  grid.place(cr, 3, sw, H / 2, 0.5, ys, 0, colour, 1.0);
  S(cl::spr_glow).place(cr, 0, sw + sw - 32, H / 2, 2, 10, 0, colour, 1.0);
  // The negative x scale mirrors the strip, so that its bright inner edge faces the lane on this
  // side too.
  grid.place(cr, 3, W - sw, H / 2, -0.5, ys, 0, colour, 1.0);
  S(cl::spr_glow).place(cr, 0, W - sw - sw + 32, H / 2, 2, 10, 0, colour, 1.0);

  // Lives.
  for (int i = -1; i <= 1; ++i) S(cl::spr_live).place(cr, 0, W / 2 + i * 128, H / 15, 0.75, 0.75, 0, colour, 1.0);

  // Falling blocks, swaying in the lane.
  struct Fall {
    cl::SpriteId id;
    // Serves as both the frame number and the index into kPlay.
    int colour;
    double x, y, angle;
  };
  const Fall falls[] = {
      {cl::spr_enemy2, 0, W / 2 - 200, 330, 8},   {cl::spr_enemy9, 1, W / 2 + 150, 560, -12},
      {cl::spr_enemy4, 2, W / 2 - 60, 800, 3},    {cl::spr_enemy10, 0, W / 2 + 230, 1030, 18},
      {cl::spr_enemy11, 1, W / 2 - 230, 1180, -5}, {cl::spr_enemy7, 2, W / 2 + 40, 1380, 0},
  };
  for (const Fall& f : falls) S(f.id).place(cr, f.colour, f.x, f.y, 1, 1, f.angle, kPlay[f.colour], 1.0);

  // A flare where a block just burst, with shards.
  S(cl::spr_explosion).place(cr, 0, W / 2 + 250, 240, 6.5, 6.5, 30, kWhite, 0.55);
  // Positions, sizes and angles come from the index alone, so the shards fall in the same places
  // on every run.
  for (int i = 0; i < 6; ++i)
    S(cl::spr_debris).place(cr, 0, W / 2 + 250 + 90 * std::cos(i), 240 + 80 * std::sin(i * 1.7), 1 + i % 3, 1 + i % 3,
                            i * 50, kPlay[1], 1.0);

  // Bolts climbing the lane with their trail copies.
  for (double by : {1250.0, 1500.0}) {
    const Strip& bolt = S(cl::spr_bullet);
    bolt.place(cr, 0, W / 2, by, 1.35, 1, 0, kPlay[2], 1.0);
    const double trail[] = {0.35, 0.25, 0.15, 0.1};
    // The trail copies lie 1 to 4 pixels below the bolt and are painted over it, each fainter than
    // the last.
    for (int k = 1; k <= 4; ++k) bolt.place(cr, 0, W / 2, by + k, 1.35, 1, 0, kPlay[2], trail[k - 1]);
  }

  // Shoot buttons with their rings and colour-blind markers.
  for (int i = 0; i < 3; ++i) {
    const double bx = 252 + 288 * i, by = 1600;
    S(cl::spr_button_circle).place(cr, 0, bx, by, 1.5, 1.5, 0, colour, 1.0);
    if (i < 2)
      S(cl::spr_enemy1).place(cr, i, bx, by, 0.75, -0.75, 0, kPlay[i], 1.0);
    else
      S(cl::spr_button).place(cr, 0, bx, by, 1.5, 1.5, 0, kPlay[i], 1.0);
    S(cl::spr_colbl_assist).place(cr, i, bx, by + 150, 2, 2, 0, kWhite, 1.0);
  }

  // The cannon just below the bottom edge, and the drawn cursor.
  S(cl::spr_player).place(cr, 2, W / 2, H - 40, 1, 1, 90, colour, 1.0);
  S(cl::spr_cursor).place(cr, 0, 760, 1450, 0.5, 0.5, 0, kWhite, 1.0);

  check(cr, "preview");
  cairo_surface_flush(screen.surface());
  write_png(screen.surface(), out_png);
  std::printf("artgen: preview written to %s\n", out_png.c_str());
  return 0;
}

}  // namespace artgen
