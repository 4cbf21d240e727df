// Glitter: the spawner's caps and refills, where and how a twinkle is born,
// how long it lives, and that it keeps going in pause.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "effects/glitter.hpp"
#include "engine/real.hpp"
#include "support/harness.hpp"

namespace cl {
namespace {

int count(test::Harness& h, int n) { return h.w().count(id(kGlitterKinds[n].kind)); }

TEST(Glitter, CountsRiseOnePerFrameToTheCapsAndNeverPassThem) {
  test::Harness h;
  h.run(31);  // the menu is built
  ASSERT_TRUE(h.w().exists(id(Kind::glitterspawner)));
  int before[3] = {count(h, 0), count(h, 1), count(h, 2)};
  for (int f = 0; f < 600; ++f) {
    h.tick();
    for (int n = 0; n < 3; ++n) {
      const int c = count(h, n);
      EXPECT_LE(c, kGlitterKinds[n].cap) << "kind " << n << " frame " << f;
      EXPECT_LE(c - before[n], 1) << "more than one new glitter of kind " << n << " in a frame";
      before[n] = c;
    }
  }
  // A glitter lives 80 frames, longer than the largest cap, so one refill a
  // frame keeps every kind at its cap but for the frame after a removal.
  for (int n = 0; n < 3; ++n) EXPECT_GE(count(h, n), kGlitterKinds[n].cap - 2) << "kind " << n;
}

std::set<std::uint64_t> handles_of(test::Harness& h, Kind k) {
  std::set<std::uint64_t> out;
  h.w().each(id(k), [&](Instance& i) { out.insert(std::uint64_t(i.handle().slot) << 32 | i.handle().generation); });
  return out;
}

TEST(Glitter, AKindIsRefilledAfterARemoval) {
  test::Harness h;
  h.run(400);
  ASSERT_GE(count(h, 0), glittermax - 2);
  // Take three away at once: they come back one a frame.
  int taken = 0;
  h.w().each(id(Kind::glitter), [&](Instance& i) {
    if (taken < 3) {
      i.destroy();
      ++taken;
    }
  });
  h.w().run_removal();
  ASSERT_LT(count(h, 0), glittermax);
  // From the second frame on, one new glitter of the kind a frame.
  std::set<std::uint64_t> seen = handles_of(h, Kind::glitter);
  for (int f = 0; f < 4; ++f) {
    h.tick();
    const std::set<std::uint64_t> now = handles_of(h, Kind::glitter);
    int born = 0;
    for (auto hd : now) born += !seen.count(hd);
    if (f > 0) {
      EXPECT_EQ(born, 1) << "frame " << f;
    }
    EXPECT_LE(int(now.size()), glittermax);
    seen = now;
  }
}

TEST(Glitter, EveryKindIsBornAtLeastFiftyPixelsFromTheFirstKind) {
  test::Harness h;
  Game& g = h.g();
  for (int round = 0; round < 60; ++round) {
    for (int n = 0; n < 3; ++n) {
      if (n == 0 && h.w().count(id(Kind::glitter)) >= glittermax) continue;
      Instance* i = g.world.create_kind(id(kGlitterKinds[n].kind), 540, 960, 0);
      ASSERT_NE(i, nullptr);
      h.w().each(id(Kind::glitter), [&](Instance& other) {
        if (&other != i) {
          EXPECT_GE(std::hypot(other.x - i->x, other.y - i->y), kGlitterSpawnDist - 1e-5);
        }
      });
      // Inside the room by half its drawn size.
      EXPECT_GE(i->x, std::abs(i->sprite_width()) / 2 - 1e-9);
      EXPECT_LE(i->x, W - std::abs(i->sprite_width()) / 2 + 1e-9);
      EXPECT_GE(i->y, std::abs(i->sprite_height()) / 2 - 1e-9);
      EXPECT_LE(i->y, H - std::abs(i->sprite_height()) / 2 + 1e-9);
    }
  }
}

TEST(Glitter, LooksSinksAndLivesAsItsKindSays) {
  test::Harness h(Platform::desktop, false);
  h.g().start(false);
  for (int n = 0; n < 3; ++n) {
    const GlitterKind& k = kGlitterKinds[n];
    for (int rep = 0; rep < 20; ++rep) {
      Instance& i = *h.w().create_kind(id(k.kind), 0, 0, 0);
      EXPECT_EQ(i.sprite, spr_glitter);
      EXPECT_EQ(i.depth, k.depth);
      EXPECT_GE(i.xscale, 0.125 + k.xscale_extra);
      EXPECT_LE(i.xscale, 0.625 + k.xscale_extra);
      EXPECT_DOUBLE_EQ(i.yscale, 1.5 * i.xscale);
      EXPECT_EQ(red_of(i.tint), 200);
      EXPECT_EQ(green_of(i.tint), 200);
      EXPECT_GE(blue_of(i.tint), 225);
      EXPECT_LE(blue_of(i.tint), 255);
      const Handle hd = i.handle();
      int steps = 0;
      double y = i.y;
      while (h.w().get(hd) && !i.destroyed()) {
        h.w().run_step();
        if (i.destroyed()) break;
        ++steps;
        EXPECT_GE(i.y - y, k.sink_min - 1e-9);
        EXPECT_LE(i.y - y, k.sink_max + 1e-9);
        y = i.y;
        h.w().run_animation();
        ASSERT_LT(steps, 200);
      }
      // Frame 10 at an eighth of a frame a step: it sank for 80 steps.
      EXPECT_EQ(steps, 80);
      h.w().run_removal();
    }
  }
  EXPECT_GT(sprite_info(spr_glitter).frames, 10);
}

TEST(Glitter, KeepsTwinklingAndSinkingInPause) {
  test::Harness h;
  h.run(300);
  h.s().play = 1;
  h.s().pause = 1;
  h.tick();
  Instance* one = nullptr;
  h.w().each(id(Kind::glitter2), [&](Instance& i) {
    if (i.frame < 8) one = &i;
  });
  ASSERT_NE(one, nullptr);
  const double y0 = one->y, f0 = one->frame;
  h.tick();
  const double moved = one->y - y0;
  EXPECT_FALSE(one->frozen());
  EXPECT_GE(moved, 1 - 1e-9);
  EXPECT_GT(one->frame, f0);
  EXPECT_FALSE(h.w().first(id(Kind::glitterspawner))->frozen());
  // Still refilled: the counts stay at their caps.
  h.run(120);
  for (int n = 0; n < 3; ++n) EXPECT_GE(count(h, n), kGlitterKinds[n].cap - 2);
}

}  // namespace
}  // namespace cl
