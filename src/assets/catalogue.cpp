/*
 * Expands the header's lists into constant tables in the order that numbered the enums, so an id
 * is a direct index into its table. Lookups by id fall back to entry 0 when out of range; the rim
 * lookups scan one short pair list, from either side.
 */
#include "assets/catalogue.hpp"

#include <array>

namespace cl {
namespace {

// Built in a lambda because the round flags are set by id after the rows are filled; row 0 stands
// for spr_none.
constexpr auto kSprites = [] {
  std::array<SpriteInfo, kSpriteCount> a{{
      {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, false},
#define CL_X(name, w, h, n, xo, yo, ml, mt, mr, mb, fps) {#name, w, h, n, xo, yo, ml, mt, mr, mb, fps, false},
      CL_SPRITES(CL_X)
#undef CL_X
  }};
#define CL_X(name) a[name].round_mask = true;
  CL_ROUND_MASKS(CL_X)
#undef CL_X
  return a;
}();

constexpr FontInfo kFonts[] = {
#define CL_X(name, file, size) {#name, file, size},
    CL_FONTS(CL_X)
#undef CL_X
};

constexpr SoundInfo kSounds[] = {
    {"", 0, 0.0, false},
#define CL_X(name, group, seconds, streamed) {#name, group, seconds, streamed},
    CL_SOUNDS(CL_X)
#undef CL_X
};

struct Rim {
  SpriteId sprite, rim;
  double drawn_scale;
};
constexpr Rim kRims[] = {
#define CL_X(sprite, rim, scale) {sprite, rim, scale},
    CL_RIMS(CL_X)
#undef CL_X
};

// A rim lies over its sprite pixel for pixel.
constexpr bool rims_fit() {
  for (const Rim& r : kRims) {
    const SpriteInfo &s = kSprites[r.sprite], &m = kSprites[r.rim];
    // Written as !(x > 0) so that a NaN scale is refused too.
    if (s.width != m.width || s.height != m.height || s.frames != m.frames || s.xorigin != m.xorigin ||
        s.yorigin != m.yorigin || !(r.drawn_scale > 0))
      return false;
  }
  return true;
}
static_assert(rims_fit(), "a rim must have its sprite's size, frames and origin");

// The arrays take their size from their rows, so a row without an id, or the reverse, stops the
// build.
static_assert(sizeof(kFonts) / sizeof(kFonts[0]) == kFontCount);
static_assert(sizeof(kSounds) / sizeof(kSounds[0]) == kSoundCount);

}  // namespace

const SpriteInfo& sprite_info(SpriteId id) { return kSprites[id < kSpriteCount ? id : 0]; }
SpriteId rim_of(SpriteId id) {
  for (const Rim& r : kRims)
    if (r.sprite == id) return r.rim;
  return spr_none;
}

RimSource rim_source(SpriteId rim) {
  for (const Rim& r : kRims)
    if (r.rim == rim) return {r.sprite, r.drawn_scale};
  return {spr_none, 0};
}

// Fonts have no blank row: an id out of range gets fnt_menu.
const FontInfo& font_info(FontId id) { return kFonts[id < kFontCount ? id : 0]; }
const SoundInfo& sound_info(SoundId id) { return kSounds[id < kSoundCount ? id : 0]; }

}  // namespace cl
