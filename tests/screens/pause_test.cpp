// The pause button of a game: pause, the 3-2-1 countdown and the resume four
// seconds after the press, and its place above the red shoot button, whose
// ring it must never cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/legible.hpp"
#include "gameover/tally.hpp"
#include "engine/real.hpp"
#include "gameplay/shooting.hpp"
#include "screens/menu_game.hpp"
#include "screens/png.hpp"
#include "support/played.hpp"

namespace cl::test {
namespace {

// Starts a game from the menu and runs until the pause button has faded in.
void start_play(MenuGame& h) {
  h.to_menu();
  h.run(60);
  press_play(h.g());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::button_pause_small)); }, 200), 0);
  h.run(60);
}

// The number the countdown draws this frame, or 0 when it draws none.
int countdown_shown(MenuGame& h) {
  int shown = 0;
  for (const DrawCommand& c : texts(h.g(), fnt_title_big)) {
    if (is_rim_colour(c.colour)) continue;  // the rim round the digit
    EXPECT_DOUBLE_EQ(c.x, W / 2);
    EXPECT_DOUBLE_EQ(c.y, H / 2 + 250);
    EXPECT_EQ(c.colour, h.s().colour);
    shown = std::stoi(c.text);
  }
  return shown;
}

class PauseButton : public ::testing::Test {
 protected:
  MenuGame h{Platform::android};
  ButtonPauseSmall* pause = nullptr;
  double px = 0, py = 0;  // the middle of its hit area
  void SetUp() override {
    start_play(h);
    pause = h.get<ButtonPauseSmall>();
    ASSERT_NE(pause, nullptr);
    const Box b = h.w().bounding_box(*pause);
    px = (b.left + b.right) / 2;
    py = (b.top + b.bottom) / 2;
  }
  // Presses over the button, then releases on the next frame, which is the
  // frame this returns after.
  void press_and_release() {
    h.in().press(0, px, py);
    h.tick();
    h.in().release(0, px, py);
    h.tick();
  }
};

TEST_F(PauseButton, APressPausesAndShowsThePlayFrame) {
  EXPECT_EQ(pause->frame, 0);
  EXPECT_NEAR(pause->alpha, 1, 1e-9);
  press_and_release();
  EXPECT_EQ(h.s().pause, 1);
  EXPECT_EQ(pause->frame, 1);
  EXPECT_EQ(h.audio.plays_of(snd_button), 1);
  h.tick();
  EXPECT_TRUE(h.w().first(id(Kind::spawner))->frozen());
  EXPECT_FALSE(pause->frozen());
}

// 3, 2 and 1 for one second each from the frame of the press, nothing in the
// fourth second, and play resumes four seconds after the press.
TEST_F(PauseButton, CountsDownThreeTwoOneAndResumesAtFourSeconds) {
  press_and_release();
  h.run(30);
  press_and_release();  // the resume press
  std::vector<int> shown{countdown_shown(h)};
  for (int f = 1; f < 240; ++f) {
    h.tick();
    ASSERT_EQ(h.s().pause, 1) << "resumed early, " << f << " frames after the press";
    shown.push_back(countdown_shown(h));
  }
  for (int f = 0; f < 240; ++f) {
    const int expected = f < 60 ? 3 : f < 120 ? 2 : f < 180 ? 1 : 0;
    ASSERT_EQ(shown[f], expected) << f << " frames after the press";
  }
  h.tick();
  EXPECT_EQ(h.s().pause, 0);
  EXPECT_EQ(pause->unpause, 0);
  EXPECT_EQ(pause->pressed, 0);
  h.tick();
  EXPECT_FALSE(h.w().first(id(Kind::spawner))->frozen());
  EXPECT_EQ(pause->frame, 0);
}

TEST_F(PauseButton, AReleaseDuringTheCountdownIsIgnored) {
  press_and_release();
  h.run(10);
  press_and_release();
  const int sounds = h.audio.plays_of(snd_button);
  h.run(98);
  press_and_release();  // 100 frames into the countdown
  EXPECT_EQ(h.audio.plays_of(snd_button), sounds);
  EXPECT_EQ(countdown_shown(h), 2);
  h.run(239 - 100);
  EXPECT_EQ(h.s().pause, 1);
  h.tick();
  EXPECT_EQ(h.s().pause, 0);
}

// Esc pauses too; the button then resumes the game the same way.
TEST_F(PauseButton, ResumesAGamePausedWithEsc) {
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  press_and_release();
  h.run(239);
  EXPECT_EQ(h.s().pause, 1);
  h.tick();
  EXPECT_EQ(h.s().pause, 0);
}

// At the game over it fades out with the play objects and is gone on the
// 41st frame.
TEST_F(PauseButton, FadesOutAtTheGameOver) {
  h.s().gameover = 1;
  const Handle b = pause->handle();
  h.run(40);
  ASSERT_NE(h.w().get(b), nullptr);
  h.tick();
  EXPECT_EQ(h.w().get(b), nullptr);
}

// ---- resuming from the keys ------------------------------------------------------------

// A game paused with Esc, past its first 180 frames, on the desktop.
void reach_pause(Played& p) {
  p.h.run(120);
  press_play(p.h.g());
  p.h.run(90 + 200);
  p.play(key_lines(key::escape), 2);
  ASSERT_EQ(p.h.s().pause, 1);
}

struct ResumeKey {
  const char* name;
  std::string lines;  // from the frame the tap goes down; up on the next
};

void PrintTo(const ResumeKey& k, std::ostream* os) { *os << k.name; }

class ResumeFromTheKeys : public ::testing::TestWithParam<ResumeKey> {};

// Space and Enter resume as a press on the pause button does: the same
// sound, the same countdown, play again four seconds later.
TEST_P(ResumeFromTheKeys, AsThePauseButtonDoes) {
  Played keys, tap, idle;
  for (Played* p : {&keys, &tap, &idle}) reach_pause(*p);
  const Instance* button = tap.h.w().first(id(Kind::button_pause_small));
  ASSERT_NE(button, nullptr);
  constexpr int kCountdownAndMore = 4 * 60 + 30;
  keys.play(GetParam().lines, kCountdownAndMore);
  tap.play(tap_lines(tap.h.w(), *button), kCountdownAndMore);
  idle.play("", kCountdownAndMore);
  EXPECT_EQ(keys.seen(), tap.seen());
  EXPECT_EQ(keys.h.s().pause, 0);
  EXPECT_EQ(idle.h.s().pause, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ResumeFromTheKeys,
                         ::testing::Values(ResumeKey{"space", "+0 key 32\n"}, ResumeKey{"enter", "+0 key 13\n"},
                                           ResumeKey{"pad_a", "+0 pad a 1\n+1 pad a 0\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ResumeFromTheKeys, TheKeysNeverPauseNorResumeAtAltEnter) {
  // Space and Enter on a running game do nothing to the pause.
  Played p;
  p.h.run(120);
  press_play(p.h.g());
  p.h.run(90 + 60);
  p.play(key_lines(key::space) + key_lines(key::enter, 2), 4);
  EXPECT_EQ(p.h.s().pause, 0);
  // Alt+Enter on a paused game switches fullscreen only; a key during the
  // countdown restarts nothing.
  Played q;
  reach_pause(q);
  q.play("+0 keydown 18\n+1 keydown 13\n+2 keyup 18\n+3 keyup 13\n", 6);
  const auto* b = q.h.w().first<ButtonPauseSmall>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->unpause, 0);
  EXPECT_TRUE(q.h.system.fullscreen_);
  q.play(key_lines(key::space), 100);  // the countdown starts as it comes up, on the 2nd frame
  ASSERT_EQ(b->unpause, 1);
  q.play(key_lines(key::space), 141);  // up to the 241st frame, one before the resume
  EXPECT_EQ(q.h.s().pause, 1) << "the second Space restarted or shortened the countdown";
  q.h.tick();
  EXPECT_EQ(q.h.s().pause, 0);
}

// ---- the game after a lead-in that was left ------------------------------------------

// After a game over, leaving is still allowed from that game, so Esc twice in
// the next game's lead-in goes back to the menu: early in the lead-in, or with
// the second release on the very frame the lead-in ends and the game's
// objects appear. The game after that starts unpaused when PLAY is tapped.
struct LeftLeadIn {
  const char* label;
  bool on_the_last_frame;
};

class PauseAfterLeftLeadIn : public ::testing::TestWithParam<LeftLeadIn> {};

TEST_P(PauseAfterLeftLeadIn, TheNextGameStartsUnpaused) {
  MenuGame h{Platform::android};
  h.to_menu();
  h.run(60);
  ASSERT_NE(h.get<ButtonStart>(), nullptr);
  h.tap_on(*h.get<ButtonStart>());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
  h.run(200);
  h.w().destroy_all(id(Kind::enemy));
  h.s().lives = 0;
  setgameover(h.g());
  ASSERT_GT(h.run_until([&] { return h.get<Tally>() && req(h.get<Tally>()->can_change, 1); }, 3000), 0);
  h.tap(100, 1200);  // the tally's continue
  ASSERT_GT(h.run_until([&] { return req(h.s().gameover, 0) && h.get<ButtonStart>(); }, 200), 0);
  h.run(60);
  ASSERT_EQ(h.s().bckspc_allow, 1);
  ASSERT_EQ(h.count(Kind::button_pause_small), 0);

  h.tap_on(*h.get<ButtonStart>());
  ASSERT_EQ(h.s().play, 1);
  h.run(10);
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  h.in().key_down(key::escape);
  h.tick();
  if (GetParam().on_the_last_frame) {
    while (h.controller()->timer(4) > 1) h.tick();
  }
  h.in().key_up(key::escape);
  h.tick();
  ASSERT_EQ(h.s().play, 0) << "the lead-in was not left";
  if (GetParam().on_the_last_frame) {
    ASSERT_EQ(h.controller()->timer(4), 0) << "the lead-in had not ended";
  }
  h.run(200);
  EXPECT_EQ(h.count(Kind::button_pause_small), 0) << "a pause button stays in the menu";

  ButtonStart* play = h.get<ButtonStart>();
  ASSERT_NE(play, nullptr);
  h.tap_on(*play);
  EXPECT_EQ(h.s().play, 1);
  EXPECT_EQ(h.s().pause, 0) << "the tap on PLAY also paused the game";
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
  h.run(30);
  EXPECT_EQ(h.s().pause, 0);
  EXPECT_FALSE(h.w().first(id(Kind::spawner))->frozen());
  EXPECT_EQ(h.count(Kind::button_pause_small), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, PauseAfterLeftLeadIn,
                         ::testing::Values(LeftLeadIn{"EarlyInTheLeadIn", false},
                                           LeftLeadIn{"OnTheFrameTheLeadInEnds", true}),
                         [](const auto& p) { return std::string(p.param.label); });

// ---- its place above the red shoot button -----------------------------------------

struct Pixel {
  double x, y;
};

// Room positions of the pixels of frame 0 that show (alpha of a quarter or
// more) when the sprite is drawn at (x, y) at the given scale.
std::vector<Pixel> visible(SpriteId s, double x, double y, double scale) {
  const Image img = load_sprite(s);
  const SpriteInfo& info = sprite_info(s);
  std::vector<Pixel> out;
  for (int py = 0; py < info.height && !img.rgba.empty(); ++py)
    for (int px = 0; px < info.width; ++px)
      if (img.alpha(px, py) >= 64)
        out.push_back({x + (px + 0.5 - info.xorigin) * scale, y + (py + 0.5 - info.yorigin) * scale});
  return out;
}

class PausePlace : public PauseButton {
 protected:
  Instance* red = nullptr;
  void SetUp() override {
    PauseButton::SetUp();
    // Nothing else in the way: no block, no bullet, no debris.
    h.w().destroy_all(id(Kind::spawner));
    h.w().destroy_all(id(Kind::enemy));
    h.run(60);
    red = h.w().first(id(Kind::button_shoot_2));
    ASSERT_NE(red, nullptr);
  }
};

// Every pixel of the red button's ring answers the red button, never the
// pause button in front of it.
TEST_F(PausePlace, TheRedButtonsRingIsTheRedButtonsEverywhere) {
  const std::vector<Pixel> ring = visible(spr_button_circle, red->x, red->y, 1.5);
  ASSERT_GT(ring.size(), 1000u);
  for (const Pixel& p : ring) {
    const Instance* at = h.w().instance_at(p.x, p.y);
    ASSERT_NE(at, pause) << "the pause button covers the ring at " << p.x << ", " << p.y;
    ASSERT_EQ(at, red) << "at " << p.x << ", " << p.y;
  }
  // The hit areas do not overlap, and the pause icon is drawn clear of the
  // ring.
  const Box pb = h.w().bounding_box(*pause), rb = h.w().bounding_box(*red);
  EXPECT_LE(pb.bottom, rb.top);
  double ring_top = H, icon_bottom = 0;
  for (const Pixel& p : ring) ring_top = std::min(ring_top, p.y);
  for (const Pixel& p : visible(spr_button_pause, pause->x, pause->y, 1)) icon_bottom = std::max(icon_bottom, p.y);
  EXPECT_LT(icon_bottom + 8, ring_top);
  // The whole drawn icon is the target: its area reaches its drawn edges.
  Box icon{W, H, 0, 0};
  for (const Pixel& p : visible(spr_button_pause, pause->x, pause->y, 1)) {
    icon.left = std::min(icon.left, p.x);
    icon.right = std::max(icon.right, p.x);
    icon.top = std::min(icon.top, p.y);
    icon.bottom = std::max(icon.bottom, p.y);
  }
  EXPECT_LE(pb.left, icon.left);
  EXPECT_GE(pb.right, icon.right);
  EXPECT_LE(pb.top, icon.top);
  EXPECT_GE(pb.bottom, icon.bottom);
  EXPECT_GE(pb.right - pb.left, 110);
}

// On a phone the red button fires on the top of its ring, and the pause
// button pauses without firing.
TEST_F(PausePlace, ATapOnTheRingsTopFiresAndATapOnThePauseButtonDoesNot) {
  const std::vector<Pixel> ring = visible(spr_button_circle, red->x, red->y, 1.5);
  const Pixel top = *std::min_element(ring.begin(), ring.end(), [](const Pixel& a, const Pixel& b) { return a.y < b.y; });
  auto bullets = [&] { return h.count(Kind::bullet); };
  h.in().press(1, top.x, top.y);
  h.tick();
  EXPECT_EQ(bullets(), 1);
  h.in().release(1, top.x, top.y);
  h.tick();
  EXPECT_EQ(h.s().pause, 0);
  h.w().destroy_all(id(Kind::bullet));
  h.tick();

  h.in().press(1, px, py);
  h.tick();
  EXPECT_EQ(bullets(), 0);
  h.in().release(1, px, py);
  h.tick();
  EXPECT_EQ(h.s().pause, 1);
  EXPECT_EQ(bullets(), 0);
}

}  // namespace
}  // namespace cl::test
