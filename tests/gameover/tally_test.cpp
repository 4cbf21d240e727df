// The score tally of a lost game: rating bands, the count with its rising
// tick, the glintra payouts, the schedule of rating, offer and prompt, the
// celebration, the continue by touch and by Space, and the end of play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/legible.hpp"
#include "effects/particles.hpp"
#include "effects/shake.hpp"
#include "gameover/glintra.hpp"
#include "gameover/tally.hpp"
#include "runner/bot.hpp"
#include "gameplay/play.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

// A run of int(kCnt) - 1 frames from the tally's first frame stops one short of the count, so the
// next tick is counting frame 1. The later moments are multiples of the same length, measured from
// the end of the count: 1.5 for the rating, 2 for the offer and 3 for the prompt.
constexpr double kCnt = 45;  // 0.75 s at 60 frames per second

// A stand-in for the reward button of the advertising objects: the image of
// a button, and on a release over it the button is taken and goes away, as
// the real one does.
class RewardButton : public Object<Kind::button_reward_tween> {
 public:
  void on_create() override {
    sprite = spr_button;
    // The doubled scale widens the area that takes a release. One test taps 100 units right of and
    // below the centre and expects to hit the button.
    xscale = yscale = 2;
  }
  // Clears the game-over state but leaves play alone, so the tally, which ends when play drops to
  // 0, stays on screen after the button has gone.
  void on_pointer_release(int) override {
    st().gameover = 0;
    st().reward_ad = 1;
    st().adcount = 0;
    destroy();
  }
};

// A game played to its game over: the real controller creates the tally.
class Lost {
 public:
  explicit Lost(Platform p = Platform::desktop) : h(p) {
    // Registering the kind lets code that creates the button only by its id get a RewardButton,
    // and lets the tests count and place buttons without any advertising service.
    h.w().register_factory(id(Kind::button_reward_tween),
                           [](World& w, double x, double y, double d) -> Instance* {
                             return &w.create<RewardButton>(x, y, d);
                           });
  }

  Harness h;
  std::uint64_t created = 0;  // frame on which the tally appeared

  // Starts a game, clears the lane and loses it with `score` points; returns
  // after the frame on which the controller created the tally. `before` may
  // change the state just before the losing miss.
  void lose_with(double score, const std::function<void(GameState&)>& before = {}) {
    // The enemies and bullets go before the score is set, so that no late hit can change it. The
    // hook runs after score and lives are in place and may override them, but before setgameover,
    // which adds 1 to adcount: a hook that sets 1 gives the tally a 2.
    start_game(h);
    h.w().destroy_all(id(Kind::enemy));
    h.w().destroy_all(id(Kind::bullet));
    h.s().gamescore = score;
    h.s().lives = 0;
    if (before) before(h.s());
    setgameover(h.g());
    // A failed ASSERT leaves only this function, not the test that called it. The helpers that
    // return a frame number use EXPECT instead, because ASSERT needs a function returning void.
    ASSERT_EQ(h.s().gameover, 1);
    h.tick();
    ASSERT_NE(tally(), nullptr) << "no tally on the controller's next step";
    created = frame();
  }

  // Looks the tally up anew at each call and gives null once it is gone, so a test can tell an
  // ended tally from a running one without keeping an old pointer.
  Tally* tally() { return h.w().first<Tally>(); }
  std::uint64_t frame() { return h.g().frames(); }

  // Runs to the end of the count; returns the last counting frame.
  std::uint64_t run_to_count_end() {
    // The tests see transfer at 0 while the tally waits, at 1 while it counts and at 3 once the
    // count has ended. The limit of 100000 frames turns a count that never ends into a failure
    // instead of a hang, and the null check covers a tally that is removed on the way.
    const int n = h.run_until([&] { return tally() && tally()->transfer == 3; }, 100000);
    EXPECT_GT(n, 0) << "the count never ended";
    return frame();
  }
  // Runs until the prompt is shown; returns that frame.
  std::uint64_t run_to_prompt() {
    const int n = h.run_until([&] { return tally() && tally()->can_change == 1; }, 100000);
    EXPECT_GT(n, 0) << "the prompt never came";
    return frame();
  }

  // Screen-space texts of the last frame in a font.
  std::vector<DrawCommand> texts(FontId f) {
    // Outlined copies of a text are left out, so a text drawn with a rim appears once. The
    // commands are copied, so the list outlives the next frame.
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : h.g().draw.commands())
      if (c.kind == DrawKind::text && c.space == Space::screen && c.font == f && !(c.outline > 0)) out.push_back(c);
    return out;
  }
  // Returns the first match, in any font or space, or null when the text was not drawn. The
  // pointer leads into the draw list itself, so it must be read before another frame is drawn.
  const DrawCommand* text(const std::string& s) {
    for (const DrawCommand& c : h.g().draw.commands())
      if (c.kind == DrawKind::text && c.text == s && !(c.outline > 0)) return &c;  // not its rim
    return nullptr;
  }

  int menu_track_restores(std::size_t from) const { return h.menu_track_restores(from); }
  Instance& controller() { return *h.controller(); }
};

// Points clear of every control that is still on screen at the tally.
constexpr double kLowX = 100, kLowY = 1200;   // lower half
constexpr double kHighX = 100, kHighY = 400;  // upper half

// ---- the rating ------------------------------------------------------------------

struct BandCase {
  double score;
  const char* word;
  SoundId jingle;
};

// The upper edge of a band belongs to it: 250 still has no word and 260 is the first "Good!", just
// as 7250 is "Unbelievable!" and 7260 "Godlike!". Scores are tried in steps of ten, so each pair
// sits right on both sides of an edge.
TEST(TallyRating, EveryBandEdgeGivesItsWordAndJingle) {
  const BandCase cases[] = {
      {0, "", snd_rating0},
      {250, "", snd_rating0},
      {260, "Good!", snd_rating1},
      {750, "Good!", snd_rating1},
      {760, "Nice!", snd_rating2},
      {1250, "Nice!", snd_rating2},
      {1260, "Spectacular!", snd_rating3},
      {1750, "Spectacular!", snd_rating3},
      {1760, "Awesome!", snd_rating4},
      {2250, "Awesome!", snd_rating4},
      {2260, "Marvelous!", snd_rating5},
      {3000, "Marvelous!", snd_rating5},
      {3010, "Amazing!", snd_rating6},
      {4000, "Amazing!", snd_rating6},
      {4010, "Fantastic!", snd_rating7},
      {5000, "Fantastic!", snd_rating7},
      {5010, "Superb!", snd_rating8},
      {6000, "Superb!", snd_rating8},
      {6010, "Unbelievable!", snd_rating9},
      {7250, "Unbelievable!", snd_rating9},
      {7260, "Godlike!", snd_rating10},
  };
  Harness h;
  h.run(kMenuBuilt);
  for (const BandCase& c : cases) {
    SCOPED_TRACE("score " + std::to_string(int(c.score)));
    // The score has to be set before the tally is created, because word and jingle are checked
    // with no tick in between: they are chosen at creation. Each tally is destroyed before the
    // next case.
    h.s().gamescore = c.score;
    auto& t = h.w().create<Tally>(0, 0, 0);
    EXPECT_EQ(t.rating, c.word);
    EXPECT_EQ(t.snd, c.jingle);
    t.destroy();
  }
}

// ---- the count and its tick ------------------------------------------------------

struct TickCase {
  double score;
  int ticks;
  int every;  // counting frames between ticks
};
// GoogleTest finds PrintTo by the type of its argument and uses it to name the parameter in a
// failure message. Without it the struct would be shown as raw bytes.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.score << " points"; }

class TallyTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TallyTicks, TickSpacingFollowsTheScore) {
  const TickCase c = GetParam();
  Lost g;
  g.lose_with(c.score);
  // Stops on the last waiting frame. The loop below then numbers the counting frames from 1, and
  // the frame that sets transfer to 3 is included in the total.
  g.h.run(int(kCnt) - 1);
  ASSERT_EQ(g.tally()->transfer, 0) << "still waiting one frame before the count";
  std::vector<int> tick_frames;
  int counting = 0;
  while (g.tally()->transfer != 3) {
    // Comparing the number of plays around a single tick tells on which counting frame the sound
    // came, and shows that no frame plays it twice.
    const int before = g.h.audio.plays_of(snd_tick);
    g.h.tick();
    ++counting;
    ASSERT_LE(g.h.audio.plays_of(snd_tick) - before, 1);
    if (g.h.audio.plays_of(snd_tick) > before) tick_frames.push_back(counting);
    ASSERT_LT(counting, 100000);
  }
  EXPECT_EQ(counting, int(c.score / 10)) << "ten points a frame";
  // This has to be an ASSERT: front() below would be undefined on an empty list.
  ASSERT_EQ(int(tick_frames.size()), c.ticks);
  EXPECT_EQ(tick_frames.front(), 1) << "the first tick on the first counting frame";
  for (std::size_t i = 1; i < tick_frames.size(); ++i)
    ASSERT_EQ(tick_frames[i] - tick_frames[i - 1], c.every) << "tick " << i;
}

// At ten points a frame, 4090 points take 409 frames with a tick on each. 4100 points take 410
// frames with a tick on every second one, 1, 3 up to 409, which makes 205. 8100 points take 810
// frames with a tick on every third, 1, 4 up to 808, which makes 270. The first two cases sit on
// either side of a change of spacing.
INSTANTIATE_TEST_SUITE_P(Scores, TallyTicks,
                         ::testing::Values(TickCase{4090, 409, 1}, TickCase{4100, 205, 2},
                                           TickCase{8100, 270, 3}),
                         [](const auto& info) { return std::to_string(int(info.param.score)); });

struct PitchCase {
  double score;
  int ticks;
  double last_pitch;
};
void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.score << " points"; }

class TallyPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(TallyPitch, EachTickRaisesThePitchBeforeItPlays) {
  const PitchCase c = GetParam();
  Lost g;
  g.lose_with(c.score);
  // The log already holds the calls of the start and the loss, so the search begins after them.
  const std::size_t from = g.h.audio.calls.size();
  g.run_to_count_end();
  // Every play of the tick comes straight after the pitch was set for it,
  // each pitch 0.0055 above the one before.
  std::vector<double> pitches;
  const auto& calls = g.h.audio.calls;
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (calls[i].what != "play" || calls[i].sound != snd_tick) continue;
    // Guards the look at the call before. A tick that came first in the searched range would have
    // had no pitch set for it there.
    ASSERT_GT(i, from);
    ASSERT_EQ(calls[i - 1].what, "set_pitch");
    ASSERT_EQ(calls[i - 1].sound, snd_tick);
    pitches.push_back(calls[i - 1].a);
  }
  ASSERT_EQ(int(pitches.size()), c.ticks);
  EXPECT_NEAR(pitches.front(), 1.0055, 1e-9);
  for (std::size_t i = 1; i < pitches.size(); ++i) ASSERT_NEAR(pitches[i] - pitches[i - 1], 0.0055, 1e-9);
  EXPECT_NEAR(g.h.audio.sound_pitch(snd_tick), c.last_pitch, 1e-9);
}

// The pitch climbs from 1, so the last one is 1 + 0.0055 x ticks: 100 ticks give 1.55, 250 give
// 2.375 and 400 give 3.2. The 20000 points count for 2000 frames, so 400 ticks also mean one tick
// in five frames.
INSTANTIATE_TEST_SUITE_P(Scores, TallyPitch,
                         ::testing::Values(PitchCase{1000, 100, 1.55}, PitchCase{5000, 250, 2.375},
                                           PitchCase{20000, 400, 3.2}),
                         [](const auto& info) { return std::to_string(int(info.param.score)); });

// ---- payouts -----------------------------------------------------------------------

struct PayoutCase {
  double score;
  std::vector<int> paid_on;  // counting frames that pay a glintra
};
void PrintTo(const PayoutCase& c, std::ostream* os) { *os << c.score << " points"; }

class TallyPayout : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(TallyPayout, OneGlintraPerThousandPointsEveryHundredFrames) {
  const PayoutCase& c = GetParam();
  Lost g;
  g.lose_with(c.score);
  const double start = g.h.s().glintras;
  g.h.run(int(kCnt) - 1);
  std::vector<int> paid;
  int counting = 0;
  while (g.tally()->transfer != 3) {
    const double before = g.h.s().glintras;
    const int sounds = g.h.audio.plays_of(snd_glintra);
    g.h.tick();
    ++counting;
    if (g.h.s().glintras > before) {
      paid.push_back(counting);
      EXPECT_EQ(g.h.s().glintras, before + 1);
      EXPECT_EQ(g.h.audio.plays_of(snd_glintra), sounds + 1) << "the pop-up chimes";
      // Exactly one is expected even at the second payout: a pop-up is gone on its 27th frame, and
      // payouts are 100 frames apart, so two of them never overlap.
      EXPECT_EQ(g.h.count(Kind::glintra), 1) << "a pop-up appears with each glintra";
    }
  }
  EXPECT_EQ(paid, c.paid_on);
  EXPECT_EQ(g.h.s().glintras, start + double(c.paid_on.size()));
}

// 990 points end after 99 frames, one short of a payout. 1000 points pay on frame 100, which is
// also the last of the count, so the ending frame must still pay. 2500 points run for 250 frames
// and pay on 100 and 200, with nothing for the remaining 500 points.
INSTANTIATE_TEST_SUITE_P(Scores, TallyPayout,
                         ::testing::Values(PayoutCase{990, {}}, PayoutCase{1000, {100}},
                                           PayoutCase{2500, {100, 200}}),
                         [](const auto& info) { return std::to_string(int(info.param.score)); });

TEST(TallyGlintra, RisesFadesAndShowsPlusOneBesideTheGem) {
  Lost g;
  g.lose_with(1000);
  ASSERT_GT(g.h.run_until([&] { return g.h.count(Kind::glintra) == 1; }), 0);
  auto* p = g.h.w().first<Glintra>();
  EXPECT_DOUBLE_EQ(p->x, W / 2 + W / 3);
  EXPECT_DOUBLE_EQ(p->y, H / 2 + H / 16);
  EXPECT_DOUBLE_EQ(p->xscale, 1.5);
  EXPECT_DOUBLE_EQ(p->yscale, 1.5);
  EXPECT_DOUBLE_EQ(p->alpha, 1);
  // Already in the rainbow on the frame it appears, "+1" and gem alike.
  int first_frame = 0;
  // Counts the matching commands as well as checking their colour, since a loop that found neither
  // the text nor the gem would pass without a single check.
  for (const DrawCommand& c : g.h.g().draw.commands())
    if ((c.kind == DrawKind::text && c.text == "+1" && !(c.outline > 0)) ||
        (c.kind == DrawKind::sprite && c.sprite == spr_glintra)) {
      EXPECT_EQ(c.colour, g.h.s().colour) << "first frame";
      ++first_frame;
    }
  EXPECT_EQ(first_frame, 2) << "drawn on the frame it appears";
  // Makes the colour checks mean something: if the game's colour were still white, a pop-up drawn
  // untinted would pass them too.
  EXPECT_NE(g.h.s().colour, c_white);
  // Each frame lifts the pop-up by 7.5 and takes 0.0375 from its alpha. After 26 frames it has
  // risen 195 and has 0.025 left; the 27th step would bring alpha to -0.0125, and that is the
  // frame on which it is gone.
  for (int f = 1; f <= 26; ++f) {
    g.h.tick();
    // Fetched again after each tick, because a pop-up that vanished too early would leave the old
    // pointer dangling.
    p = g.h.w().first<Glintra>();
    ASSERT_NE(p, nullptr) << "gone too early, frame " << f;
    ASSERT_NEAR(p->y, H / 2 + H / 16 - 7.5 * f, 1e-9);
    ASSERT_NEAR(p->alpha, 1 - 0.0375 * f, 1e-9);
    ASSERT_EQ(p->tint, g.h.s().colour) << "takes on the rainbow colour";
  }
  // The frame's drawing: "+1" first, left of the gem and above its middle,
  // then the gem, in the same colour.
  const auto& cmds = g.h.g().draw.commands();
  const auto plus = std::find_if(cmds.begin(), cmds.end(),
                                 [](const DrawCommand& c) { return c.kind == DrawKind::text && c.text == "+1" && !(c.outline > 0); });
  const auto gem = std::find_if(cmds.begin(), cmds.end(), [](const DrawCommand& c) {
    return c.kind == DrawKind::sprite && c.sprite == spr_glintra;
  });
  ASSERT_NE(plus, cmds.end());
  ASSERT_NE(gem, cmds.end());
  // Position in the command list is the order of drawing, so the smaller index is the one drawn
  // first.
  EXPECT_LT(plus - cmds.begin(), gem - cmds.begin());
  EXPECT_EQ(plus->font, fnt_menu);
  EXPECT_EQ(plus->valign, VAlign::middle);
  // With these factors the text sits 76.8 to the left of the gem's position and, in the next
  // check, 24 + 7.5 = 31.5 above it.
  EXPECT_NEAR(plus->x, p->x - 0.8 * 64 * 1.5, 1e-9);
  EXPECT_NEAR(plus->y, p->y - (64 * 1.5 / 4 + 7.5), 1e-9);
  EXPECT_EQ(plus->colour, g.h.s().colour);
  EXPECT_NEAR(plus->alpha, p->alpha, 1e-9);
  EXPECT_EQ(gem->colour, g.h.s().colour);
  EXPECT_NEAR(gem->alpha, p->alpha, 1e-9);
  EXPECT_DOUBLE_EQ(gem->xscale, 1.5);
  g.h.tick();
  EXPECT_EQ(g.h.count(Kind::glintra), 0) << "gone on its 27th frame";
}

// ---- the schedule ------------------------------------------------------------------

TEST(TallySchedule, CountRatingOfferAndPromptAtSixtyFramesASecond) {
  Lost g(Platform::android);
  g.lose_with(500, [](GameState& s) { s.adcount = 1; });  // the loss makes it 2
  const Tally* t = g.tally();
  EXPECT_DOUBLE_EQ(t->cnt, kCnt);
  EXPECT_EQ(t->target_count, 0);

  // Counting starts 45 frames after the tally's creation.
  const int first = g.h.run_until([&] { return g.tally()->target_count > 0; });
  EXPECT_EQ(first, 45);
  EXPECT_EQ(g.tally()->target_count, 10);
  const std::uint64_t end = g.run_to_count_end();
  // The first counting frame is already the 45th after creation, so 50 of them end on frame 45 +
  // 49 = 94. That is why 1 is taken off.
  EXPECT_EQ(end - g.created, 45u + 50u - 1u) << "500 points count in 50 frames";

  // Rating at 1.5 x 45 = 67.5 frames, rounded up to 68.
  const int rating = g.h.run_until([&] { return g.tally()->show_rating == 1; });
  EXPECT_EQ(rating, 68);
  EXPECT_EQ(g.h.count(Kind::button_reward_tween), 0);
  const int offer = g.h.run_until([&] { return g.h.count(Kind::button_reward_tween) == 1; });
  // The second wait starts at the reveal, so both are added to reach 90 frames from the end of the
  // count; the button comes 22 frames after the rating.
  EXPECT_EQ(rating + offer, 90);
  EXPECT_EQ(g.tally()->can_change, 0);
  const std::uint64_t prompt = g.run_to_prompt();
  EXPECT_EQ(prompt - end, 135u);
  // The timers were set once: nothing fires again.
  const auto rating_plays = g.h.audio.plays_of(snd_rating1);
  g.h.run(300);
  EXPECT_EQ(g.h.audio.plays_of(snd_rating1), rating_plays);
  EXPECT_EQ(g.h.count(Kind::button_reward_tween), 1);
}

TEST(TallySchedule, NoScoreCountsForOneFrameAndShowsNothingToCelebrate) {
  Lost g;
  const double glintras = g.h.s().glintras;
  g.lose_with(0);
  g.h.run(int(kCnt) - 1);
  ASSERT_EQ(g.tally()->transfer, 0);
  g.h.tick();
  EXPECT_EQ(g.tally()->transfer, 3) << "the count ends on its first frame";
  ASSERT_NE(g.text("0"), nullptr);
  EXPECT_EQ(g.text("0")->font, fnt_title_big);
  // Taken only after the count has ended, so that a vibration or explosion from the loss itself is
  // not mistaken for a celebration.
  const auto vibrations = g.h.system.vibrations.size();
  const int explosions = g.h.audio.plays_of(snd_explosion);
  g.run_to_prompt();
  EXPECT_EQ(g.tally()->show_rating, 1);
  EXPECT_EQ(g.tally()->rating, "");
  EXPECT_EQ(g.h.audio.plays_of(snd_rating0), 1);
  EXPECT_EQ(g.h.audio.plays_of(snd_tick), 0);
  EXPECT_EQ(g.h.audio.plays_of(snd_glintra), 0);
  EXPECT_EQ(g.h.s().glintras, glintras);
  EXPECT_EQ(g.h.system.vibrations.size(), vibrations);
  EXPECT_EQ(g.h.audio.plays_of(snd_explosion), explosions);
  EXPECT_EQ(g.h.count(Kind::debris), 0);
  EXPECT_EQ(g.h.count(Kind::shake), 0);
  // The rating word shares this font with the score, so the score's own "0" is the one text
  // allowed here.
  for (const DrawCommand& c : g.texts(fnt_title_big)) EXPECT_EQ(c.text, "0") << "no rating word drawn";
}

// ---- the rating reveal and the celebration ---------------------------------------------

struct CelebrationCase {
  double score;
  bool celebrates;
  SoundId jingle;
};
void PrintTo(const CelebrationCase& c, std::ostream* os) { *os << c.score << " points"; }

class TallyReveal : public ::testing::TestWithParam<CelebrationCase> {};

TEST_P(TallyReveal, CelebratesFromTwoHundredAndFiftyPoints) {
  const CelebrationCase c = GetParam();
  Lost g;
  // The chosen skin and its matching sbuy flag are set together; the debris below must then wear
  // spr_enemy5.
  g.lose_with(c.score, [](GameState& s) {
    s.skin = 5;
    s.sbuy5 = 1;
  });
  g.run_to_count_end();
  // 67 frames after the count is one short of the reveal, so whatever changes in the single tick
  // below belongs to the reveal alone.
  g.h.run(67);
  ASSERT_EQ(g.tally()->show_rating, 0);
  // A copy of the whole list, not a reference: its old length marks where the entries added by the
  // reveal begin.
  const auto vibrations = g.h.system.vibrations;
  const int explosions = g.h.audio.plays_of(snd_explosion);
  const int jingles = g.h.audio.plays_of(c.jingle);
  const Colour colour = g.h.s().colour;  // the reveal runs before this frame's new colour
  g.h.tick();
  ASSERT_EQ(g.tally()->show_rating, 1);
  EXPECT_EQ(g.h.audio.plays_of(c.jingle), jingles + 1);

  std::vector<int> new_vibrations(g.h.system.vibrations.begin() + long(vibrations.size()),
                                  g.h.system.vibrations.end());
  if (!c.celebrates) {
    EXPECT_TRUE(new_vibrations.empty());
    EXPECT_EQ(g.h.audio.plays_of(snd_explosion), explosions);
    EXPECT_EQ(g.h.count(Kind::shake), 0);
    EXPECT_EQ(g.h.count(Kind::debris), 0);
    return;
  }
  EXPECT_EQ(new_vibrations, std::vector<int>{150});
  EXPECT_EQ(g.h.audio.plays_of(snd_explosion), explosions + 1);
  const double pitch = g.h.audio.sound_pitch(snd_explosion);
  EXPECT_TRUE(pitch >= 0.75 && pitch <= 1.25) << pitch;
  auto* shake = g.h.w().first<Shake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->shake_power, 6);
  ASSERT_EQ(g.h.count(Kind::debris), 20);
  g.h.w().each(id(Kind::debris), [&](Instance& d) {
    // Moved once since it appeared at the burst point.
    EXPECT_LE(std::hypot(d.x - W / 2, d.y - (H / 2 - H / 4)), 7.0 + 1e-9);
    EXPECT_EQ(d.sprite, spr_enemy5) << "dressed in the chosen skin";
    EXPECT_EQ(d.tint, colour);
    EXPECT_EQ(d.xscale, 0.75);
    EXPECT_EQ(d.depth, g.tally()->depth + 1) << "just behind the tally";
  });
}

// The celebration and the first word have different thresholds. 250 points celebrate although
// their band has no word and plays snd_rating0, while 240 with the same jingle stays quiet.
INSTANTIATE_TEST_SUITE_P(Scores, TallyReveal,
                         ::testing::Values(CelebrationCase{240, false, snd_rating0},
                                           CelebrationCase{250, true, snd_rating0},
                                           CelebrationCase{260, true, snd_rating1},
                                           CelebrationCase{7260, true, snd_rating10}),
                         [](const auto& info) { return std::to_string(int(info.param.score)); });

TEST(TallyRevealDetail, VibrationOffRunningShakeAndTheRandomSkin) {
  Lost g;
  g.lose_with(300, [](GameState& s) {
    s.vibrate = 0;
    s.skin = 13;
    s.sbuy13 = 1;
  });
  g.run_to_count_end();
  g.h.run(66);
  // Started two frames before the reveal so that it is still running then. Its power of 2 differs
  // from the celebration's 6, which shows whose shake is left afterwards.
  start_shake(g.h.g(), 0, 0, 2);  // a shake of another moment is still running
  const auto vibrations = g.h.system.vibrations.size();
  g.h.run(2);
  ASSERT_EQ(g.tally()->show_rating, 1);
  EXPECT_EQ(g.h.system.vibrations.size(), vibrations) << "vibration is off";
  ASSERT_EQ(g.h.count(Kind::shake), 1);
  EXPECT_EQ(g.h.w().first<Shake>()->shake_power, 2) << "a running shake is left alone";
  std::set<SpriteId> images;
  g.h.w().each(id(Kind::debris), [&](Instance& d) { images.insert(d.sprite); });
  EXPECT_EQ(g.h.count(Kind::debris), 20);
  // Skin 13 has no single image of its own here: the pieces draw from spr_enemy1 to spr_enemy12.
  // Twenty pieces all alike would mean one choice shared by the whole burst.
  EXPECT_GT(images.size(), 1u) << "the random skin dresses each piece on its own";
  for (SpriteId s : images) EXPECT_TRUE(s >= spr_enemy1 && s <= spr_enemy12);
}

// ---- the rewarded-video offer ---------------------------------------------------------

struct OfferCase {
  const char* name;
  Platform platform;
  double ads;
  double adcount_before;  // the loss adds 1
  bool network;
  double reward_ad;
  bool button_there;
  bool gameover_cleared;
  int buttons_after;
};
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class TallyOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(TallyOffer, OnlyAtTheSecondGameOverOnAndroidWithANetwork) {
  const OfferCase c = GetParam();
  Lost g(c.platform);
  g.h.system.network = c.network;
  g.lose_with(1000, [&](GameState& s) {
    s.ads = c.ads;
    s.adcount = c.adcount_before;
  });
  g.run_to_count_end();
  // Stops one frame before the offer. The state changed below, after the count and the rating,
  // shows that these conditions are looked at when the offer is due and not when the tally is
  // made.
  g.h.run(89);
  g.h.s().reward_ad = c.reward_ad;
  // With a button already there the count must stay at 1, so the offer adds no second one.
  if (c.button_there) g.h.w().create_kind(id(Kind::button_reward_tween), 0, 0, -10);
  if (c.gameover_cleared) g.h.s().gameover = 0;
  ASSERT_EQ(g.h.count(Kind::button_reward_tween), c.button_there ? 1 : 0);
  g.h.tick();
  EXPECT_EQ(g.h.count(Kind::button_reward_tween), c.buttons_after);
  if (c.buttons_after == 1 && !c.button_there) {
    const Instance* b = g.h.w().first(id(Kind::button_reward_tween));
    EXPECT_EQ(b->x, W / 2);
    EXPECT_EQ(b->y, H / 2 + 550);
    EXPECT_EQ(b->depth, -10);
  }
}

// Each row after "Offered" changes one input of it, so a failing row names the condition that
// broke. With the 1 added by the loss, an adcount of 0, 1 or 2 here is the first, second or third
// game over.
INSTANTIATE_TEST_SUITE_P(
    Conditions, TallyOffer,
    ::testing::Values(
        OfferCase{"Offered", Platform::android, 1, 1, true, 0, false, false, 1},
        OfferCase{"Desktop", Platform::desktop, 1, 1, true, 0, false, false, 0},
        OfferCase{"AdsOff", Platform::android, 0, 1, true, 0, false, false, 0},
        OfferCase{"FirstGameOver", Platform::android, 1, 0, true, 0, false, false, 0},
        OfferCase{"ThirdGameOver", Platform::android, 1, 2, true, 0, false, false, 0},
        OfferCase{"NoNetwork", Platform::android, 1, 1, false, 0, false, false, 0},
        OfferCase{"RewardTaken", Platform::android, 1, 1, true, 1, false, false, 0},
        OfferCase{"ButtonThere", Platform::android, 1, 1, true, 0, true, false, 1},
        OfferCase{"GameOverCleared", Platform::android, 1, 1, true, 0, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- what reaches the file ----------------------------------------------------------

struct KeptCase {
  double score, best;
  std::vector<int> glintras_stored_on;  // counting frames on which the file gains a glintra
  const char* best_in_file;             // after the count; null: not written
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.score << " points, best " << c.best; }

class TallyKeeps : public ::testing::TestWithParam<KeptCase> {};

// A kill or a power cut on the tally loses nothing it has paid: each glintra
// is in the file from the frame it is paid, the last score and a new best
// from the frame the count reaches the score. The best in memory, which the
// menu shows, still changes only at the save of the continue.
TEST_P(TallyKeeps, GlintrasAsTheyArePaidAndTheScoreWhenTheCountEnds) {
  const KeptCase& c = GetParam();
  Lost g;
  g.lose_with(c.score, [&](GameState& s) {
    s.glintras = 7;
    s.highscore = c.best;
  });
  // A missing file, section or key all read as an empty string, so "" stands for "not written" in
  // the checks below.
  auto file = [&](const char* key) -> std::string {
    const auto f = g.h.storage.files.find("settings.ini");
    if (f == g.h.storage.files.end() || !f->second.count("mydata")) return "";
    const auto& keys = f->second.at("mydata");
    const auto k = keys.find(std::string("global.") + key);
    return k == keys.end() ? "" : k->second;
  };
  g.h.run(int(kCnt) - 1);
  std::vector<int> stored_on;
  int counting = 0;
  // Starts at the 7 set in memory before the loss, so a stored 7 is no gain. With 2500 points the
  // file goes to 8 on frame 100 and to 9 on frame 200.
  double in_file = 7;
  while (g.tally()->transfer != 3) {
    g.h.tick();
    ++counting;
    if (file("glintras") != "" && std::stod(file("glintras")) != in_file) {
      in_file = std::stod(file("glintras"));
      stored_on.push_back(counting);
      EXPECT_EQ(in_file, g.h.s().glintras) << "the file has what was paid";
    }
    if (g.tally()->transfer != 3) {
      EXPECT_EQ(file("gamescore"), "") << "not before the count reaches it";
    }
  }
  EXPECT_EQ(stored_on, c.glintras_stored_on);
  EXPECT_EQ(file("gamescore"), format_real(c.score));
  EXPECT_EQ(file("highscore"), c.best_in_file ? c.best_in_file : "");
  // The tally writes only its own keys. A full save of the settings at this point would show up as
  // a value under this key.
  EXPECT_EQ(file("colourblind"), "") << "none of the other settings";
  EXPECT_EQ(g.h.s().highscore, c.best) << "the menu's best waits for the save";

  g.run_to_prompt();
  g.h.key(key::space);
  EXPECT_EQ(g.h.s().highscore, std::max(c.score, c.best)) << "the continue's save";
  // The save of the continue leaves the best in the file as it was: a new one is already there
  // from the end of the count, and one that was only equalled or not reached is still not written.
  EXPECT_EQ(file("highscore"), c.best_in_file ? c.best_in_file : "");
}

// Only a score above the best is stored as a new one. 1000 against 1000 writes no best, and
// neither does 0 against 0, though the last score is written in each case.
INSTANTIATE_TEST_SUITE_P(Scores, TallyKeeps,
                         ::testing::Values(KeptCase{2500, 1000, {100, 200}, "2500"},
                                           KeptCase{1000, 1000, {100}, nullptr},
                                           KeptCase{800, 1000, {}, nullptr},
                                           KeptCase{0, 0, {}, nullptr}),
                         [](const auto& info) { return std::to_string(int(info.param.score)); });

// ---- continuing --------------------------------------------------------------------

TEST(TallyContinue, ReleasesBeforeThePromptAreIgnored) {
  Lost g;
  g.lose_with(1000);
  const std::size_t calls = g.h.audio.calls.size();
  // The tally stores what it pays by itself; the releases add no save.
  auto ignored = [&](const char* when) {
    SCOPED_TRACE(when);
    const int stores = g.h.storage.stores;
    g.h.tap(kLowX, kLowY);
    g.h.tap(kHighX, kHighY);
    ASSERT_NE(g.tally(), nullptr);
    EXPECT_EQ(g.h.s().play, 1);
    EXPECT_EQ(g.h.storage.stores, stores);
    EXPECT_EQ(g.menu_track_restores(calls), 0);
    EXPECT_EQ(g.controller().timer(5), 0);
  };
  ignored("waiting");
  g.h.run(int(kCnt));
  ignored("counting");
  const std::uint64_t end = g.run_to_count_end();
  ignored("after the count");
  // A release on the frame before the prompt is still ignored ...
  g.h.run(int(end + 132 - g.frame()));
  const int stores = g.h.storage.stores;
  g.h.in().press(0, kLowX, kLowY);
  g.h.tick();
  g.h.in().release(0, kLowX, kLowY);
  g.h.tick();
  ASSERT_EQ(g.frame(), end + 134);
  ASSERT_NE(g.tally(), nullptr);
  EXPECT_EQ(g.h.storage.stores, stores);
  // ... and one on the prompt's frame counts.
  g.h.in().press(0, kLowX, kLowY);
  g.h.in().release(0, kLowX, kLowY);
  g.h.tick();
  EXPECT_EQ(g.h.count(Kind::count), 0);
  EXPECT_EQ(g.h.s().play, 0);
}

TEST(TallyContinue, ALowerHalfReleaseLeavesAndTheMenuComesBackWithoutASecondTally) {
  Lost g(Platform::android);
  g.lose_with(1500);
  g.run_to_prompt();
  const int stores = g.h.storage.stores;
  const std::size_t calls = g.h.audio.calls.size();
  g.h.tap(kLowX, kLowY);
  EXPECT_EQ(g.h.count(Kind::count), 0);
  EXPECT_EQ(g.h.s().play, 0);
  EXPECT_EQ(g.controller().timer(0), 45) << "0.75 s to the menu";
  EXPECT_EQ(g.controller().timer(5), 20) << "the banner timer";
  EXPECT_EQ(g.h.storage.stores, stores + 1);
  EXPECT_EQ(g.menu_track_restores(calls), 1);
  const std::string* saved = nullptr;
  if (auto f = g.h.storage.files.find("settings.ini"); f != g.h.storage.files.end())
    if (auto k = f->second["mydata"].find("global.glintras"); k != f->second["mydata"].end())
      saved = &k->second;
  ASSERT_NE(saved, nullptr);
  // The game starts with no glintras and 1500 points pay one, at the thousandth point.
  EXPECT_EQ(*saved, "1") << "the glintra of the tally is saved";

  // The game-over state lasts until the menu is rebuilt; the controller makes
  // no second tally meanwhile.
  for (int f = 1; f < 45; ++f) {
    g.h.tick();
    ASSERT_EQ(g.h.count(Kind::count), 0) << "frame " << f;
    ASSERT_EQ(g.h.s().gameover, 1) << "frame " << f;
  }
  g.h.tick();
  EXPECT_EQ(g.h.s().gameover, 0);
  g.h.run(10);
  EXPECT_EQ(g.h.count(Kind::count), 0);
}

struct ReleasePoint {
  double x, y;
  bool leaves;
};

// The border counts as the lower half: a release at H / 2 - 1 stays and one at H / 2 leaves. Those
// that stay still save, restore the menu track and set the banner timer, but they leave timer 0
// unset.
TEST(TallyContinue, OnlyTheLowerHalfLeavesButEveryReleaseSaves) {
  const ReleasePoint points[] = {
      {kHighX, kHighY, false}, {W / 2, H / 2 - 1, false}, {W - 1, 0, false},
      {W / 2, H / 2, true},    {0, H - 1, true},          {W - 1, H * 0.9, true},
  };
  for (const ReleasePoint& p : points) {
    SCOPED_TRACE("release at " + std::to_string(p.x) + ", " + std::to_string(p.y));
    // A new game for each point, because a release that leaves takes the tally with it.
    Lost g;
    g.lose_with(100);
    g.run_to_prompt();
    const int stores = g.h.storage.stores;
    const std::size_t calls = g.h.audio.calls.size();
    g.h.in().press(0, p.x, p.y);
    g.h.in().release(0, p.x, p.y);
    g.h.tick();
    EXPECT_EQ(g.h.count(Kind::count), p.leaves ? 0 : 1);
    EXPECT_EQ(g.h.s().play, p.leaves ? 0 : 1);
    EXPECT_EQ(g.h.storage.stores, stores + 1);
    EXPECT_EQ(g.menu_track_restores(calls), 1) << "back to the menu music";
    EXPECT_EQ(g.controller().timer(5), 20);
    EXPECT_EQ(g.controller().timer(0), p.leaves ? 45 : 0);
  }
}

struct CadenceCase {
  const char* name;
  double ads, adcount;
  double ad_after, adcount_after;
};

enum class How { lower, upper, space };

// The interstitial is called for at exactly 3, and adcount then goes back to 0; 2 and 4 stay as
// they are. With ads off even 3 is kept. An upper-half release, which does not leave, has the same
// effect as the other two inputs.
TEST(TallyContinue, ThirdGameOverCallsForAnInterstitialWhateverTheInput) {
  const CadenceCase cases[] = {
      {"third", 1, 3, 1, 0},
      {"second", 1, 2, 0, 2},
      {"fourth", 1, 4, 0, 4},
      {"ads off", 0, 3, 0, 3},
  };
  for (const CadenceCase& c : cases) {
    for (How how : {How::lower, How::upper, How::space}) {
      SCOPED_TRACE(std::string(c.name) + (how == How::lower ? " lower" : how == How::upper ? " upper" : " space"));
      Lost g;
      g.lose_with(100);
      g.run_to_prompt();
      // Set after the loss, so unlike in the offer cases nothing is added and the numbers are the
      // ones the input will see.
      g.h.s().ads = c.ads;
      g.h.s().adcount = c.adcount;
      if (how == How::space) g.h.key(key::space);
      else g.h.tap(kLowX, how == How::lower ? kLowY : kHighY);
      EXPECT_EQ(g.h.s().ad, c.ad_after);
      EXPECT_EQ(g.h.s().adcount, c.adcount_after);
    }
  }
}

TEST(TallyContinue, AReleaseOverTheRewardButtonIsTheButtonsNotAContinue) {
  Lost g(Platform::android);
  g.lose_with(1000, [](GameState& s) { s.adcount = 1; });
  g.run_to_prompt();
  ASSERT_EQ(g.h.count(Kind::button_reward_tween), 1);
  const int stores = g.h.storage.stores;
  const std::size_t calls = g.h.audio.calls.size();
  // The button lies in the lower half, where a release would otherwise leave. The tally must
  // notice that the button was hit although the button destroys itself on that same release.
  g.h.tap(W / 2 + 100, H / 2 + 550 + 100);  // on the button, off its centre
  EXPECT_EQ(g.h.count(Kind::button_reward_tween), 0) << "the button took the release";
  ASSERT_EQ(g.h.count(Kind::count), 1) << "the tally stays";
  EXPECT_EQ(g.h.s().play, 1);
  EXPECT_EQ(g.h.storage.stores, stores + 1) << "the tally's release still saves";
  EXPECT_EQ(g.menu_track_restores(calls), 1);
  EXPECT_EQ(g.controller().timer(5), 20);
}

TEST(TallyContinue, WithTheRewardButtonShownAReleaseElsewhereBelowLeaves) {
  Lost g(Platform::android);
  g.lose_with(1000, [](GameState& s) { s.adcount = 1; });
  g.run_to_prompt();
  ASSERT_EQ(g.h.count(Kind::button_reward_tween), 1);
  // The button's presence alone does not hold the tally; only a release on the button itself does.
  g.h.tap(kLowX, kLowY);
  EXPECT_EQ(g.h.count(Kind::count), 0);
  EXPECT_EQ(g.h.s().play, 0);
}

struct SpaceCase {
  const char* name;
  Platform platform;
  bool leaves;
};
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class TallySpace : public ::testing::TestWithParam<SpaceCase> {};

// On Android, Space does nothing at all, neither leaving nor saving. On the desktop it leaves like
// a lower-half release but gives the banner 120 frames instead of the 20 after a touch.
TEST_P(TallySpace, SpaceContinuesOnTheDesktopOnly) {
  const SpaceCase c = GetParam();
  Lost g(c.platform);
  g.lose_with(1000);
  g.run_to_count_end();
  g.h.key(key::space);
  ASSERT_EQ(g.h.count(Kind::count), 1) << "not before the prompt";
  // Taken after the count, whose end stores the score by itself, so the only store that can follow
  // is that of the continue.
  const int stores_before = g.h.storage.stores;
  g.run_to_prompt();
  const std::size_t calls = g.h.audio.calls.size();
  g.h.key(key::space);
  EXPECT_EQ(g.h.count(Kind::count), c.leaves ? 0 : 1);
  EXPECT_EQ(g.h.s().play, c.leaves ? 0 : 1);
  EXPECT_EQ(g.h.storage.stores, stores_before + (c.leaves ? 1 : 0));
  EXPECT_EQ(g.menu_track_restores(calls), c.leaves ? 1 : 0);
  EXPECT_EQ(g.controller().timer(0), c.leaves ? 45 : 0);
  EXPECT_EQ(g.controller().timer(5), c.leaves ? 120 : 0) << "2 s to the banner after Space";
}

INSTANTIATE_TEST_SUITE_P(Platforms, TallySpace,
                         ::testing::Values(SpaceCase{"Desktop", Platform::desktop, true},
                                           SpaceCase{"Android", Platform::android, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TallyEnd, PlayEndedElsewhereRemovesTheTallyAndTheGameOver) {
  Lost g;
  g.lose_with(2000);
  // 65 frames reach counting frame 21 of the 200 that 2000 points need, so play ends in the middle
  // of the count.
  g.h.run(int(kCnt) + 20);
  ASSERT_EQ(g.tally()->transfer, 1);
  g.h.s().play = 0;  // a watched video, or a paused game left
  g.h.tick();
  // Unlike a continue, which keeps gameover at 1 until the menu is rebuilt, this way out clears it
  // on the very frame the tally goes.
  EXPECT_EQ(g.h.count(Kind::count), 0);
  EXPECT_EQ(g.h.s().gameover, 0);
}

// ---- drawing -------------------------------------------------------------------------

struct PromptCase {
  const char* name;
  Platform platform;
  const char* text;
};
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class TallyDrawing : public ::testing::TestWithParam<PromptCase> {};

TEST_P(TallyDrawing, TitleScoreRatingAndPromptOverTheScreen) {
  const PromptCase c = GetParam();
  Lost g(c.platform);
  g.lose_with(500);
  // The null check is an ASSERT and leaves only this lambda, so a missing text fails once and the
  // other texts are still checked.
  auto expect_at = [&](const std::string& text, FontId font, double x, double y, double angle) {
    SCOPED_TRACE(text);
    const DrawCommand* t = g.text(text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->space, Space::screen);
    EXPECT_EQ(t->font, font);
    EXPECT_DOUBLE_EQ(t->x, x);
    EXPECT_DOUBLE_EQ(t->y, y);
    EXPECT_DOUBLE_EQ(t->angle, angle);
    EXPECT_EQ(t->halign, HAlign::centre);
    EXPECT_EQ(t->valign, VAlign::middle);
    EXPECT_EQ(t->colour, g.h.s().colour);
    EXPECT_EQ(t->alpha, 1);
  };
  expect_at("GAME SCORE", fnt_title_small, W / 2, H / 2 - 250, 0);
  expect_at("0", fnt_title_big, W / 2, H / 2 + 125, 0);
  // 64 frames after creation are 44 of waiting and 20 of counting, which is why the score reads
  // 200.
  g.h.run(int(kCnt) + 19);
  expect_at("200", fnt_title_big, W / 2, H / 2 + 125, 0);
  g.run_to_count_end();
  g.h.run(67);
  EXPECT_EQ(g.text("Good!"), nullptr) << "no word before the reveal";
  g.h.tick();
  expect_at("Good!", fnt_title_big, W / 2, H / 2 - H / 4, 7);
  // The reveal came 68 frames after the count, so 66 more reach frame 134, the last without a
  // prompt.
  g.h.run(66);
  EXPECT_TRUE(g.texts(fnt_score_menu).empty()) << "no prompt before its time";
  g.h.tick();
  ASSERT_EQ(g.tally()->can_change, 1);
  expect_at(c.text, fnt_score_menu, W / 2, H * 7 / 8, 0);
  expect_at("500", fnt_title_big, W / 2, H / 2 + 125, 0);
}

INSTANTIATE_TEST_SUITE_P(Platforms, TallyDrawing,
                         ::testing::Values(PromptCase{"Desktop", Platform::desktop, "Press SPACE to continue"},
                                           PromptCase{"Android", Platform::android, "Tap to continue"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a whole game ------------------------------------------------------------------

TEST(TallyScenario, APlayedGameIsCountedPaidAndLeftWithSpace) {
  Harness h;
  start_game(h);
  Bot bot(Bot::Aim::right);
  // Play well for a while, then stop shooting and let the blocks through.
  for (int f = 0; f < 12000 && h.s().gameover == 0; ++f) {
    if (f < 6000) bot.before_frame(h.g());
    h.tick();
  }
  ASSERT_EQ(h.s().gameover, 1) << "the game was not lost";
  // Read after the loss but before the count begins, so the difference later is only what the
  // tally paid.
  const double glintras = h.s().glintras;
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::count)); }, 2), 0);
  // count holds the full score from the start, while target_count climbs towards it and equals it
  // only at the end.
  const double score = h.w().first<Tally>()->count;
  ASSERT_GT(score, 1000) << "the bot scored too little for a payout";
  ASSERT_GT(h.run_until([&] { return h.w().first<Tally>()->can_change == 1; }), 0);
  EXPECT_EQ(h.w().first<Tally>()->target_count, score);
  EXPECT_EQ(h.s().glintras, glintras + std::floor(score / 1000));
  h.key(key::space);
  EXPECT_EQ(h.count(Kind::count), 0);
  // Allows 60 frames for a return to the menu that is due 45 after the continue.
  ASSERT_GT(h.run_until([&] { return h.s().gameover == 0; }, 60), 0);
  EXPECT_EQ(h.s().play, 0);
  EXPECT_EQ(h.s().gamescore, score) << "the last score stays for the menu";
}

}  // namespace
}  // namespace cl::test
