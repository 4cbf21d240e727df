// The lane table: every lane tells itself apart from the others by each of
// its properties, and the look-ups find a lane by any of them.
#include <gtest/gtest.h>

#include <set>

#include "gameplay/lanes.hpp"

namespace cl::test {
namespace {

TEST(Lanes, NoTwoLanesShareAColourFrameButtonSlotKeyOrPadButton) {
  std::set<Colour> colours;
  std::set<int> frames, slots, keys, pads;
  std::set<Kind> buttons;
  for (const Lane& l : kLanes) {
    colours.insert(l.colour);
    frames.insert(l.frame);
    buttons.insert(l.button);
    slots.insert(l.slot);
    keys.insert(l.key);
    keys.insert(l.arrow);
    pads.insert(l.pad_face);
    pads.insert(l.pad_dpad);
  }
  const std::size_t n = kLanes.size();
  EXPECT_EQ(colours.size(), n);
  EXPECT_EQ(buttons.size(), n);
  EXPECT_EQ(keys.size(), 2 * n);
  EXPECT_EQ(pads.size(), 2 * n);
  // The frames index the images' frames, the slots stand in a row from the
  // left: both run without a gap.
  EXPECT_EQ(frames, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(slots, (std::set<int>{-1, 0, 1}));
  for (std::size_t i = 1; i < n; ++i) EXPECT_LT(kLanes[i - 1].slot, kLanes[i].slot);
}

TEST(Lanes, ThePlayColoursGoInFrameOrder) {
  EXPECT_EQ(kPlayColours, (std::array<Colour, 3>{c_red, c_green, c_blue}));
  for (std::size_t f = 0; f < kPlayColours.size(); ++f) EXPECT_EQ(colour_frame(kPlayColours[f]), int(f));
  EXPECT_EQ(colour_frame(c_white), -1);
  EXPECT_EQ(colour_frame(c_black), -1);
}

TEST(Lanes, EachLaneIsFoundByItsColourButtonAndPadButtons) {
  for (const Lane& l : kLanes) {
    EXPECT_EQ(lane_of_colour(l.colour), &l);
    EXPECT_EQ(lane_of_button(l.button), &l);
    EXPECT_EQ(lane_of_pad(l.pad_face), &l);
    EXPECT_EQ(lane_of_pad(l.pad_dpad), &l);
  }
  EXPECT_EQ(lane_of_colour(c_white), nullptr);
  EXPECT_EQ(lane_of_button(Kind::bullet), nullptr);
  for (int b : {int(pad::y), int(pad::start), int(pad::back), int(pad::dpup), -1, int(pad::count)})
    EXPECT_EQ(lane_of_pad(b), nullptr) << pad::name(b);
}

}  // namespace
}  // namespace cl::test
