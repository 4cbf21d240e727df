// artgen: draws every sprite of the catalogue as a PNG strip (frames side by
// side, straight alpha), and lays finished sprites out for review.
//
//   artgen <out_dir>                    draw <out_dir>/<name>.png for every sprite
//   artgen --sheet <out.png> <dir>      contact sheet of the strips in <dir>
//   artgen --preview <out.png> <dir>    a mock play screen at window size
//   artgen --icons <hicolor_dir> [<png>] the application icon at the menus' sizes,
//                                       and the window's icon
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "art.hpp"
#include "paint.hpp"
#include "review.hpp"

namespace artgen {
int make_icons(const std::string& out_dir, const std::string& window_icon);  // icon.cpp
int make_web_icons(const std::string& out_dir);                                // icon.cpp
namespace {

namespace fs = std::filesystem;

// Every sprite of the catalogue, in catalogue order.
constexpr cl::SpriteId kCatalogue[] = {
#define CL_X(name, ...) cl::name,
    CL_SPRITES(CL_X)
#undef CL_X
};

using PainterTable = std::array<Painter, cl::kSpriteCount>;

// Gathers the painters of every family; a sprite painted twice or a
// catalogue sprite with no painter is an error.
PainterTable gather_painters() {
  PainterTable table{};
  const std::span<const Art> families[] = {block_art(), control_art(), playfield_art(), effect_art(),
                                               gameover_art(), menu_art(), store_art(), intro_art(), backdrop_art(),
                                               rim_art()};
  for (std::span<const Art> family : families) {
    for (const Art& art : family) {
      if (art.id == cl::spr_none || art.id >= cl::kSpriteCount || art.paint == nullptr)
        throw std::runtime_error("a drawing function is registered for an unknown sprite");
      if (table[art.id] != nullptr)
        throw std::runtime_error(std::string(cl::sprite_info(art.id).name) + " has two drawing functions");
      table[art.id] = art.paint;
    }
  }
  std::string missing;
  for (cl::SpriteId id : kCatalogue) {
    if (table[id] == nullptr) missing += std::string(missing.empty() ? "" : ", ") + cl::sprite_info(id).name;
  }
  if (!missing.empty())
    throw std::runtime_error("no drawing function for " + missing +
                             " (add one to a family in tools/artgen and list it in that file's art table)");
  return table;
}

void draw_sprite(cl::SpriteId id, Painter paint, const fs::path& out) {
  const cl::SpriteInfo& info = cl::sprite_info(id);
  Canvas strip(info.width * info.frames, info.height);
  for (int i = 0; i < info.frames; ++i) {
    Canvas frame(info.width, info.height);
    const Frame f{i, info.frames, info.width, info.height};
    paint(frame.cr(), f);
    check(frame.cr(), std::string(info.name) + " frame " + std::to_string(i));
    cairo_surface_flush(frame.surface());
    make_ready_for_rim(id, frame.surface(), f);
    cairo_set_source_surface(strip.cr(), frame.surface(), static_cast<double>(i) * info.width, 0);
    cairo_paint(strip.cr());
  }
  check(strip.cr(), info.name);
  cairo_surface_flush(strip.surface());
  write_png(strip.surface(), out / (std::string(info.name) + ".png"));
}

const PainterTable& painters() {
  static const PainterTable table = gather_painters();
  return table;
}

int generate(const fs::path& out_dir) {
  const PainterTable& painters = artgen::painters();
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (ec || !fs::is_directory(out_dir))
    throw std::runtime_error("cannot create the output folder " + out_dir.string() +
                             (ec ? ": " + ec.message() : ": a file of that name is in the way"));
  for (cl::SpriteId id : kCatalogue) draw_sprite(id, painters[id], out_dir);
  std::printf("artgen: drew %zu sprites into %s\n", std::size(kCatalogue), out_dir.c_str());
  return 0;
}

void usage() {
  std::fprintf(stderr,
               "usage: artgen <out_dir>\n"
               "       artgen --sheet <out.png> <sprite_dir>\n"
               "       artgen --preview <out.png> <sprite_dir>\n"
               "       artgen --icons <hicolor_dir> [<window_icon.png>]\n"
               "       artgen --web-icons <dir>\n");
}

}  // namespace

Painter painter_of(cl::SpriteId id) { return id < cl::kSpriteCount ? painters()[id] : nullptr; }

}  // namespace artgen

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return artgen::generate(args[0]);
    if (args.size() == 3 && args[0] == "--sheet") return artgen::make_sheet(args[1], args[2]);
    if (args.size() == 3 && args[0] == "--preview") return artgen::make_preview(args[1], args[2]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "--icons")
      return artgen::make_icons(args[1], args.size() == 3 ? args[2] : std::string());
    if (args.size() == 2 && args[0] == "--web-icons") return artgen::make_web_icons(args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: %s\n", e.what());
    return 1;
  }
  artgen::usage();
  return 2;
}
