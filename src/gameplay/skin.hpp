#pragma once
// The look of the blocks: the `skin` routine that dresses a block, a shoot
// button or a debris piece in the chosen block image, and the `colourblind`
// routine that draws the shape markers. The play colours and their frames are
// the lanes' (gameplay/lanes.hpp).
#include "core/game.hpp"
#include "gameplay/lanes.hpp"

namespace cl {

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
