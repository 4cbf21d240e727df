#pragma once
// The art of every catalogue sprite, by family. Each family file lists the
// painters it provides; the tool refuses to run when a catalogue sprite has
// none, so a new entry cannot ship without its drawing.
#include <cairo.h>

#include <span>

#include "assets/catalogue.hpp"

namespace artgen {

// The frame being painted: its index in the strip and the strip's layout.
struct Frame {
  int index;
  int count;
  int width;
  int height;
  // Position of this frame in a looping animation, in [0, 1).
  double phase() const { return count > 0 ? static_cast<double>(index) / count : 0.0; }
};

// Paints one frame onto a transparent ARGB32 surface of width x height.
using Painter = void (*)(cairo_t* cr, const Frame& frame);

struct Art {
  cl::SpriteId id;
  Painter paint;
};

std::span<const Art> block_art();      // blocks.cpp: the twelve skins and the body mask
std::span<const Art> control_art();    // controls.cpp: cursor, buttons, markers, life icon
std::span<const Art> playfield_art();  // playfield.cpp: cannon, bullet, side strip, zones
std::span<const Art> effect_art();     // effects.cpp: explosion, debris
std::span<const Art> gameover_art();   // gameover.cpp: the glintra gem, the video icon
std::span<const Art> menu_art();       // menu.cpp: title, tagline, sun, light bar, menu controls
std::span<const Art> store_art();      // store.cpp: arrows, close, buy area, the random mode
std::span<const Art> intro_art();      // intro.cpp: the studio splash and logo
std::span<const Art> backdrop_art();   // backdrop.cpp: the screen overlay and the background layers
std::span<const Art> rim_art();        // rims.cpp: the rims over the images drawn in the rainbow colour

// The painter of a sprite (main.cpp); null when it has none.
Painter painter_of(cl::SpriteId id);
// A painted frame of a sprite that has a rim, made ready for it (rims.cpp);
// any other sprite's is left as it is.
void make_ready_for_rim(cl::SpriteId sprite, cairo_surface_t* painted, const Frame& f);

}  // namespace artgen
