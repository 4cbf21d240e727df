#pragma once
// The three lanes of play, one row each: what a colour is called by the
// blocks, the shoot buttons, the keys, the pads, the colour-blind markers and
// the bot. Everything that tells the colours apart reads it from here.
#include <array>
#include <cstddef>

#include "core/kinds.hpp"
#include "engine/colour.hpp"
#include "engine/input.hpp"

namespace cl {

struct Lane {
  Colour colour;
  int frame;     // of the colour in the block images and the markers (spr_colbl_assist)
  Kind button;   // its shoot button
  int slot;      // where the button stands: -1 left of the lane, 0 on it, 1 right of it
  int key;       // the letter key that fires it
  int arrow;     // the arrow key that fires it; the pad buttons send this one
  int pad_face;  // the face button of a pad that stands for it
  int pad_dpad;  // the D-pad button that stands for it
};

// Left to right.
inline constexpr std::array<Lane, 3> kLanes = {{
    {c_green, 1, Kind::button_shoot_1, -1, key::a, key::left, pad::x, pad::dpleft},
    {c_red, 0, Kind::button_shoot_2, 0, key::s, key::down, pad::a, pad::dpdown},
    {c_blue, 2, Kind::button_shoot_3, 1, key::d, key::right, pad::b, pad::dpright},
}};

// The play colours in frame order (red, green, blue): the order a block's
// colour is drawn from.
inline constexpr std::array<Colour, 3> kPlayColours = [] {
  std::array<Colour, 3> by_frame{};
  for (const Lane& l : kLanes) by_frame[std::size_t(l.frame)] = l.colour;
  return by_frame;
}();

// The lane of a play colour, of a shoot button's kind, of a pad button (its
// face or D-pad button); nullptr for anything else.
constexpr const Lane* lane_of_colour(Colour c) {
  for (const Lane& l : kLanes)
    if (l.colour == c) return &l;
  return nullptr;
}
constexpr const Lane* lane_of_button(Kind k) {
  for (const Lane& l : kLanes)
    if (l.button == k) return &l;
  return nullptr;
}
// Whether a kind is a lane's shoot button. (Asked without a pointer, so that
// a compile-time check can use it: GCC with AddressSanitizer does not fold a
// comparison of an element's address with nullptr.)
constexpr bool is_lane_button(Kind k) {
  for (std::size_t i = 0; i < kLanes.size(); ++i)
    if (kLanes[i].button == k) return true;
  return false;
}
constexpr const Lane* lane_of_pad(int button) {
  for (const Lane& l : kLanes)
    if (l.pad_face == button || l.pad_dpad == button) return &l;
  return nullptr;
}

// Frame of a play colour in the block images and markers (red 0, green 1,
// blue 2); -1 for any other colour.
constexpr int colour_frame(Colour c) {
  const Lane* l = lane_of_colour(c);
  return l ? l->frame : -1;
}

}  // namespace cl
