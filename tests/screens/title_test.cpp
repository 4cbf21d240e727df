// The title group: the logo and tagline drawn with the score lines' opacity,
// the sun behind them, the three light bars that pulse out of step, the
// title sound once per run, and the slide out for the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screens/menu_game.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

// ---- light bars ----------------------------------------------------------------------

struct BarCase {
  const char* name;
  Kind kind;
  Colour colour;
  double rotation;
  double start_xscale;
  int first_turn;  // the bar's step on which it starts collapsing
};

class LightBar : public ::testing::TestWithParam<BarCase> {
 protected:
  MenuGame h;  // not started: the bar runs alone, without a title
  TitleBarBase& make() {
    auto* bar = static_cast<TitleBarBase*>(h.w().create_kind(id(GetParam().kind), W / 2, H / 2, 1));
    EXPECT_NE(bar, nullptr);
    return *bar;
  }
};

TEST_P(LightBar, StartsInItsColourAndLean) {
  const BarCase& c = GetParam();
  const TitleBarBase& bar = make();
  EXPECT_EQ(bar.tint, c.colour);
  EXPECT_EQ(bar.angle, c.rotation);
  EXPECT_EQ(bar.xscale, c.start_xscale);
  EXPECT_EQ(bar.yscale, 5);
  EXPECT_EQ(bar.alpha, 0);
  EXPECT_EQ(bar.reverse, 0);
}

// From its start width the bar turns on its own frame; from then on every
// 122 frames: 82 growing from nothing to the turning point, 40 collapsing.
TEST_P(LightBar, TurnsOnItsFrameAndEvery122FramesAfter) {
  TitleBarBase& bar = make();
  std::vector<int> turns, empties;
  double last_reverse = 0;
  for (int step = 1; step <= 400; ++step) {
    h.tick();
    if (bar.reverse == 1 && last_reverse == 0) turns.push_back(step);
    if (bar.reverse == 0 && last_reverse == 1) empties.push_back(step);
    last_reverse = bar.reverse;
    ASSERT_TRUE(rge(bar.xscale, 0)) << "step " << step;
    ASSERT_TRUE(rlt(bar.xscale, 9)) << "step " << step;
  }
  ASSERT_GE(turns.size(), 3u);
  EXPECT_EQ(turns[0], GetParam().first_turn);
  for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_EQ(turns[i] - turns[i - 1], 122);
  // A collapse ends on 0 and the growth from 0 to the turn takes 82 frames.
  ASSERT_FALSE(empties.empty());
  for (int e : empties) {
    const auto next = std::upper_bound(turns.begin(), turns.end(), e);
    if (next == turns.end()) continue;
    EXPECT_EQ(*next - e, 82);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bars, LightBar,
    ::testing::Values(BarCase{"green", Kind::title_scr1, rgb(0, 255, 0), 5, 2.8, 71},
                      BarCase{"red", Kind::title_scr2, rgb(255, 0, 0), 0, 5.6, 54},
                      BarCase{"cyan", Kind::title_scr3, rgb(0, 255, 255), 10, 8.45, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// In the built menu the bars stand 3.75 bar heights under the title, fade in
// with the menu and draw four fainter trail copies above themselves.
TEST(LightBars, StandUnderTheTitleAndDrawTrails) {
  MenuGame h;
  h.to_menu();
  const Title* title = h.get<Title>();
  ASSERT_NE(title, nullptr);
  for (Kind k : {Kind::title_scr1, Kind::title_scr2, Kind::title_scr3}) {
    const Instance* bar = h.w().first(id(k));
    ASSERT_NE(bar, nullptr) << kind_name(id(k));
    EXPECT_DOUBLE_EQ(bar->x, title->x);
    EXPECT_DOUBLE_EQ(bar->y, title->y + 3.75 * sprite_info(spr_title_scr).height);
    EXPECT_EQ(bar->depth, 1);
  }
  h.run(30);
  const std::vector<DrawCommand> drawn = sprites(h.g(), spr_title_scr);
  ASSERT_EQ(drawn.size(), 15u);  // three bars, each with four trail copies
  const DrawCommand& bar = drawn[0];
  const double trail[4][2] = {{3, 0.35}, {6, 0.25}, {9, 0.15}, {12, 0.1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(drawn[1 + k].y, bar.y - trail[k][0]);
    EXPECT_NEAR(drawn[1 + k].alpha, bar.alpha * trail[k][1], 1e-12);
    EXPECT_EQ(drawn[1 + k].colour, bar.colour);
    EXPECT_DOUBLE_EQ(drawn[1 + k].xscale, bar.xscale);
  }
  EXPECT_NEAR(bar.alpha, 1, 1e-9);
}

// ---- the title sound ---------------------------------------------------------------

// 90 frames after the first title of the run, and never again: a title built
// anew after it played sets no timer.
TEST(TitleSound, PlaysOnce90FramesAfterTheFirstTitle) {
  MenuGame h;
  h.to_menu();
  ASSERT_NE(h.get<Title>(), nullptr);
  h.run(89);
  EXPECT_EQ(h.audio.plays_of(snd_title), 0);
  EXPECT_EQ(h.s().snd_title, 0);
  h.tick();
  EXPECT_EQ(h.audio.plays_of(snd_title), 1);
  EXPECT_EQ(h.s().snd_title, 1);

  h.get<Title>()->destroy();
  h.controller()->set_timer(0, 1);
  h.run(2);
  ASSERT_NE(h.get<Title>(), nullptr);
  h.run(200);
  EXPECT_EQ(h.audio.plays_of(snd_title), 1);
}

// ---- logo, tagline and sun -------------------------------------------------------------

TEST(Title, DrawsLogoTaglineAndSunWithTheScoreLinesOpacity) {
  MenuGame h;
  h.to_menu();
  h.run(40);
  const Controller* c = h.controller();
  ASSERT_NE(c, nullptr);
  const std::vector<DrawCommand> logo = sprites(h.g(), spr_title);
  const std::vector<DrawCommand> tagline = sprites(h.g(), spr_title2);
  const std::vector<DrawCommand> sun = sprites(h.g(), spr_synthwave_sun);
  ASSERT_EQ(logo.size(), 1u);
  ASSERT_EQ(tagline.size(), 1u);
  ASSERT_EQ(sun.size(), 2u);
  const double x = W / 2, y = H / 2 - H / 10;
  EXPECT_DOUBLE_EQ(logo[0].x, x);
  EXPECT_DOUBLE_EQ(logo[0].y, y);
  EXPECT_DOUBLE_EQ(tagline[0].y, y + 300);
  for (const DrawCommand* d : {&logo[0], &tagline[0]}) {
    EXPECT_DOUBLE_EQ(d->xscale, 1.75);
    EXPECT_DOUBLE_EQ(d->yscale, 1.75);
    EXPECT_EQ(d->colour, h.s().colour);
    EXPECT_DOUBLE_EQ(d->alpha, c->alphascore);
  }
  // The sun: a faint halo first, then the sun, untinted, 125 below.
  EXPECT_DOUBLE_EQ(sun[0].xscale, 1.02);
  EXPECT_DOUBLE_EQ(sun[0].alpha, c->alphascore * 0.25);
  EXPECT_DOUBLE_EQ(sun[1].xscale, 1);
  EXPECT_DOUBLE_EQ(sun[1].alpha, c->alphascore);
  for (const DrawCommand& d : sun) {
    EXPECT_EQ(d.colour, c_white);
    EXPECT_DOUBLE_EQ(d.y, y + 125);
  }
  // The score lines' opacity, not the title's own, which runs 4 times faster.
  EXPECT_LT(c->alphascore, h.get<Title>()->alpha);
}

TEST(Title, FitsTheRoomAtItsScale) {
  for (SpriteId s : {spr_title, spr_title2})
    EXPECT_LE(sprite_info(s).width * Title::kScale, W) << sprite_info(s).name;
}

TEST(Title, IsNotDrawnWithoutTheController) {
  MenuGame h;
  h.to_menu();
  h.controller()->destroy();
  h.tick();
  EXPECT_TRUE(sprites(h.g(), spr_title).empty());
  EXPECT_TRUE(sprites(h.g(), spr_synthwave_sun).empty());
}

// While the store is open the title slides one room width to the left, and
// the sun, the bars and the play button go with it.
TEST(Title, SlidesOutForTheStoreWithEverythingTiedToIt) {
  MenuGame h;
  h.to_menu();
  Title* title = h.get<Title>();
  title->move = 1;
  h.tick();
  EXPECT_DOUBLE_EQ(title->x, W / 2 + (-W / 2 - W / 2) * 0.1);
  h.run(200);
  EXPECT_NEAR(title->x, -W / 2, 1e-6);
  for (Kind k : {Kind::title_sun, Kind::title_scr1, Kind::title_scr2, Kind::title_scr3, Kind::button_start})
    EXPECT_NEAR(h.w().first(id(k))->x, -W / 2, 1e-6) << kind_name(id(k));
  title->move = 0;
  h.run(200);
  EXPECT_NEAR(title->x, W / 2, 1e-6);
  EXPECT_NEAR(h.w().first(id(Kind::button_start))->x, W / 2, 1e-6);
}

// The group fades out with the menu but stays for the whole run.
TEST(Title, FadesOutDuringPlayButStays) {
  MenuGame h;
  h.to_menu();
  h.run(60);
  press_play(h.g());
  h.run(150);
  for (Kind k : {Kind::title, Kind::title_sun, Kind::title_scr1, Kind::title_scr2, Kind::title_scr3}) {
    const Instance* i = h.w().first(id(k));
    ASSERT_NE(i, nullptr) << kind_name(id(k));
    EXPECT_NEAR(i->alpha, 0, 1e-9) << kind_name(id(k));
  }
}

}  // namespace
}  // namespace cl::test
