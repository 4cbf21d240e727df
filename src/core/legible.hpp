#pragma once
// Drawing in the rainbow colour so that it reads at every hue. The colour is
// the rules' and stays so; what touches the shape is made to stand off it: a
// rim a few pixels wide, dark where the colour is bright and a cool white
// where it is dark (at pure blue the colour stands at 2.4 : 1 on black, so
// nothing dark can lift it). A text's rim is eight copies of it just under
// it; an image's is its rim image (the catalogue's CL_RIMS), a band round its
// crisp shapes laid over it, so that its own glow and the dark plate or face
// its letters stand on give way to the rim right beside them and the glow
// shows beyond. No mix of dark and light would do: a rim half-way between
// stands at the colour's own lightness somewhere on the way, so the rim turns
// from one to the other at once, at the hue where either reads at 4 : 1.
#include <string>

#include "engine/draw_list.hpp"

namespace cl {

inline constexpr Colour kLightRim = rgb(255, 255, 255);
inline constexpr Colour kDarkRim = rgb(0, 0, 0);
inline constexpr Colour kNightGround = rgb(13, 2, 33);  // the room's ground
inline constexpr double kLightRimBelow = 4.5;            // the rim is light under this contrast on the ground
inline constexpr double kTextRimWidth = 3.5;             // font pixels

// WCAG contrast ratio of two colours (1 to 21).
double contrast_ratio(Colour a, Colour b);
// The rim's colour for a shape drawn in c.
Colour rim_colour(Colour c);
// Whether a colour is one a rim is drawn in.
inline bool is_rim_colour(Colour c) { return c == kLightRim || c == kDarkRim; }

// As DrawList::sprite and DrawList::text, with the rim.
void legible_sprite(DrawList& out, SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, Colour c, double alpha);
void legible_text(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                  double xscale = 1, double yscale = 1, double angle = 0, HAlign h = HAlign::centre,
                  VAlign v = VAlign::middle, double line_sep = -1, double wrap = -1);
// A caption the rules draw twice: at (x, y) at `alpha`, then a pixel further
// down and right at a quarter of it, centred on both axes. The rim lies
// round both, under both.
void legible_caption(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                     double xscale, double yscale, double angle, double line_sep = -1, double wrap = -1);

}  // namespace cl
