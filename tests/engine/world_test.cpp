// The engine's contract: frame order, creation, destruction, timers, freezing,
// contacts, queries and drawing order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/real.hpp"
#include "engine/world.hpp"

namespace cl {
namespace {

// Shared by every probe in the tests, in the order the handlers run. It outlives a single test, so
// SetUp empties it, and tests that compare or search the log clear it again once their instances
// are built, which drops the "create" entries.
std::vector<std::string> g_log;

// The ids must differ from one another: counts, queries and contact rules tell the probes apart by
// kind alone. The special-purpose classes further down share kC.
constexpr KindId kA = 70, kB = 71, kC = 72;

// Logs every handler it runs, as "<tag>:<handler>".
template <KindId K>
class Probe : public KindOf<K> {
 public:
  std::string tag = "?";
  int steps = 0;
  std::vector<int> timer_frames;  // world frame of each firing of timer 0
  // Kinds of the other instances, one entry per contact call. A test that runs the contact phase
  // repeatedly has to clear it between runs.
  std::vector<KindId> contacts;

  // Logged without a tag, because the handler runs inside create(), before a test has had a chance
  // to assign one.
  void on_create() override { g_log.push_back("create"); }
  void on_step() override {
    ++steps;
    g_log.push_back(tag + ":step");
  }
  void on_timer(int n) override {
    // The frame number has already advanced when timers run: a timer of 1 set before the first
    // frame records 1, not 0. Whichever timer fires is recorded, and the restart test relies on
    // that with timer 3.
    timer_frames.push_back(int(this->world().frame_number()));
    g_log.push_back(tag + ":timer" + std::to_string(n));
  }
  void on_contact(Instance& other) override {
    contacts.push_back(other.kind());
    g_log.push_back(tag + ":contact");
  }
  void on_key_press(int) override { g_log.push_back(tag + ":key"); }
  void on_pointer_press(int) override { g_log.push_back(tag + ":press"); }
  void on_animation_end() override { g_log.push_back(tag + ":animend"); }
  void on_draw(DrawList& out) override {
    g_log.push_back(tag + ":draw");
    out.rect(0, 0, 1, 1, c_white, this->depth);
  }
  void on_draw_gui(DrawList&) override { g_log.push_back(tag + ":gui"); }
};
using A = Probe<kA>;
using B = Probe<kB>;
using C = Probe<kC>;

// GoogleTest builds a new fixture for each test, so world, input and draw list start fresh; the
// log is the one thing carried over.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // The world reads keys and pointers through this pointer, so it has to be set before the first
    // frame that expects input.
    w.input = &input;
  }
  void frame() { w.frame(out); }
  // Compares whole entries, tag included, so "a:step" is not satisfied by another probe's step.
  bool logged(const std::string& s) const {
    for (auto& l : g_log)
      if (l == s) return true;
    return false;
  }
  World w;
  Input input;
  DrawList out;
};

TEST_F(WorldTest, CreationRunsTheCreationHandlerAtOnceAndPlacesTheInstance) {
  A& a = w.create<A>(10, 20, 5);
  ASSERT_EQ(g_log, std::vector<std::string>{"create"});
  EXPECT_EQ(a.x, 10);
  EXPECT_EQ(a.y, 20);
  EXPECT_EQ(a.depth, 5);
  EXPECT_EQ(w.count(kA), 1);
  EXPECT_EQ(w.get(a.handle()), &a);
}

TEST_F(WorldTest, FrameRunsPhasesInOrder) {
  A& a = w.create<A>(0, 0, 0);
  a.tag = "a";
  a.sprite = spr_live;
  a.frame_speed = 1;
  // One frame is all this test runs, so the timer has to be due on the very next one.
  a.set_timer(0, 1);
  B& b = w.create<B>(0, 0, 0);
  b.tag = "b";
  b.sprite = spr_live;
  // The rule runs one way, from kA to kB: a reacts to b, and b logs no contact of its own.
  w.add_contact_rule(kA, kB);
  input.key_down(65);
  // spr_live has one frame and no animation of its own, so give the motion
  // phase something to do instead and check it ran before the contacts.
  a.speed = 5;
  g_log.clear();
  frame();
  // Each phase visits all instances before the next phase begins, oldest first within a phase.
  // That is why both key entries come before either step.
  const std::vector<std::string> expected = {"a:timer0", "a:key",  "b:key",  "a:step",
                                             "b:step",   "a:contact", "a:draw", "b:draw",
                                             "a:gui",    "b:gui"};
  EXPECT_EQ(g_log, expected);
  EXPECT_DOUBLE_EQ(a.x, 5);
}

TEST_F(WorldTest, TimerFiresExactlyKFramesAfterItIsSet) {
  for (int k : {1, 2, 5, 30}) {
    A& a = w.create<A>(0, 0, 0);
    // The world is not reset between rounds, so the due frame is relative. In the third round k is
    // 5 and the timer is set at frame 80, so it must fire at 85.
    const int set_at = int(w.frame_number());
    a.set_timer(0, k);
    // Forty frames outlast the longest timer, 30, so a timer that wrongly repeated would show up
    // as a second entry for the short ones.
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(a.timer_frames.size(), 1u) << "k=" << k;
    EXPECT_EQ(a.timer_frames[0], set_at + k) << "k=" << k;
    a.destroy();
  }
}

TEST_F(WorldTest, SettingATimerAgainRestartsItAndZeroSwitchesItOff) {
  A& a = w.create<A>(0, 0, 0);
  a.set_timer(3, 10);
  for (int i = 0; i < 5; ++i) frame();
  a.set_timer(3, 10);  // restarted at frame 5
  for (int i = 0; i < 20; ++i) frame();
  ASSERT_EQ(a.timer_frames.size(), 1u);
  // Unrestarted it would have fired at frame 10. Set again at frame 5 for another 10, it fires at
  // 15, and the single entry shows that the first setting was dropped.
  EXPECT_EQ(a.timer_frames[0], 15);

  A& b = w.create<A>(0, 0, 0);
  b.set_timer(0, 0);
  b.set_timer(1, -3);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(b.timer_frames.empty());
}

TEST_F(WorldTest, FractionalTimerRoundsUp) {
  A& a = w.create<A>(0, 0, 0);
  a.set_timer(0, 67.5);
  for (int i = 0; i < 80; ++i) frame();
  ASSERT_EQ(a.timer_frames.size(), 1u);
  // After 67 frames half a frame is still to wait, so the firing falls on the 68th, never early.
  EXPECT_EQ(a.timer_frames[0], 68);
}

// A timer handler that sets another instance's timer to 1: it fires on the
// next frame, not later in the same timer phase.
class Relay : public KindOf<kC> {
 public:
  Handle target;
  void on_timer(int) override {
    if (auto* t = world().get(target)) t->set_timer(0, 1);
  }
};

TEST_F(WorldTest, TimerSetDuringTheTimerPhaseCountsFromTheNextFrame) {
  Relay& r = w.create<Relay>(0, 0, 0);
  A& a = w.create<A>(0, 0, 0);  // visited after the relay in the same phase
  r.target = a.handle();
  r.set_timer(0, 1);
  frame();  // frame 1: relay fires and sets a's timer
  frame();  // frame 2: a fires
  ASSERT_EQ(a.timer_frames.size(), 1u);
  // A recorded 1 would mean that the timer had been counted down in the same phase that set it.
  EXPECT_EQ(a.timer_frames[0], 2);
}

TEST_F(WorldTest, FrozenInstanceRunsNothingAndIsNotDrawnOrTouched) {
  A& a = w.create<A>(0, 0, 0);
  a.tag = "a";
  a.sprite = spr_live;
  a.speed = 3;
  a.set_timer(0, 2);
  B& b = w.create<B>(0, 0, 0);
  b.tag = "b";
  b.sprite = spr_live;
  w.add_contact_rule(kA, kB);
  // Rules in both directions show that a frozen instance neither reacts to a contact nor causes
  // one in an instance that still runs.
  w.add_contact_rule(kB, kA);
  w.freeze(a);
  input.key_down(65);
  input.press(0, 0, 0);
  g_log.clear();
  for (int i = 0; i < 5; ++i) frame();
  // rfind with position 0 is a prefix test: it returns 0 exactly when the entry starts with "a:".
  for (const auto& l : g_log) EXPECT_NE(l.rfind("a:", 0), 0u) << l;
  EXPECT_FALSE(logged("b:contact"));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(w.instance_at(0, 0), &b);
  // Still exists for existence tests and counts.
  EXPECT_EQ(w.count(kA), 1);
  // Unfrozen, it resumes where it was: the timer still needs its two frames.
  w.unfreeze(a);
  frame();
  EXPECT_TRUE(a.timer_frames.empty());
  frame();
  EXPECT_EQ(a.timer_frames.size(), 1u);
  // Two running frames at speed 3 give 6. Had the five frozen frames moved it as well, x would be
  // 21.
  EXPECT_EQ(a.x, 6);
}

TEST_F(WorldTest, DestroyedInstanceTakesPartInNothingAndIsFreedAtTheEndOfTheFrame) {
  A& a = w.create<A>(0, 0, 0);
  a.tag = "a";
  a.sprite = spr_live;
  a.set_timer(0, 1);
  B& b = w.create<B>(0, 0, 0);
  b.tag = "b";
  b.sprite = spr_live;
  w.add_contact_rule(kB, kA);
  const Handle h = a.handle();
  // Destruction hides the instance from counts, lookups and queries at once, though its memory
  // lasts until the frame ends. From that point the reference must not be used, which is why the
  // handle was copied beforehand.
  a.destroy();
  EXPECT_EQ(w.count(kA), 0);
  EXPECT_FALSE(w.exists(kA));
  EXPECT_EQ(w.get(h), nullptr);
  EXPECT_EQ(w.first(kA), nullptr);
  EXPECT_EQ(w.instance_at(0, 0), &b);
  EXPECT_LT(w.distance_to_nearest(b, kA), 0);
  g_log.clear();
  frame();
  EXPECT_FALSE(logged("a:timer0"));
  EXPECT_FALSE(logged("a:step"));
  EXPECT_FALSE(logged("a:draw"));
  EXPECT_FALSE(logged("b:contact"));
  // The slot is reused with a new generation: the old handle stays dead.
  A& again = w.create<A>(0, 0, 0);
  // A handle pairs a slot with a generation. The slot number is the same again, so the generation
  // is what keeps the old handle from finding the new instance.
  EXPECT_EQ(again.handle().slot, h.slot);
  EXPECT_EQ(w.get(h), nullptr);
}

// On its step, destroys the other probe and makes a new one.
class Spawner : public KindOf<kC> {
 public:
  Handle victim;
  int made = 0;
  void on_step() override {
    // The lookup gives null once the victim is gone, so later steps skip the destruction.
    if (auto* v = world().get(victim)) v->destroy();
    // The counter lets the first step alone create a probe; without it each frame would add
    // another one tagged "new".
    if (made++ == 0) world().create<B>(0, 0, 0).tag = "new";
  }
};

TEST_F(WorldTest, InstancesMadeDuringAPhaseJoinTheLaterPhasesOfTheFrame) {
  // Has to be created before the victim, so that its step comes first and the victim is gone
  // before its own turn.
  Spawner& s = w.create<Spawner>(0, 0, 0);
  A& a = w.create<A>(0, 0, 0);
  a.tag = "a";
  s.victim = a.handle();
  g_log.clear();
  frame();
  EXPECT_FALSE(logged("a:step")) << "destroyed before its turn in the same phase";
  EXPECT_FALSE(logged("new:step")) << "created during the step phase";
  EXPECT_TRUE(logged("new:draw")) << "but drawn in the same frame";
  g_log.clear();
  frame();
  EXPECT_TRUE(logged("new:step"));
}

TEST_F(WorldTest, DrawsHigherDepthFirstAndOldestFirstOnATie) {
  for (auto [tag, depth] : std::vector<std::pair<std::string, double>>{
           {"mid1", 0}, {"front", -10}, {"back", 10}, {"mid2", 0}}) {
    A& a = w.create<A>(0, 0, depth);
    a.tag = tag;
  }
  g_log.clear();
  // Running the draw phase alone keeps steps and other handlers out of the log that is compared
  // below.
  w.run_draw(out);
  const std::vector<std::string> expected = {"back:draw", "mid1:draw", "mid2:draw",
                                             "front:draw"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(WorldTest, PointQueryReturnsTheTopmostInstance) {
  A& back = w.create<A>(500, 500, 5);
  A& front = w.create<A>(500, 500, -5);
  A& tie = w.create<A>(500, 500, -5);  // same depth, drawn later: on top
  for (A* a : {&back, &front, &tie}) a->sprite = spr_live;  // 96 x 96, centred
  EXPECT_EQ(w.instance_at(500, 500), &tie);
  tie.destroy();
  EXPECT_EQ(w.instance_at(500, 500), &front);
  w.freeze(front);
  EXPECT_EQ(w.instance_at(500, 500), &back);
  // The box spans 452 to 548 across and is half open: 548 is out and 452 is in, so boxes laid side
  // by side never both claim a point.
  EXPECT_EQ(w.instance_at(500 + 48, 500), nullptr) << "right edge is outside";
  EXPECT_EQ(w.instance_at(500 - 48, 500), &back) << "left edge is inside";
}

TEST_F(WorldTest, MasksFollowScaleAndRotation) {
  A& a = w.create<A>(500, 500, 0);
  a.sprite = spr_live;  // 96 x 96 box about the centre
  a.xscale = 3;         // 288 x 96
  // The half extents are 144 across and 48 down, so 140 across is inside and 60 down is outside.
  // The quarter turn swaps them, and the answers swap too.
  EXPECT_TRUE(w.mask_contains(a, 500 + 140, 500));
  EXPECT_FALSE(w.mask_contains(a, 500, 500 + 60));
  a.angle = 90;  // now 96 wide, 288 tall
  EXPECT_FALSE(w.mask_contains(a, 500 + 140, 500));
  EXPECT_TRUE(w.mask_contains(a, 500, 500 + 140));
  a.xscale = 0;  // a zero scale has no area
  EXPECT_FALSE(w.mask_contains(a, 500, 500));
  EXPECT_FALSE(w.has_mask(a));
}

TEST_F(WorldTest, RoundMasksAnswerInsideTheirEllipseOnly) {
  A& a = w.create<A>(500, 500, 0);
  a.sprite = spr_button_circle;  // a round mask of radius 74 about the centre
  ASSERT_TRUE(sprite_info(spr_button_circle).round_mask);
  a.xscale = 2;  // 148 across, 74 down
  a.angle = 90;  // now 74 across, 148 down
  struct Case {
    // Offsets from the centre, judged by (dx/74)² + (dy/148)² against 1. For 60, 120 the sum is
    // about 1.31, outside; for 40, 100 it is about 0.75, inside.
    double dx, dy;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true},    {0, 140, true},   {0, -140, true},  {70, 0, true},    {-70, 0, true},
      {80, 0, false},  {0, 155, false},  {60, 120, false},  // in the box, outside the ellipse
      {40, 100, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(w.mask_contains(a, 500 + c.dx, 500 + c.dy), c.inside) << c.dx << ", " << c.dy;
  // Contacts still take the box.
  A& corner = w.create<A>(500 + 60, 500 + 120, 0);
  // Centred on the offset 60, 120 that the mask test has just called outside. The overlap still
  // holds, since the box reaches 74 across and 148 down.
  corner.sprite = spr_debris;
  corner.xscale = corner.yscale = 0.25;
  EXPECT_TRUE(w.overlap(a, corner));
}

TEST_F(WorldTest, KindsLeftOutOfPointQueriesNeitherCoverNorGetPresses) {
  class Button : public KindOf<kC> {
   public:
    int presses = 0, global = 0;
    void on_pointer_press(int) override { ++presses; }
    void on_global_press(int, double, double) override { ++global; }
  };
  Button& effect = w.create<Button>(200, 200, -9);  // in front
  Button& control = w.create<Button>(200, 200, 0);
  effect.sprite = control.sprite = spr_live;
  // Applies to the whole kind, so the control behind is left out together with the effect in
  // front.
  w.leave_out_of_point_queries(kC);
  EXPECT_EQ(w.instance_at(200, 200), nullptr);
  input.press(1, 200, 200);
  frame();
  EXPECT_EQ(effect.presses + control.presses, 0);
  EXPECT_EQ(effect.global, 1) << "global presses still reach every instance";
  EXPECT_TRUE(w.mask_contains(effect, 200, 200)) << "the mask itself is unchanged";
  A& a = w.create<A>(200, 200, 0);
  a.sprite = spr_live;
  EXPECT_EQ(w.instance_at(200, 200), &a) << "other kinds are found under it";
}

TEST_F(WorldTest, ContactsBetweenRotatedBoxes) {
  A& a = w.create<A>(500, 500, 0);
  B& b = w.create<B>(0, 0, 0);
  a.sprite = b.sprite = spr_live;
  w.add_contact_rule(kA, kB);
  struct Case {
    // With a turned 45 degrees, b at 610 is 110 away, under 48 + 67.9 = 115.9, and touches; at 616
    // it is 116 away and does not.
    double bx, by, a_angle;
    bool touch;
  };
  // Axis-aligned, the boxes meet when the centres are under 96 apart. Turned
  // 45 degrees, a reaches 48 * sqrt(2) = 67.9 along x; along the diagonal,
  // b's corner reaches 67.9 towards a's side at 48, so they part beyond
  // 115.9 / sqrt(2) = 81.9 on each axis.
  const Case cases[] = {
      {590, 500, 0, true},  {597, 500, 0, false}, {500, 595, 0, true},
      {610, 500, 45, true}, {616, 500, 45, false},
      {585, 585, 45, false}, {578, 578, 45, true},
  };
  for (const Case& c : cases) {
    b.x = c.bx;
    b.y = c.by;
    a.angle = c.a_angle;
    // Contacts pile up over the loop, so an earlier hit would otherwise make a later miss look
    // like a touch.
    a.contacts.clear();
    w.run_contacts();
    EXPECT_EQ(!a.contacts.empty(), c.touch) << c.bx << "," << c.by << " angle " << c.a_angle;
    // The direct query has to agree with the contact phase in every case.
    EXPECT_EQ(w.overlap(a, b), c.touch);
  }
}

TEST_F(WorldTest, ContactStopsWhenTheHandlerDestroysItsInstance) {
  class Eater : public KindOf<kC> {
   public:
    int hits = 0;
    void on_contact(Instance& other) override {
      ++hits;
      other.destroy();
      // Destroying itself must end its remaining contacts: of the three overlapping instances one
      // is hit and two survive.
      destroy();
    }
  };
  Eater& e = w.create<Eater>(0, 0, 0);
  e.sprite = spr_live;
  for (int i = 0; i < 3; ++i) w.create<B>(0, 0, 0).sprite = spr_live;
  w.add_contact_rule(kC, kB);
  w.run_contacts();
  EXPECT_EQ(e.hits, 1);
  EXPECT_EQ(w.count(kB), 2);
}

TEST_F(WorldTest, NearestDistanceIsEdgeToEdgeBetweenBoxes) {
  A& a = w.create<A>(0, 0, 0);
  a.sprite = spr_live;  // 96 box
  // Zero already means touching or overlapping, so the absence of any instance needs a value of
  // its own.
  EXPECT_LT(w.distance_to_nearest(a, kB), 0) << "none: negative";
  B& far = w.create<B>(0, 1000, 0);
  B& near = w.create<B>(300, 0, 0);
  far.sprite = near.sprite = spr_live;
  // Centres 300 apart, less 48 for each half width, leave a gap of 204.
  EXPECT_DOUBLE_EQ(w.distance_to_nearest(a, kB), 300 - 96);
  near.x = 50;  // overlapping
  EXPECT_DOUBLE_EQ(w.distance_to_nearest(a, kB), 0);
  near.destroy();
  EXPECT_DOUBLE_EQ(w.distance_to_nearest(a, kB), 1000 - 96);
  far.x = 300;  // diagonal gap: 204 by 904
  EXPECT_NEAR(w.distance_to_nearest(a, kB), std::hypot(204, 904), 1e-9);
}

TEST_F(WorldTest, AnimationAdvancesByTheImageRateTimesTheSpeedAndReportsTheEnd) {
  A& a = w.create<A>(0, 0, 0);
  a.tag = "a";
  a.sprite = spr_grid;  // 16 frames at one frame per step
  a.frame_speed = 0.5;
  g_log.clear();
  // At half a frame per call, 16 frames take 32 calls. After 31 the frame is 15.5; the next call
  // reaches 16, wraps to 0 and reports the end.
  for (int i = 0; i < 31; ++i) w.run_animation();
  EXPECT_DOUBLE_EQ(a.frame, 15.5);
  EXPECT_FALSE(logged("a:animend"));
  w.run_animation();
  EXPECT_DOUBLE_EQ(a.frame, 0);
  EXPECT_TRUE(logged("a:animend"));
}

TEST_F(WorldTest, PointerEventsGoToInstancesUnderThePointThenToEveryone) {
  class Button : public KindOf<kC> {
   public:
    int presses = 0, releases = 0, enters = 0, global = 0;
    void on_pointer_press(int) override { ++presses; }
    void on_pointer_release(int) override { ++releases; }
    void on_pointer_enter() override { ++enters; }
    void on_global_release(int, double, double) override { ++global; }
  };
  Button& b = w.create<Button>(200, 200, 0);
  b.sprite = spr_live;
  // Puts the hovering device away from the button first, so that the later move onto it counts as
  // an entry.
  input.move(0, 900, 900);
  frame();
  input.press(3, 210, 190);  // a finger on device 3
  input.release(0, 900, 900);
  frame();
  EXPECT_EQ(b.presses, 1);
  EXPECT_EQ(b.releases, 0);
  EXPECT_EQ(b.enters, 0) << "only device 0 hovers";
  input.move(0, 200, 200);
  frame();
  frame();
  EXPECT_EQ(b.enters, 1) << "once per entry";
  input.release(3, 600, 600);
  frame();
  EXPECT_EQ(b.releases, 0) << "released away from the button";
  // Device 0 was released earlier without ever being pressed. The total of 1 shows that such a
  // release is not reported, and that the finger's is, wherever it lifts.
  EXPECT_EQ(b.global, 1);
}

TEST_F(WorldTest, RoomChangeAtTheEndOfTheFrameReplacesEveryInstance) {
  A& a = w.create<A>(0, 0, 0);
  a.tag = "old";
  int started = 0;
  Room next;
  next.name = "next";
  // The change waits for the end of the frame, so the callback has not run yet when this call
  // returns; it then fills the new room once the old instances are gone.
  w.goto_room(next, [&](World& world) {
    ++started;
    world.create<B>(1, 2, 3).tag = "new";
  });
  g_log.clear();
  frame();
  EXPECT_TRUE(logged("old:draw")) << "the old room finishes its frame";
  EXPECT_EQ(started, 1);
  EXPECT_EQ(w.room().name, "next");
  EXPECT_EQ(w.count(kA), 0);
  EXPECT_EQ(w.count(kB), 1);
}

TEST(RealComparisons, UseTheToleranceOfOneHundredThousandth) {
  // Exactly one of eq, lt and gt holds in each case. A difference of 0.0000099 is still equal and
  // 0.0000101 no longer is, so values within the tolerance satisfy rle and rge alike but neither
  // rlt nor rgt.
  struct Case {
    double a, b;
    bool eq, lt, gt;
  };
  const Case cases[] = {
      {1.0, 1.0, true, false, false},        {1.0, 1.0000099, true, false, false},
      {1.0, 1.0000101, false, true, false},  {0.9999901, 1.0, true, false, false},
      {0.9999899, 1.0, false, true, false},  {2.0, 1.0, false, false, true},
      {-1e-17, 0.0, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(req(c.a, c.b), c.eq) << c.a << " vs " << c.b;
    EXPECT_EQ(rlt(c.a, c.b), c.lt) << c.a << " vs " << c.b;
    EXPECT_EQ(rgt(c.a, c.b), c.gt) << c.a << " vs " << c.b;
    EXPECT_EQ(rle(c.a, c.b), c.eq || c.lt);
    EXPECT_EQ(rge(c.a, c.b), c.eq || c.gt);
  }
}

}  // namespace
}  // namespace cl
