#pragma once
// Drawing in the rainbow colour so that it reads at every hue. At the blue end
// of the cycle the colour stands at little more than 2 : 1 on the night
// ground; there a light halo (eight faint copies around the shape) lifts the
// shape's outline off the ground. At the bright hues no halo is drawn.
#include <string>

#include "platform/runtime/draw_list.hpp"

namespace cl {

inline constexpr Colour kHaloColour = rgb(235, 228, 255);  // a cool white
inline constexpr Colour kNightGround = rgb(13, 2, 33);    // the room's ground
inline constexpr double kHaloCopyAlpha = 0.3;            // each copy, at full need
inline constexpr double kSpriteHaloRadius = 3;           // room pixels
inline constexpr double kTextHaloRadius = 2.5;           // font pixels, times the scale

// WCAG contrast ratio of two colours (1 to 21).
double contrast_ratio(Colour a, Colour b);
// How much halo a shape drawn in c needs on the night ground: 0 from a
// contrast of 3.5 : 1 up, rising to 1 at 2.5 : 1 and below.
double halo_need(Colour c);

// As DrawList::sprite and DrawList::text, with the halo under the shape when
// its colour needs one.
void legible_sprite(DrawList& out, SpriteId s, double frame, double x, double y, double xscale, double yscale,
                    double angle, Colour c, double alpha);
void legible_text(DrawList& out, FontId f, const std::string& s, double x, double y, Colour c, double alpha,
                  double xscale = 1, double yscale = 1, double angle = 0, HAlign h = HAlign::centre,
                  VAlign v = VAlign::middle, double line_sep = -1, double wrap = -1);

}  // namespace cl
