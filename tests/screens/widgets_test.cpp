// The behaviours every front-end control shares: pop-in tween, hover bump,
// the fades that follow `play`, the layout rule, on/off frames, the front
// layer and the fading caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/probes.hpp"
#include "engine/real.hpp"
#include "screens/widgets.hpp"

namespace cl::test {
namespace {

// A control of any kind with a 128 x 128 image centred on its position.
template <Kind K>
class Widget : public Control<K> {
 public:
  bool tweening = false;  // runs tween_step every frame
  // Counted in the handlers below, so a test can tell an event that never arrived from one that
  // arrived and changed nothing.
  int enters = 0, presses = 0;
  void on_create() override {
    this->sprite = spr_button;
    this->dad = this->handle();
  }
  void on_step() override {
    if (tweening) tween_step(*this);
  }
  void on_pointer_enter() override {
    ++enters;
    hover_bump(*this);
  }
  void on_pointer_press(int) override { ++presses; }
};

// The game is started before each test body, so controls can be made and stepped at once. A test
// either calls a behaviour directly, with no other code running between calls, or lets the game
// run frames and deliver pointer events.
class WidgetTest : public ::testing::Test {
 protected:
  ProbedGame h;
  void SetUp() override { h.start(); }
  GameState& s() { return h.s(); }
  // The world owns the control; the reference is for use within the test. The widget does not
  // tween by itself until `tweening` is set, so a test that calls tween_step by hand gets one step
  // per call.
  template <Kind K>
  Widget<K>& make(double x = 0, double y = 0) {
    return h.w().create<Widget<K>>(x, y, 0);
  }
};

// ---- pop-in tween ----------------------------------------------------------------

struct TweenCase {
  const char* name;
  bool opacity_push;  // the play and buy buttons add 0.04 a frame below 1
  double max_scale;
  // In frames counted from 1: where the scale peaks, where `move` first reads 2, and the first
  // frame of the unbroken stretch at scale 1 that lasts to the end of the run.
  int max_frame, switch_frame, rest_from;
};

// WidgetTest is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Tween : public WidgetTest, public ::testing::WithParamInterface<TweenCase> {};

TEST_P(Tween, GrowsOverAndSettlesOnTheFramesOfTheTable) {
  const TweenCase& c = GetParam();
  auto& w = make<Kind::button_start>();
  tween_create(w);
  EXPECT_EQ(w.xscale, 0);
  EXPECT_EQ(w.yscale, 0);
  EXPECT_EQ(w.alpha, 0);
  EXPECT_EQ(w.move, 0);
  // tween_create leaves `move` at 0, where nothing grows; 1 starts the growth and tween_step
  // itself goes on to 2, the settle phase.
  w.move = 1;

  const int frames = 400;
  // One element more than the frames, so the index is the frame number. Element 0 is never
  // written, and the search for the peak starts behind it.
  std::vector<double> scale(frames + 1), opacity(frames + 1);
  int switched = -1;
  for (int f = 1; f <= frames; ++f) {
    tween_step(w);
    // Added after the tween's own step, as a second source of opacity. It stops once opacity is no
    // longer below 1, which leaves the overshoot standing.
    if (c.opacity_push && rlt(w.alpha, 1)) w.alpha += 0.04;
    ASSERT_EQ(w.xscale, w.yscale);
    scale[f] = w.xscale;
    opacity[f] = w.alpha;
    if (switched < 0 && w.move == 2) switched = f;
    // Checked from the switching frame itself onwards: once settling, the tween must not fall back
    // to growing.
    if (switched > 0) {
      EXPECT_EQ(w.move, 2) << f;
    }
  }
  EXPECT_EQ(switched, c.switch_frame);
  const auto top = std::max_element(scale.begin() + 1, scale.end());
  EXPECT_EQ(int(top - scale.begin()), c.max_frame);
  EXPECT_NEAR(*top, c.max_scale, 0.00005);

  int rest = -1;
  // Walks back from the last frame, so the moment the scale passes 1 on its way up to the peak is
  // not taken for rest. If the last frame is not at 1, `rest` stays -1 and the comparison fails.
  for (int f = frames; f >= 1 && req(scale[f], 1); --f) rest = f;
  EXPECT_EQ(rest, c.rest_from);
  EXPECT_TRUE(req(w.angle, 0));
  // The expected opacities fit a gap to 1 that closes by a tenth a frame. With the push, that
  // makes 1.4 * (1 - 0.9^n): 0.961 on frame 11 and 1.0046 on frame 12.
  if (c.opacity_push) {
    // Opacity overshoots on frame 12 and stays there; the opacity test never fires.
    EXPECT_LT(opacity[11], 1);
    for (int f = 12; f <= frames; ++f) ASSERT_NEAR(opacity[f], 1.0046, 0.00005) << f;
  } else {
    // Without the push, reaching full opacity is what ends the growth: the switch falls on the
    // first frame where opacity compares equal to 1, not one later.
    EXPECT_TRUE(req(opacity[c.switch_frame], 1));
    EXPECT_FALSE(req(opacity[c.switch_frame - 1], 1));
  }
}

// The push makes the pop-in longer and larger: opacity skips past 1, so growth runs on to frame
// 166 instead of 109 and peaks at 1.0970 instead of 1.0774.
INSTANTIATE_TEST_SUITE_P(
    Rows, Tween,
    ::testing::Values(TweenCase{"OpacityOnlyFromTheTween", false, 1.0774, 109, 110, 224},
                      TweenCase{"PlayButton", true, 1.0970, 166, 167, 284}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetTest, RewardButtonPulsesEvery123FramesAndNeverDropsBelowItsSize) {
  auto& w = make<Kind::button_reward_tween>();
  tween_create(w);
  w.ini_target_scale = 2.2;
  w.end_target_scale = 2;
  w.mid_target_scale = 0.1;
  w.move = 1;
  std::vector<int> jumps;
  double top_before_switch = 0;
  for (int f = 1; f <= 760; ++f) {
    // Taken before both steps, so a pulse shows as the change over one whole frame: from 2 to
    // 2.1425, well over the 0.1 that marks a jump. The ordinary growth must stay under that, or
    // its frames would land in `jumps` too.
    const double before = w.xscale;
    tween_step(w);
    tween_reverse_step(w);
    // The first growth ends on frame 110, as in the tween without the push. Before it the peak is
    // measured; from it on the scale may not fall under end_target_scale, which is 2.
    if (f < 110) top_before_switch = std::max(top_before_switch, w.xscale);
    if (f >= 110) {
      ASSERT_GE(w.xscale, 2) << f;
    }
    if (w.xscale > before + 0.1) {
      jumps.push_back(f);
      EXPECT_NEAR(before, 2, 0.00002) << f;
      EXPECT_NEAR(w.xscale, 2.1425, 0.00005) << f;
      EXPECT_EQ(w.move, 3);
      EXPECT_EQ(w.yscale, w.xscale);
    }
  }
  EXPECT_NEAR(top_before_switch, 2.1547, 0.00005);
  // 233 and then every 123 frames; the sixth pulse would come on 848, past the 760 frames run
  // here.
  EXPECT_EQ(jumps, (std::vector<int>{233, 356, 479, 602, 725}));
  // Back to the settle phase the frame after a jump.
  tween_step(w);
  EXPECT_EQ(w.move, 2);
}

TEST_F(WidgetTest, ATweenNeverStartedStaysInvisibleAndOutOfReach) {
  // The store's buy button: the menu build starts only the play button's pop-in.
  auto& idle = make<Kind::button_buy>(500, 700);
  tween_create(idle);
  idle.tweening = true;
  h.run(300);
  EXPECT_EQ(idle.xscale, 0);
  EXPECT_EQ(idle.yscale, 0);
  EXPECT_EQ(idle.move, 0);
  // At scale 0 the control covers no area, so the lookup finds nothing there, and the pointer
  // moves and taps that follow reach no handler.
  EXPECT_EQ(h.w().instance_at(500, 700), nullptr);
  h.in().move(0, 500, 700);
  h.tap(500, 700);
  h.run(2);
  EXPECT_EQ(idle.enters, 0);
  EXPECT_EQ(idle.presses, 0);
  EXPECT_EQ(idle.xscale, 0);

  // Opacity raised by other code: the settle phase, still at scale 0.
  idle.alpha = 1;
  // `move` is still 0 here, so the switch to 2 hangs on opacity alone and does not need a growth
  // phase before it.
  h.tick();
  EXPECT_EQ(idle.move, 2);
  EXPECT_EQ(idle.xscale, 0);

  // Started, the same control can be found, entered and pressed.
  h.in().move(0, 400, 400);
  idle.move = 1;
  h.run(5);
  EXPECT_EQ(h.w().instance_at(500, 700), &idle);
  // The pointer waited at 400, 400, outside the control's box even at full size (436 to 564
  // across), so this move is a fresh entry and counts once.
  h.in().move(0, 500, 700);
  h.tap(500, 700);
  EXPECT_EQ(idle.enters, 1);
  EXPECT_EQ(idle.presses, 1);
}

// ---- hover bump ---------------------------------------------------------------------

TEST(HoverBump, OnlyScalesBelow105Grow) {
  struct Case {
    double before, after;
  };
  // The bump adds 0.1 to a scale below 1.05, so 1.04 may end at 1.14, while a control already
  // bumped to 1.1 is left alone. 1.049995 stays too, because the comparison is tolerant and takes
  // it as 1.05.
  const Case cases[] = {
      {1, 1.1}, {0.3, 0.4}, {1.04, 1.14}, {1.05, 1.05}, {1.049995, 1.049995}, {1.2, 1.2},
  };
  ProbedGame h;
  h.start();
  for (const Case& c : cases) {
    auto& w = h.w().create<Widget<Kind::button_buy>>(0, 0, 0);
    w.xscale = c.before;
    w.yscale = c.before;
    hover_bump(w);
    EXPECT_NEAR(w.xscale, c.after, 1e-12) << c.before;
    EXPECT_NEAR(w.yscale, c.after, 1e-12) << c.before;
  }
  // Each axis on its own.
  auto& w = h.w().create<Widget<Kind::button_buy>>(0, 0, 0);
  w.xscale = 1;
  w.yscale = 1.06;
  hover_bump(w);
  EXPECT_NEAR(w.xscale, 1.1, 1e-12);
  EXPECT_EQ(w.yscale, 1.06);
}

TEST_F(WidgetTest, HoverBumpsOncePerEntryAndLeavingKeepsIt) {
  auto& w = make<Kind::button_start>(500, 700);
  h.in().move(0, 500, 700);
  h.tick();
  EXPECT_NEAR(w.xscale, 1.1, 1e-12);
  // Put back by hand, since this widget runs no tween that would ease it. A second bump would then
  // show as 1.1 again.
  w.xscale = w.yscale = 1;
  h.run(3);  // still over it: no new entry
  EXPECT_EQ(w.xscale, 1);
  h.in().move(0, 900, 1500);
  h.tick();
  EXPECT_EQ(w.xscale, 1);  // leaving does not reset
  h.in().move(0, 510, 690);
  h.tick();
  EXPECT_NEAR(w.xscale, 1.1, 1e-12);
  EXPECT_EQ(w.enters, 2);
}

TEST_F(WidgetTest, ABumpInTheSettlePhaseEasesBackWithin119Frames) {
  auto& w = make<Kind::button_start>();
  tween_create(w);
  w.xscale = w.yscale = 1;
  w.alpha = 1;
  w.move = 2;
  hover_bump(w);
  // Together the two checks pin the exact frame. They fit a gap that shrinks by 7.5 % a frame: 0.1
  // * 0.925^118 is 0.0000101 and 0.1 * 0.925^119 is 0.0000094, either side of a tolerance of
  // 0.00001.
  for (int f = 1; f <= 118; ++f) tween_step(w);
  EXPECT_FALSE(req(w.xscale, 1));
  tween_step(w);
  EXPECT_TRUE(req(w.xscale, 1));
  EXPECT_TRUE(req(w.yscale, 1));
}

// ---- fades that follow play ---------------------------------------------------------------

struct FadeSegment {
  double play;
  int frames;
};
struct FadeCase {
  const char* name;
  // Opacity written to the control just before the first step.
  double start;
  std::vector<FadeSegment> segments;
  double end;         // opacity at the end, when kept
  int destroyed_at;   // frame of destruction, counted over all segments; -1 kept
};

// Sets `play` for each segment and calls `step` once per frame. The game itself is not run, so
// only the fade under test touches the opacity. Stepping ends with the control's destruction, and
// the frame count carries on across segments.
template <class Step>
void run_fade_case(ProbedGame& h, Instance& w, const FadeCase& c, Step step) {
  SCOPED_TRACE(c.name);
  w.alpha = c.start;
  int frame = 0, gone = -1;
  for (const FadeSegment& seg : c.segments) {
    h.s().play = seg.play;
    for (int i = 0; i < seg.frames && gone < 0; ++i) {
      step();
      ++frame;
      if (w.destroyed()) gone = frame;
    }
  }
  EXPECT_EQ(gone, c.destroyed_at);
  // For a destroyed control `end` is not looked at; the frame of destruction is the whole result.
  if (c.destroyed_at < 0) {
    EXPECT_NEAR(w.alpha, c.end, 1e-9);
  }
}

TEST_F(WidgetTest, MenuFadeFollowsPlay) {
  // Opacity gains 0.04 a frame at play 0 (24 frames make 0.96) and loses 0.01 at play 1; other
  // values hold it. From 1 the steps land on 0 and the control stays. From 0.005 the first step
  // goes below 0, to -0.005, and that destroys it.
  const FadeCase cases[] = {
      {"in, not yet", 0, {{0, 24}}, 0.96, -1},
      {"in within 25 frames", 0, {{0, 25}}, 1, -1},
      {"in, then held", 0, {{0, 40}}, 1, -1},
      {"out, not yet", 1, {{1, 99}}, 0.01, -1},
      {"out ends on 0 and keeps the control", 1, {{1, 100}}, 0, -1},
      {"out, then held", 1, {{1, 150}}, 0, -1},
      {"out and in again", 1, {{1, 100}, {0, 25}}, 1, -1},
      {"above 1 stays", 1.3, {{0, 10}}, 1.3, -1},
      {"another play value", 0.5, {{0.5, 10}, {2, 10}, {-1, 10}}, 0.5, -1},
      {"out from off the grid", 0.005, {{1, 5}}, 0, 1},
  };
  for (const FadeCase& c : cases) {
    // A new control for each case, as a case may destroy its own.
    auto& w = make<Kind::title>();
    run_fade_case(h, w, c, [&] { alpha(w); });
  }
}

TEST_F(WidgetTest, InGameFadeFollowsPlay) {
  // The reverse of the menu fade: 0.005 a frame in at play 1, 0.04 out at play 0. Three frames in
  // give 0.015, and the next one out goes to -0.025, below 0, so the control is destroyed on frame
  // 4.
  const FadeCase cases[] = {
      {"in, not yet", 0, {{1, 199}}, 0.995, -1},
      {"in within 200 frames", 0, {{1, 200}}, 1, -1},
      {"out ends on 0 and keeps the control", 1, {{0, 25}}, 0, -1},
      {"out, then held", 1, {{0, 60}}, 0, -1},
      {"fade-in cut short after 3 frames", 0, {{1, 3}, {0, 5}}, 0, 4},
      {"another play value", 0.5, {{0.5, 10}, {2, 10}}, 0.5, -1},
  };
  for (const FadeCase& c : cases) {
    auto& w = make<Kind::grid_l>();
    run_fade_case(h, w, c, [&] { alpha_buttonsgame(w); });
  }
}

TEST_F(WidgetTest, ScoreLineFadeRisesToItsCapsAndFallsDuringPlay) {
  struct Case {
    double play;
    int frames;
    double shad, text;
  };
  // The rows run on from one another on the same ScoreFade. Both values move 0.01 a frame, so 70
  // frames of play take 0.75 to 0.05 and 1 to 0.3. Play 0.5 moves neither.
  const Case cases[] = {
      {0, 74, 0.74, 0.74}, {0, 1, 0.75, 0.75}, {0, 25, 0.75, 1}, {0, 30, 0.75, 1},
      {1, 70, 0.05, 0.3},  {1, 10, 0, 0.2},    {1, 40, 0, 0},    {0.5, 5, 0, 0},
  };
  ScoreFade f;
  // Deliberately wrong caps: alpha_score has to set both itself, to 0.75 and 1.
  f.max_shadscore = 9;
  f.max_alphascore = 9;
  int n = 0;
  for (const Case& c : cases) {
    s().play = c.play;
    for (int i = 0; i < c.frames; ++i) alpha_score(h.g(), f);
    n += c.frames;
    SCOPED_TRACE(n);
    EXPECT_EQ(f.max_shadscore, 0.75);
    EXPECT_EQ(f.max_alphascore, 1);
    EXPECT_NEAR(f.shadscore, c.shad, 1e-9);
    EXPECT_NEAR(f.alphascore, c.text, 1e-9);
  }
  // The controller runs it every frame from its first.
  s().play = 0;
  // At 0.01 a frame, 100 frames are just enough for the text to rise from 0 to its cap of 1.
  h.run(100);
  EXPECT_NEAR(h.controller()->shadscore, 0.75, 1e-9);
  EXPECT_NEAR(h.controller()->alphascore, 1, 1e-9);
}

// ---- layout ----------------------------------------------------------------------------

TEST_F(WidgetTest, RoomposPlacesA100WideControlOnItsSlot) {
  // The scale that makes the image 100 wide. Slots are multiples of the scaled width `sw`, so the
  // music button belongs at 3.25 * 100 = 325, and the quit button two widths from the right edge.
  const double to100 = 100.0 / sprite_info(spr_button).width;
  auto& music = make<Kind::button_music_small>(1, 2);
  music.xscale = music.yscale = to100;
  roompos(music);
  EXPECT_DOUBLE_EQ(music.sw, 100);
  EXPECT_DOUBLE_EQ(music.x, 325);
  EXPECT_DOUBLE_EQ(music.y, 100);
  auto& quit = make<Kind::button_quit_small>(1, 2);
  quit.xscale = quit.yscale = to100;
  roompos(quit);
  EXPECT_DOUBLE_EQ(quit.x, W - 200);
  EXPECT_DOUBLE_EQ(quit.y, 100);
}

TEST_F(WidgetTest, RoomposPutsEveryListedControlBackOnItsSlot) {
  // Hides the fixture's s() inside this test.
  const double s = sprite_info(spr_button).width;
  struct Slot {
    ControlBase* c;
    double x, y;
  };
  std::vector<Slot> slots = {
      {&make<Kind::button_rate_small>(), s, s},
      {&make<Kind::button_music_small>(), 3.25 * s, s},
      {&make<Kind::button_sound_small>(), 4.75 * s, s},
      {&make<Kind::button_vibration_small>(), 6.25 * s, s},
      {&make<Kind::button_colourblind_small>(), 7.75 * s, s},
      {&make<Kind::button_currency>(), 9.5 * s, s},
      {&make<Kind::button_quit_small>(), W - 2 * s, s},
      {&make<Kind::button_pause_small>(), W / 2, H / 2 + W / 2},
      {&make<Kind::title>(), W / 2, H / 2 - H / 10},
      {&make<Kind::title_sun>(), W / 2, H / 2 - H / 10},
      {&make<Kind::button_start>(), W / 2, H / 2 + W / 2},
      {&make<Kind::button_buy>(), W / 2, H / 2 + W / 2},
      {&make<Kind::button_close>(), W / 2, H / 2 + W / 2 + 250},
  };
  // Each calls it at its own creation, at scale 1.
  for (const Slot& sl : slots) roompos(*sl.c);
  auto& arrow = make<Kind::button_arrow_left>(40, 50);
  roompos(arrow);
  EXPECT_DOUBLE_EQ(arrow.sw, s);
  EXPECT_DOUBLE_EQ(arrow.x, 40);  // not in the table: stays where it is
  EXPECT_DOUBLE_EQ(arrow.y, 50);

  // Moved away, all come back when any one of them calls it.
  for (const Slot& sl : slots) sl.c->x = sl.c->y = -7;
  // The caller has no slot of its own, yet its call places every listed control. Each place comes
  // from the width that control stored in its own earlier call, so those calls must come first.
  roompos(arrow);
  for (const Slot& sl : slots) {
    SCOPED_TRACE(kind_name(sl.c->kind()));
    EXPECT_DOUBLE_EQ(sl.c->sw, s);
    EXPECT_DOUBLE_EQ(sl.c->x, sl.x);
    EXPECT_DOUBLE_EQ(sl.c->y, sl.y);
  }

  // The caller's width is taken at its current scale; the others keep theirs.
  ControlBase& rate = *slots[0].c;
  rate.xscale = 2;
  roompos(rate);
  EXPECT_DOUBLE_EQ(rate.sw, 2 * s);
  EXPECT_DOUBLE_EQ(rate.x, 2 * s);
  EXPECT_DOUBLE_EQ(rate.y, 2 * s);
  EXPECT_DOUBLE_EQ(slots[1].c->x, 3.25 * s);
}

// ---- on/off frame and front layer ---------------------------------------------------------------

TEST_F(WidgetTest, OnoffShowsTheFrameOfTheSetting) {
  struct Case {
    double gvar, frame_before, frame_after;
  };
  // Only 0 and 1, within a small tolerance, choose a frame. 0.5, 2 and -1 leave the frame as it
  // was, which is why 0.5 is tried from both frames.
  const Case cases[] = {
      {0, 1, 0},   {1, 0, 1},   {0.5, 1, 1},        {0.5, 0, 0},
      {2, 1, 1},   {-1, 0, 0},  {1.000004, 0, 1},   {0.000004, 1, 0},
  };
  for (const Case& c : cases) {
    auto& w = make<Kind::button_music_small>();
    w.gvar = c.gvar;
    w.frame = c.frame_before;
    onoff(w);
    EXPECT_EQ(w.frame, c.frame_after) << "gvar " << c.gvar << " from frame " << c.frame_before;
  }
}

TEST_F(WidgetTest, ButtondepthPutsTheControlOnTheFrontLayer) {
  auto& w = h.w().create<Widget<Kind::button_pause_small>>(0, 0, 1);
  buttondepth(w);
  EXPECT_EQ(w.depth, -10);
}

// ---- caption ------------------------------------------------------------------------------------

const DrawCommand* find_text(const DrawList& d, const std::string& text) {
  // Null when the text was not drawn. The pointer aims into the frame's draw list, so use it
  // before the next frame is run.
  for (const DrawCommand& c : d.commands())
    if (c.kind == DrawKind::text && c.text == text && !(c.outline > 0)) return &c;  // not its rim
  return nullptr;
}

TEST_F(WidgetTest, ShowtextMakesOneCaptionThatLives80FramesInTheRainbow) {
  h.run(40);
  auto& music = make<Kind::button_music_small>();
  music.frame = 1;
  showtext(music);
  EXPECT_EQ(music.pts, "Music ON");
  ASSERT_EQ(h.count(Kind::showtext), 1);
  auto* cap = h.w().first<Caption>();
  EXPECT_DOUBLE_EQ(cap->x, W / 2);
  EXPECT_DOUBLE_EQ(cap->y, H / 5);
  EXPECT_EQ(cap->depth, -20);
  EXPECT_EQ(cap->alpha, 1);
  EXPECT_EQ(cap->xscale, 1);
  EXPECT_EQ(cap->speed, 0);
  EXPECT_EQ(cap->avr, 0.0125);
  EXPECT_EQ(cap->dad, music.handle());
  EXPECT_EQ(cap->tint, s().colour);

  // Opacity falls by 0.0125, an eightieth, each frame: 0.0125 is left after frame 79, and the 80th
  // brings it to 0 and removes the caption. `cap` may be read only up to then.
  for (int f = 1; f <= 79; ++f) {
    h.tick();
    ASSERT_EQ(h.count(Kind::showtext), 1) << f;
    EXPECT_NEAR(cap->alpha, 1 - 0.0125 * f, 1e-9);
    EXPECT_EQ(cap->tint, s().colour);
    EXPECT_DOUBLE_EQ(cap->x, W / 2);
    EXPECT_DOUBLE_EQ(cap->y, H / 5);
    const DrawCommand* d = find_text(h.g().draw, cap->pts);
    ASSERT_NE(d, nullptr) << f;
    EXPECT_EQ(d->font, fnt_menu);
    EXPECT_EQ(d->halign, HAlign::centre);
    EXPECT_DOUBLE_EQ(d->x, W / 2);
    EXPECT_DOUBLE_EQ(d->y, H / 5);
    EXPECT_EQ(d->colour, s().colour);
    EXPECT_NEAR(d->alpha, cap->alpha, 1e-12);
    EXPECT_EQ(d->xscale, 1);
    EXPECT_EQ(d->angle, 0);
    // Changed after this frame's tick, so the caption picks it up on frame 11; hence the `f <= 10`
    // below.
    if (f == 10) {
      // It follows the owner's text.
      music.frame = 0;
      music.pts = "Music OFF";
    }
    EXPECT_EQ(cap->pts, f <= 10 ? "Music ON" : "Music OFF") << f;
  }
  h.tick();
  EXPECT_EQ(h.count(Kind::showtext), 0);
}

TEST_F(WidgetTest, ANewCaptionReplacesTheOldOneAtOnce) {
  auto& music = make<Kind::button_music_small>();
  auto& sound = make<Kind::button_sound_small>();
  music.frame = 1;
  sound.frame = 0;
  showtext(music);
  h.tick();
  Caption* first = h.w().first<Caption>();
  showtext(sound);
  // Checked before any frame runs: showtext itself removes the old caption, so two never overlap.
  // The new one is looked up afresh afterwards.
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(h.count(Kind::showtext), 1);
  h.tick();
  auto* cap = h.w().first<Caption>();
  EXPECT_EQ(cap->pts, "Sound OFF");
  EXPECT_EQ(cap->dad, sound.handle());
  EXPECT_NEAR(cap->alpha, 1 - 0.0125, 1e-9);
}

TEST_F(WidgetTest, InOtherLanguagesTheCaptionIsEmpty) {
  // Set before showtext, which chooses the words. The result is a single space, not a string of
  // length zero.
  s().language = 2;
  auto& vib = make<Kind::button_vibration_small>();
  vib.frame = 1;
  showtext(vib);
  h.tick();
  EXPECT_EQ(vib.pts, " ");
  EXPECT_EQ(h.w().first<Caption>()->pts, " ");
}

TEST_F(WidgetTest, ACaptionOutlivingItsOwnerKeepsItsLastTextAndFades) {
  auto& music = make<Kind::button_music_small>();
  music.frame = 1;
  showtext(music);
  h.tick();
  // The caption holds its own copy of the text, so it needs the owner only for changes. One frame
  // before this and five after make the 6 steps checked below; 74 more complete the 80.
  music.destroy();
  h.run(5);
  auto* cap = h.w().first<Caption>();
  ASSERT_NE(cap, nullptr);
  EXPECT_EQ(cap->pts, "Music ON");
  EXPECT_NEAR(cap->alpha, 1 - 6 * 0.0125, 1e-9);
  h.run(74);
  EXPECT_EQ(h.count(Kind::showtext), 0);
}

}  // namespace
}  // namespace cl::test
