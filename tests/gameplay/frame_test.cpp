// The side strips of the playfield: placement, streaming at the blocks' pace,
// fades with play and game over, and the glow.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/frame.hpp"
#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

GridBase* strip(Harness& h, Kind k) { return static_cast<GridBase*>(h.w().first(id(k))); }

TEST(Strips, FrameTheLaneFromEdgeToEdge) {
  Harness h;
  h.run(kMenuBuilt);  // the menu makes an invisible pair
  GridBase* l = strip(h, Kind::grid_l);
  GridBase* r = strip(h, Kind::grid_r);
  ASSERT_NE(l, nullptr);
  ASSERT_NE(r, nullptr);
  const double yscale = H / sprite_info(spr_grid).height;
  EXPECT_DOUBLE_EQ(l->xscale, 0.5);
  EXPECT_DOUBLE_EQ(r->xscale, -0.5);
  EXPECT_DOUBLE_EQ(l->yscale, yscale);
  EXPECT_DOUBLE_EQ(r->yscale, yscale);
  EXPECT_DOUBLE_EQ(l->sw, sprite_info(spr_grid).width * 0.25);
  EXPECT_DOUBLE_EQ(r->sw, -sprite_info(spr_grid).width * 0.25);
  EXPECT_DOUBLE_EQ(l->x, l->sw);
  EXPECT_DOUBLE_EQ(r->x, W + r->sw);
  EXPECT_DOUBLE_EQ(l->y, H / 2);
  EXPECT_DOUBLE_EQ(l->depth, 20);
  EXPECT_DOUBLE_EQ(r->depth, 20);
  // On the menu they wait, invisible and still.
  h.run(100);
  EXPECT_DOUBLE_EQ(l->alpha, 0);
  EXPECT_DOUBLE_EQ(l->frame, 0);
  EXPECT_DOUBLE_EQ(l->frame_speed, 0);
}

TEST(Strips, StandStillUntilTheSpawnerExistsThenStreamAtItsPace) {
  Harness h;
  h.run(kMenuBuilt);
  press_play(h.g());
  h.run(60);
  GridBase* l = strip(h, Kind::grid_l);
  EXPECT_NEAR(l->alpha, 60 * 0.005, 1e-9);  // fading in
  EXPECT_DOUBLE_EQ(l->frame, 0);
  h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 100);
  h.tick();
  Spawner* sp = spawner(h);
  EXPECT_DOUBLE_EQ(l->frame_speed, 10.0 / 25);
  EXPECT_DOUBLE_EQ(strip(h, Kind::grid_r)->frame_speed, 10.0 / 25);
  const double f0 = l->frame;
  h.tick();
  EXPECT_NEAR(l->frame - f0, 0.4 * sprite_info(spr_grid).frames_per_step, 1e-9);
  // A slower spawner (a replay) slows them.
  sp->vspd = 9.5;
  h.tick();
  EXPECT_DOUBLE_EQ(l->frame_speed, 9.5 / 25);
  // With the spawner gone they keep the last pace.
  sp->destroy();
  h.tick();
  EXPECT_DOUBLE_EQ(l->frame_speed, 9.5 / 25);
}

TEST(Strips, InPauseTheyStayVisibleWithTheirAnimationStopped) {
  Harness h;
  start_game(h);
  h.run(10);
  GridBase* l = strip(h, Kind::grid_l);
  h.s().pause = 1;
  h.tick();
  h.tick();
  const double frame = l->frame, alpha = l->alpha;
  h.run(10);
  EXPECT_DOUBLE_EQ(l->frame_speed, 0);
  EXPECT_DOUBLE_EQ(l->frame, frame);
  EXPECT_FALSE(l->frozen());
  EXPECT_GT(l->alpha, alpha);  // the fade goes on
  EXPECT_FALSE(drawn(h, spr_grid).empty());
  EXPECT_TRUE(drawn(h, spr_live).empty());  // the spawner and its icons are frozen
}

TEST(Strips, FadeOutAtGameOverInAboutFiftyFrames) {
  Harness h;
  start_game(h);
  h.run(250);
  ASSERT_NEAR(strip(h, Kind::grid_l)->alpha, 1, 1e-9);
  const Handle l = strip(h, Kind::grid_l)->handle();
  h.s().lives = 0;
  h.s().gameover = 1;
  int frames = 0;
  while (h.w().get(l)) {
    h.tick();
    ASSERT_LT(++frames, 200);
  }
  EXPECT_GE(frames, 48);
  EXPECT_LE(frames, 52);
}

struct LeaveCase {
  int frames_of_play;  // from the play button
  bool kept;
};

TEST(Strips, LeavingPlayKeepsAFullStripButRemovesOneCaughtFadingIn) {
  // 250 frames: full opacity, which falls by 0.04 onto 0 and stays; 180
  // frames: 0.9, which is no multiple of 0.04 and passes below 0.
  for (const LeaveCase c : {LeaveCase{250, true}, LeaveCase{180, false}}) {
    SCOPED_TRACE(c.frames_of_play);
    Harness h;
    h.run(kMenuBuilt);
    press_play(h.g());
    h.run(c.frames_of_play);
    GridBase* l = strip(h, Kind::grid_l);
    const Handle lh = l->handle();
    h.s().play = 0;
    h.run(40);
    if (c.kept) {
      ASSERT_NE(h.w().get(lh), nullptr);
      EXPECT_NEAR(l->alpha, 0, 1e-5);
      EXPECT_DOUBLE_EQ(l->frame, 0);
      EXPECT_DOUBLE_EQ(l->frame_speed, 0);
    } else {
      EXPECT_EQ(h.w().get(lh), nullptr);
    }
  }
}

TEST(Strips, DrawInTheRainbowWithAGlowInsideTheInnerEdge) {
  Harness h;
  start_game(h);
  h.run(20);
  const auto strips = drawn(h, spr_grid);
  const auto glows = drawn(h, spr_glow);
  ASSERT_EQ(strips.size(), 2u);
  ASSERT_EQ(glows.size(), 2u);
  const double w = sprite_info(spr_grid).width * 0.5;  // drawn width
  std::vector<double> xs;
  for (const DrawCommand& g : glows) {
    xs.push_back(g.x);
    EXPECT_DOUBLE_EQ(g.xscale, 2);
    EXPECT_DOUBLE_EQ(g.yscale, 10);
    EXPECT_DOUBLE_EQ(g.y, H / 2);
    EXPECT_EQ(g.colour, h.s().colour);
    EXPECT_DOUBLE_EQ(g.alpha, strip(h, Kind::grid_l)->alpha);
  }
  std::sort(xs.begin(), xs.end());
  EXPECT_DOUBLE_EQ(xs[0], w - 32);
  EXPECT_DOUBLE_EQ(xs[1], W - w + 32);
  for (const DrawCommand& s : strips) EXPECT_EQ(s.colour, h.s().colour);
}

}  // namespace
}  // namespace cl::test
