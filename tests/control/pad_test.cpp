// Game pads, driven through the runner's `pad` events: each button does just
// what its key (or a tap on the play button) does, in the menu, in play, in a
// paused game, at the tally and on the splash.
#include <gtest/gtest.h>

#include <string>

#include "control/pad.hpp"
#include "core/routines.hpp"
#include "gameover/tally.hpp"
#include "platform/storage.hpp"
#include "runner/script.hpp"
#include "screens/menu_buttons.hpp"
#include "support/played.hpp"

namespace cl::test {
namespace {

enum class Phase { menu, play, paused, tally, intro };

const char* phase_name(Phase p) {
  switch (p) {
    case Phase::menu: return "menu";
    case Phase::play: return "play";
    case Phase::paused: return "paused";
    case Phase::tally: return "tally";
    case Phase::intro: return "intro";
  }
  return "";
}

// Brings a game to the phase; the same steps give the same game every time.
void reach(Played& p, Phase phase) {
  Harness& h = p.h;
  if (phase == Phase::intro) {
    h.run(5);
    return;
  }
  h.run(120);  // the menu built and the play button grown in
  if (phase == Phase::menu) return;
  press_play(h.g());
  h.run(90 + 200);  // the play objects, and past the first 180 frames
  ASSERT_EQ(h.s().bckspc_allow, 1);
  if (phase == Phase::play) return;
  if (phase == Phase::paused) {
    h.key(key::escape);
    ASSERT_EQ(h.s().pause, 1);
    return;
  }
  h.s().lives = 0;
  setgameover(h.g());
  ASSERT_GT(h.run_until([&] {
    const Tally* t = h.w().first<Tally>();
    return t && t->can_change == 1;
  }), 0);
}

// A tap of a finger (no hover) on the middle of the play button.
std::string tap_play_button(Played& p) {
  const ButtonStart* b = p.h.w().first<ButtonStart>();
  return b ? tap_lines(p.h.w(), *b) : "";
}

struct Case {
  Phase phase;
  const char* button;
  int key;          // the key it stands for; -1 for the play button, 0 for nothing
  bool does_something;
};

void PrintTo(const Case& c, std::ostream* os) { *os << phase_name(c.phase) << " " << c.button; }

class PadButton : public ::testing::TestWithParam<Case> {};

TEST_P(PadButton, DoesWhatItsKeyDoes) {
  const Case& c = GetParam();
  constexpr int kAfter = 150;  // long enough for a quit fade or the splash to end
  Played pad(c.phase == Phase::intro), same(c.phase == Phase::intro), idle(c.phase == Phase::intro);
  for (Played* p : {&pad, &same, &idle}) reach(*p, c.phase);

  pad.play("+0 pad " + std::string(c.button) + " 1\n+1 pad " + c.button + " 0\n", kAfter);
  const std::string other = c.key < 0 ? tap_play_button(same) : c.key > 0 ? key_lines(c.key) : "";
  same.play(other, kAfter);
  idle.play("", kAfter);

  EXPECT_EQ(pad.seen(), same.seen());
  if (c.does_something) {
    EXPECT_NE(pad.seen(), idle.seen()) << "the case shows nothing";
  }
}

constexpr int kPlayButton = -1, kNothing = 0;

INSTANTIATE_TEST_SUITE_P(
    Buttons, PadButton,
    ::testing::Values(
        // The menu: A (Enter, on the focus, which starts on PLAY) and Start
        // (Space) press play; B and Back are the Back key, which quits from
        // the menu; the D-pad moves the focus, which nothing else sees.
        Case{Phase::menu, "a", kPlayButton, true}, Case{Phase::menu, "start", kPlayButton, true},
        Case{Phase::menu, "a", key::enter, true}, Case{Phase::menu, "start", key::space, true},
        Case{Phase::menu, "b", key::back, true}, Case{Phase::menu, "back", key::back, true},
        Case{Phase::menu, "x", key::left, false}, Case{Phase::menu, "y", kNothing, false},
        Case{Phase::menu, "dpup", key::up, false},
        // Play: the face buttons and the D-pad fire in the keys' layout; B
        // fires blue; Start pauses as Esc does, Back as the Back key does.
        Case{Phase::play, "x", key::a, true}, Case{Phase::play, "dpleft", key::left, true},
        Case{Phase::play, "a", key::s, true}, Case{Phase::play, "dpdown", key::down, true},
        Case{Phase::play, "b", key::d, true}, Case{Phase::play, "dpright", key::right, true},
        Case{Phase::play, "start", key::escape, true}, Case{Phase::play, "back", key::back, true},
        Case{Phase::play, "y", kNothing, false}, Case{Phase::play, "dpup", kNothing, false},
        // Paused (and past the first 180 frames): Start, B and Back leave; A
        // resumes as Space does, with the pause button's countdown.
        Case{Phase::paused, "start", key::escape, true}, Case{Phase::paused, "b", key::back, true},
        Case{Phase::paused, "back", key::back, true}, Case{Phase::paused, "a", key::space, true},
        // The tally: A and Start continue as Space; B and Back are the Back key.
        Case{Phase::tally, "a", key::space, true}, Case{Phase::tally, "start", key::space, true},
        Case{Phase::tally, "b", key::back, true}, Case{Phase::tally, "back", key::back, true},
        // The splash: A and Start bring its fade-out forward, as Space does.
        Case{Phase::intro, "a", key::space, true}, Case{Phase::intro, "start", key::space, true}),
    [](const auto& info) {
      const Case& c = info.param;
      const std::string as = c.key < 0 ? "play_button" : c.key > 0 ? "key" + std::to_string(c.key) : "nothing";
      return std::string(phase_name(c.phase)) + "_" + c.button + "_" + as;
    });

TEST(Pad, AButtonComesUpAsTheKeyItWentDownAs) {
  // B fires blue in play; released once the game is paused (where B is the
  // Back key, which would leave it), it still comes up as blue's key.
  Played p;
  reach(p, Phase::play);
  const std::size_t from = p.h.audio.calls.size();
  p.play("+0 pad b 1\n", 1);
  int shots = 0;
  for (std::size_t i = from; i < p.h.audio.calls.size(); ++i)
    shots += p.h.audio.calls[i].what == "play" && p.h.audio.calls[i].sound == snd_laser;
  EXPECT_EQ(shots, 1);
  p.play("+0 key 27\n+4 pad b 0\n", 6);
  EXPECT_EQ(p.h.s().play, 1);
  EXPECT_EQ(p.h.s().pause, 1);
}

TEST(Pad, LostFocusCancelsAHeldButton) {
  // As with keys: the release after focus came back does nothing.
  Played p;
  reach(p, Phase::play);
  p.play("+0 pad start 1\n+1 focus 0\n+2 focus 1\n+3 pad start 0\n", 8);
  // Losing focus paused the game; Start's release would have left it.
  EXPECT_EQ(p.h.s().play, 1);
  EXPECT_EQ(p.h.s().pause, 1);
}

TEST(Pad, ThePlayButtonIsPressedOnlyWhereAClickCouldReachIt) {
  // Before the menu is built and while the button is still at scale 0.
  Played early;
  early.h.run(20);
  early.play("+0 pad a 1\n+1 pad a 0\n", 4);
  EXPECT_EQ(early.h.s().play, 0);
  // Frozen with the menu when focus is lost.
  Played away;
  reach(away, Phase::menu);
  away.play("+0 focus 0\n+1 pad start 1\n+2 pad start 0\n", 5);
  EXPECT_EQ(away.h.s().play, 0);
}

TEST(Pad, TheRunnerRefusesBadPadEvents) {
  for (const char* line : {"1 pad\n", "1 pad a\n", "1 pad a 2\n", "1 pad turbo 1\n", "1 pad a 1 2\n"}) {
    Script s;
    std::string error;
    EXPECT_FALSE(parse_script(line, s, error)) << line;
    EXPECT_NE(error.find("pad BUTTON"), std::string::npos) << error;
  }
  Script s;
  std::string error;
  ASSERT_TRUE(parse_script("3 pad dpright 1\n4 pad dpright 0\n", s, error)) << error;
  Input in;
  std::size_t cursor = 0;
  feed_script(s, 3, in, cursor);
  EXPECT_TRUE(in.pad_held(pad::dpright));
  EXPECT_TRUE(in.pad_in_use());
}

}  // namespace
}  // namespace cl::test
