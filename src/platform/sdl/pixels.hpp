#pragma once
// Pixel work on RGBA images in memory, with no SDL anywhere: the halved
// copies, colour bled into transparent edges, resizing to a drawn size,
// mirroring, and the soft disc circles are drawn with.
#include <cstdint>
#include <vector>

namespace cl {

// An image of w x h pixels, four bytes each (red, green, blue, alpha;
// straight alpha), row after row with nothing between rows.
struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
};

// An opacity (0 to 1) as a byte: below 0 and NaN are 0, 1 and above 255.
std::uint8_t alpha8(double a);

// Half the size, rounded up (never below 1 x 1): each pixel averages a 2 x 2
// block, colours weighted by their opacity, so transparent pixels do not
// darken the edges. Past an odd edge the last row or column counts again.
Pixels halve(const Pixels& src);

// Transparent pixels take the average colour of their visible neighbours (of
// eight), so that filtering at the edges of an image does not pull in black.
// Their alpha stays 0.
void bleed_edges(Pixels& px);

// The memory a resize works in, kept from one resize to the next where many
// follow each other (every sprite as the game starts): the later ones then
// take no fresh memory, which the system would first have to clear.
struct ResizeScratch {
  std::vector<float> premultiplied, across;
};

// Resized to w x h: each axis averaged over the area a pixel covers where it
// shrinks, interpolated where it grows; transparent pixels add no colour.
Pixels resize(const Pixels& src, int w, int h, ResizeScratch* scratch = nullptr);

// The side a texture holds of a picture's side of n pixels kept at `res` of
// its size (1: all of it): rounded up, at least 1, at most n.
int held_side(int n, double res);

// Mirrored left to right and/or top to bottom, in place.
void mirror(Pixels& px, bool horizontal, bool vertical);

// A white n x n square holding a disc whose soft edge lies one pixel inside
// the square's edge.
Pixels disc(int n);

// The outline of an image: white, each pixel as opaque as the most opaque
// pixel of the image within `radius` of it (with a soft edge a pixel wide),
// the image grown by `pad` = ceil(radius) on every side to hold it.
Pixels grown(const Pixels& src, double radius, int& pad);

// Which sides of a texture held at res_x, res_y of its picture's size (1:
// all of it) are too coarse for a drawing at scale xs, ys (negative
// mirrors) on a target of `scale` pixels per room pixel. A hair over (the
// splash at 1.01) shows nothing a screen could tell.
struct SharperAxes {
  bool x = false, y = false;
};
SharperAxes sharper_axes(double res_x, double res_y, double xs, double ys, double scale);

// Texture pixels per picture pixel, across and down.
struct TextureRes {
  double x = 0, y = 0;
};
// What a texture held at `held` is read again at once a drawing at xs, ys
// wants `more` of it, where `display` is the largest display's scale (room
// to screen pixels): full size along the axes wanted. The `first` time, the
// other axis keeps only what the drawing shows of it on that display (at
// least 1/64) where that is less than it holds; later it keeps what it has,
// so a sprite is read again twice at most.
TextureRes sharper_res(TextureRes held, bool first, double display, double xs, double ys, SharperAxes more);

}  // namespace cl
