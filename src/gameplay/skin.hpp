#pragma once
// The look of the blocks: the play colours, the `skin` routine that dresses a
// block, a shoot button or a debris piece in the chosen block image, and the
// `colourblind` routine that draws the shape markers.
#include "core/game.hpp"

namespace cl {

// The three play colours, in the frame order of the block images and markers.
inline constexpr Colour kPlayColours[3] = {c_red, c_green, c_blue};

// Frame of a play colour in the block images and markers (red 0, green 1,
// blue 2); -1 for any other colour.
int colour_frame(Colour c);

// The block image of skin n (1 to 12); the first image for any other n.
SpriteId skin_image(int n);

// Sets the caller's image from the chosen skin and the ownership flags:
// skin k (1..12) when owned; a fresh random one of the twelve for an owned
// skin 13; otherwise the first image.
void skin(Instance& caller);

// When the colour-blind setting is on, draws the marker of every block (at the
// block) and of every shoot button (under the button). Every call draws all of
// them, whoever calls it.
void colourblind(Game& g, DrawList& out);

}  // namespace cl
