// The screen shake: a random walk of the view for 30 frames, one at a time,
// ending with the view at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/shake.hpp"
#include "support/harness.hpp"

namespace cl {
namespace {

constexpr int kFrames = 30;

TEST(Shake, WalksTheViewFromWhereItWasByAtMostItsPowerPerFrame) {
  test::Harness h;
  h.w().view_x = 40;
  h.w().view_y = -25;
  Shake* s = start_shake(h.g(), 540, 960, 6);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->shake, 1);
  EXPECT_EQ(s->shake_power, 6);
  double px = 40, py = -25, farthest = 0;
  for (int f = 1; f < kFrames; ++f) {
    h.tick();
    const double vx = h.w().view_x, vy = h.w().view_y;
    ASSERT_LE(std::fabs(vx - px), 6) << "frame " << f;
    ASSERT_LE(std::fabs(vy - py), 6) << "frame " << f;
    ASSERT_TRUE(vx != px || vy != py) << "frame " << f << ": the view did not move";
    farthest = std::max({farthest, std::fabs(vx - 40), std::fabs(vy + 25)});
    px = vx;
    py = vy;
  }
  // Offsets add up: a jitter around the resting place would never leave the
  // power's reach.
  EXPECT_GT(farthest, 6);
}

TEST(Shake, KeepsWalkingFromItsOwnPositionWhenTheViewIsPlacedElsewhere) {
  // The camera clamps the view every frame before the shake moves it; the
  // walk must go on from where the shake left it, not from the clamp.
  test::Harness h;
  Shake* s = start_shake(h.g(), 540, 960, 5);
  ASSERT_NE(s, nullptr);
  for (int f = 1; f < kFrames; ++f) {
    const double sx = s->stored_x, sy = s->stored_y;
    h.w().view_x = 0;
    h.w().view_y = 0;
    h.tick();
    ASSERT_LE(std::fabs(h.w().view_x - sx), 5) << "frame " << f;
    ASSERT_LE(std::fabs(h.w().view_y - sy), 5) << "frame " << f;
    ASSERT_EQ(s->stored_x, h.w().view_x);
    ASSERT_EQ(s->stored_y, h.w().view_y);
  }
}

TEST(Shake, EndsAfterThirtyFramesWithTheViewAtRest) {
  test::Harness h;
  h.w().view_x = 12;
  ASSERT_NE(start_shake(h.g(), 540, 960, 7), nullptr);
  h.run(kFrames - 1);
  ASSERT_EQ(h.count(Kind::shake), 1);
  h.tick();
  EXPECT_EQ(h.count(Kind::shake), 0);
  EXPECT_EQ(h.w().view_x, 0);
  EXPECT_EQ(h.w().view_y, 0);
  h.run(5);  // nothing moves the view afterwards
  EXPECT_EQ(h.w().view_x, 0);
  EXPECT_EQ(h.w().view_y, 0);
}

TEST(Shake, ASecondMomentDuringAShakeChangesNothing) {
  test::Harness h;
  Shake* first = start_shake(h.g(), 540, 960, 4);
  ASSERT_NE(first, nullptr);
  h.run(10);
  EXPECT_EQ(start_shake(h.g(), 540, 960, 6), nullptr);
  EXPECT_EQ(h.count(Kind::shake), 1);
  EXPECT_EQ(first->shake_power, 4);
  // Not restarted either: it still ends 30 frames after the first moment.
  h.run(kFrames - 10 - 1);
  ASSERT_EQ(h.count(Kind::shake), 1);
  h.tick();
  EXPECT_EQ(h.count(Kind::shake), 0);
  // Once it is over, the next moment shakes again.
  Shake* next = start_shake(h.g(), 540, 960, 6);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->shake_power, 6);
}

TEST(Shake, FrozenShakeHoldsTheViewAndItsClock) {
  // No controller: it would lift the freeze on the next frame outside pause.
  test::Harness h(Platform::desktop, false);
  Shake* s = start_shake(h.g(), 540, 960, 6);
  ASSERT_NE(s, nullptr);
  h.run(10);
  h.w().freeze(*s);
  const double vx = h.w().view_x, vy = h.w().view_y;
  h.run(100);
  EXPECT_EQ(h.w().view_x, vx);
  EXPECT_EQ(h.w().view_y, vy);
  // A moment during the pause starts nothing: the frozen shake still exists.
  EXPECT_EQ(start_shake(h.g(), 540, 960, 7), nullptr);
  h.w().unfreeze(*s);
  h.run(kFrames - 10 - 1);
  ASSERT_EQ(h.count(Kind::shake), 1);
  EXPECT_EQ(s->shake_power, 6);
  h.tick();
  EXPECT_EQ(h.count(Kind::shake), 0);
  EXPECT_EQ(h.w().view_x, 0);
}

}  // namespace
}  // namespace cl
