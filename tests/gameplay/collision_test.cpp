// Sizes of the block mask, the bullet box and the kill zone: a bullet always
// meets a block in the lane before the block reaches the bottom, and a fresh
// bullet is never inside the kill zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

class Lane : public ::testing::Test {
 protected:
  void SetUp() override {
    start_game(h);
    spawner(h)->tt_bl = 0;  // the spawner stays quiet
    spawner(h)->next_wave = 1;
    spawner(h)->set_timer(1, 1e9);
    for (Enemy* e : blocks(h)) e->destroy();
    h.tick();
    zone = h.w().first<Destroyer>();
    ASSERT_NE(zone, nullptr);
  }

  enum class End { bullet, bottom, neither };

  // A red block at y falling at v, and the red key pressed before the next
  // frame: who takes the block?
  End shoot(double y, double v, double angle = 0, double xscale = 1, double yscale = 1) {
    Enemy& e = h.w().create<Enemy>(0, 0, 0);
    e.tint = c_red;
    e.frame = 0;
    e.x = W / 2;
    e.y = y;
    e.vspd = v;
    e.angle = angle;
    e.xscale = xscale;
    e.yscale = yscale;
    const Handle block = e.handle();
    const double score = h.s().gamescore, lives = h.s().lives;
    h.in().key_down(key::s);
    h.in().key_up(key::s);
    for (int f = 0; f < 400 && h.w().get(block); ++f) h.tick();
    End end = End::neither;
    if (h.s().gamescore > score) end = End::bullet;
    else if (h.s().lives < lives) end = End::bottom;
    h.s().lives = 3;
    h.w().destroy_all(id(Kind::bullet));
    h.w().destroy_all(id(Kind::enemy));
    h.tick();
    return end;
  }

  Harness h;
  Destroyer* zone = nullptr;
};

TEST_F(Lane, ABulletLeavingTheBottomHasClearedTheKillZoneAfterItsFirstMove) {
  h.in().key_down(key::s);
  h.in().key_up(key::s);
  h.tick();
  const Bullet* b = h.w().first<Bullet>();
  ASSERT_NE(b, nullptr);
  EXPECT_DOUBLE_EQ(b->y, H - Bullet::kSpeed);
  EXPECT_FALSE(h.w().overlap(*b, *zone));
  // Nothing in the lane: the spawner above the top edge stops it.
  const Handle bh = b->handle();
  int frames = 1;
  while (h.w().get(bh)) {
    ASSERT_LT(frames, 200) << "the bullet was not stopped by the spawner";
    h.tick();
    ++frames;
  }
  EXPECT_LT(frames, 30);
}

TEST_F(Lane, TheKillZoneSpansTheRoomBelowTheButtons) {
  const Box box = h.w().bounding_box(*zone);
  EXPECT_DOUBLE_EQ(box.top, Destroyer::kTop);
  EXPECT_LE(box.left, 0);
  EXPECT_GE(box.right, W);
  EXPECT_GE(box.bottom - box.top, 30 * 2);  // no block at 30 a frame steps over it
  EXPECT_GT(box.top, H - 300 + 1.5 * 192 / 2);  // under the shoot buttons' hit areas
}

// Every speed from 10 to 30 and every offset of the block modulo the closing
// speed: the bullet gets it on the way up.
TEST_F(Lane, EverySpeedAndPhaseMeetsInTheLane) {
  for (double v = 10; v <= 30; v += 0.5) {
    const double closing = Bullet::kSpeed + v;
    for (double phase = 0; phase < closing; phase += 1) {
      ASSERT_EQ(shoot(300 + phase, v), End::bullet) << "speed " << v << ", phase " << phase;
    }
  }
}

// The same when the shot comes late: the block's bottom edge anywhere from
// 300 pixels above the kill zone down to its top edge.
TEST_F(Lane, ALateShotStillBeatsTheKillZone) {
  for (double v = 10; v <= 30; v += 0.5) {
    for (double gap = 0; gap <= 300; gap += 1) {
      const double y = Destroyer::kTop - 80 - gap;  // the block mask reaches 80 below its centre
      ASSERT_EQ(shoot(y, v), End::bullet) << "speed " << v << ", gap " << gap;
    }
  }
}

// Turned, flipped or squeezed blocks (the tricks of later waves) in the lane.
TEST_F(Lane, TurnedFlippedAndNarrowBlocksAreMetToo) {
  struct Pose {
    double angle, xscale, yscale;
  };
  const Pose poses[] = {{0, 1, -1}, {22.5, 1, 1}, {45, 1, 1}, {90, 1, 1}, {135, 1, -1},
                        {0, 0.05, 1}, {30, 0.2, 1}, {0, 1.05, 1}};
  for (const Pose& p : poses) {
    for (double v = 10; v <= 30; v += 2.5) {
      const double closing = Bullet::kSpeed + v;
      for (double phase = 0; phase < closing; phase += 3) {
        ASSERT_EQ(shoot(300 + phase, v, p.angle, p.xscale, p.yscale), End::bullet)
            << "angle " << p.angle << ", xscale " << p.xscale << ", yscale " << p.yscale
            << ", speed " << v << ", phase " << phase;
      }
    }
  }
}

TEST_F(Lane, AnUnshotBlockReachesTheKillZone) {
  for (double v : {10.0, 17.3, 30.0}) {
    Enemy& e = h.w().create<Enemy>(0, 0, 0);
    e.x = W / 2;
    e.y = 1000;
    e.vspd = v;
    const double lives = h.s().lives;
    const int n = h.run_until([&] { return h.s().lives < lives; }, 200);
    ASSERT_GT(n, 0) << "speed " << v;
    h.s().lives = 3;
  }
}

}  // namespace
}  // namespace cl::test
