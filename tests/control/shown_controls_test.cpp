// The keys shown under the shoot buttons on the desktop: when (each game's
// lead-in, the first game's first waves), what (the lanes' letter keys, the
// pad's face buttons while a pad is in use), where, and when not (a phone, a
// pause, the notice that progress is not being saved).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/controller.hpp"
#include "control/shown_controls.hpp"
#include "core/routines.hpp"
#include "core/settings.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

struct Cap {
  double x, y, alpha;
  int frame;
  std::string label;
};

// The caps drawn in the last frame, left to right, with their letters.
std::vector<Cap> caps(Game& g) {
  std::vector<Cap> out;
  std::vector<std::string> labels;
  for (const DrawCommand& c : g.draw.commands()) {
    if (c.kind == DrawKind::sprite && c.sprite == spr_keycap) out.push_back({c.x, c.y, c.alpha, int(c.frame), ""});
    if (c.kind == DrawKind::text && c.font == fnt_text_points && !(c.outline > 0)) labels.push_back(c.text);
  }
  for (std::size_t i = 0; i < out.size() && i < labels.size(); ++i) out[i].label = labels[i];
  return out;
}

struct ShownGame : Harness {
  explicit ShownGame(Platform p = Platform::desktop) : Harness(p) { run(120); }
  void play() { press_play(g()); }
  Spawner* spawner() { return w().first<Spawner>(); }
  // Runs until the condition holds; fails the test when it does not within `limit`.
  void until(const std::function<bool()>& cond, int limit, const char* what) {
    ASSERT_GT(run_until(cond, limit), 0) << what;
  }
  // Leaves the running game as Esc twice does (it is past its first 180 frames).
  void leave() {
    key(key::escape);
    key(key::escape);
    ASSERT_EQ(s().play, 0);
    run(120);
  }
};

TEST(ShownControls, TheLeadInAndTheFirstWavesOfTheFirstGameShowTheKeys) {
  ShownGame h;
  EXPECT_TRUE(caps(h.g()).empty()) << "in the menu";
  h.play();
  h.run(45);  // half-way through the lead-in (they fade in over 30 frames)
  std::vector<Cap> now = caps(h.g());
  ASSERT_EQ(now.size(), 3u);
  const double faint = now[0].alpha;
  EXPECT_GT(faint, 0.3);
  EXPECT_LT(faint, 0.9);
  // Each under its button, with its key: A, S, D from left to right.
  const char* letters[] = {"A", "S", "D"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(now[i].x, shooter_x(kLanes[i]));
    EXPECT_DOUBLE_EQ(now[i].y, kShooterY + 156);
    EXPECT_EQ(now[i].frame, 0) << "a key cap";
    EXPECT_EQ(now[i].label, letters[i]);
  }
  // On through the first three waves; then they fade out within a second.
  h.until([&] { return h.spawner() != nullptr; }, 100, "no game");
  h.run(200);
  EXPECT_EQ(caps(h.g()).size(), 3u);
  h.spawner()->wave = 3;
  h.run(10);
  EXPECT_EQ(caps(h.g()).size(), 3u) << "the third wave";
  h.spawner()->wave = 4;
  h.run(59);
  EXPECT_EQ(caps(h.g()).size(), 3u) << "fading out";
  EXPECT_LT(caps(h.g())[0].alpha, faint);
  h.run(1);
  EXPECT_TRUE(caps(h.g()).empty()) << "a second after the fourth wave began";

  // The next game shows them in its lead-in only.
  h.leave();
  h.play();
  h.run(60);
  EXPECT_EQ(caps(h.g()).size(), 3u) << "the second game's lead-in";
  h.until([&] { return h.spawner() != nullptr; }, 100, "no second game");
  ASSERT_EQ(h.spawner()->wave, 1);
  h.run(61);
  EXPECT_TRUE(caps(h.g()).empty()) << "the second game's first wave";
}

TEST(ShownControls, APadInUseShowsItsFaceButtonsInRoundCaps) {
  ShownGame h;
  h.play();
  h.in().pad_down(pad::y);  // a button that does nothing here
  h.tick();
  h.in().pad_up(pad::y);
  h.run(40);
  std::vector<Cap> now = caps(h.g());
  ASSERT_EQ(now.size(), 3u);
  const char* buttons[] = {"X", "A", "B"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(now[i].frame, 1) << "a round cap";
    EXPECT_EQ(now[i].label, buttons[i]);
  }
  // The mouse moving brings the keys back.
  h.in().mouse_moved();
  h.tick();
  EXPECT_EQ(caps(h.g())[0].label, "A");
}

TEST(ShownControls, StandBesideTheColourBlindMarkers) {
  ShownGame h;
  h.s().colourblind = 1;
  h.play();
  h.run(40);
  std::vector<Cap> now = caps(h.g());
  ASSERT_EQ(now.size(), 3u);
  EXPECT_DOUBLE_EQ(now[1].x, W / 2 + 80);
}

TEST(ShownControls, APauseHidesThemAndHoldsTheirFade) {
  ShownGame h;
  h.play();
  h.run(20);
  const double before = caps(h.g()).at(0).alpha;
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  for (int f = 0; f < 120; ++f) {
    h.tick();
    ASSERT_TRUE(caps(h.g()).empty()) << f << " frames into the pause";
  }
  // Resumed from the keys: back where they were, and on with the fade.
  h.key(key::space);
  h.until([&] { return h.s().pause == 0; }, 300, "not resumed");
  h.tick();
  ASSERT_EQ(caps(h.g()).size(), 3u);
  EXPECT_NEAR(caps(h.g())[0].alpha, before, 0.2);
}

TEST(ShownControls, NeverOnAPhone) {
  ShownGame h(Platform::android);
  h.play();
  for (int f = 0; f < 400; ++f) {
    h.tick();
    ASSERT_TRUE(caps(h.g()).empty()) << f << " frames into the game";
  }
}

TEST(ShownControls, GiveWayToTheNoticeThatProgressIsNotSaved) {
  ShownGame h;
  h.play();
  h.run(40);
  ASSERT_EQ(caps(h.g()).size(), 3u);
  h.storage.fail = true;
  save_settings(h.g());  // as a toggle would: the store fails
  h.run(60);
  EXPECT_TRUE(caps(h.g()).empty()) << "under the notice";
}

TEST(ShownControls, LabelsComeFromTheLanes) {
  EXPECT_STREQ(key_label(kLanes[0]), "A");
  EXPECT_STREQ(key_label(kLanes[1]), "S");
  EXPECT_STREQ(key_label(kLanes[2]), "D");
  EXPECT_STREQ(pad_label(kLanes[0]), "X");
  EXPECT_STREQ(pad_label(kLanes[1]), "A");
  EXPECT_STREQ(pad_label(kLanes[2]), "B");
  Lane odd = kLanes[0];
  odd.key = key::left;
  odd.pad_face = pad::dpleft;
  EXPECT_STREQ(key_label(odd), "");
  EXPECT_STREQ(pad_label(odd), "");
}

}  // namespace
}  // namespace cl::test
