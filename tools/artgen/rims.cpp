// The images drawn in the rainbow colour and their rims (the catalogue's
// CL_RIMS). A rim is the image's crisp shapes grown by cl::rim_width() room
// pixels at the scale the game draws the image at, white; the game tints it dark or
// light, whichever sets the colour of the moment off, and draws the image
// over it. Within that reach the image keeps its shapes only: their glow,
// and the dark plate or face they stand on, give way to the rim, so that what
// touches the shapes is the rim; beyond it the glow shows as painted.
#include <stdexcept>
#include <string>

#include "art.hpp"
#include "paint.hpp"

namespace artgen {
namespace {

// Pixels lit at least this much (a premultiplied grey) are the image's
// shapes; the dark plates, faces and faint fills under them are not.
constexpr double kShapeLight = 0.2;
// The drawing the rim is worked out on, in pixels of the image's.
constexpr int kFine = 4;

RimParts parts_of(cl::SpriteId sprite, double drawn_scale, const Frame& f) {
  const Painter paint = painter_of(sprite);
  if (paint == nullptr) throw std::runtime_error(std::string(cl::sprite_info(sprite).name) + " has no drawing");
  Canvas crisp(f.width * kFine, f.height * kFine);
  cairo_scale(crisp.cr(), kFine, kFine);
  {
    CrispOnly only;
    paint(crisp.cr(), f);
  }
  check(crisp.cr(), std::string(cl::sprite_info(sprite).name) + " for its rim");
  return rim_parts(crisp.surface(), kFine, f.width, f.height, cl::rim_width(drawn_scale) / drawn_scale, kShapeLight);
}

void paint_rim_of(cl::SpriteId rim, cairo_t* cr, const Frame& f) {
  const cl::RimSource source = cl::rim_source(rim);
  if (source.sprite == cl::spr_none) throw std::runtime_error(std::string(cl::sprite_info(rim).name) + " is the rim of nothing");
  paint_rim(parts_of(source.sprite, source.drawn_scale, f), cairo_get_target(cr));
}

template <cl::SpriteId R>
void paint_rim(cairo_t* cr, const Frame& f) {
  paint_rim_of(R, cr, f);
}

const Art kArt[] = {
#define CL_X(sprite, rim, scale) {cl::rim, paint_rim<cl::rim>},
    CL_RIMS(CL_X)
#undef CL_X
};

}  // namespace

std::span<const Art> rim_art() { return kArt; }

void make_ready_for_rim(cl::SpriteId sprite, cairo_surface_t* painted, const Frame& f) {
  const cl::SpriteId rim = cl::rim_of(sprite);
  if (rim == cl::spr_none) return;
  clear_for_rim(parts_of(sprite, cl::rim_source(rim).drawn_scale, f), painted);
}

}  // namespace artgen
