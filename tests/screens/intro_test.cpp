// The studio splash: its timeline without input, Space bringing the fade-out
// forward (and holding it when pressed again), a held touch or mouse button
// skipping it, the overlay and the flash, the window's centring, and the
// runner driving it.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <string>

#include "engine/real.hpp"
#include "screens/intro.hpp"
#include "support/harness.hpp"
#include "support/run_sim.hpp"

namespace cl::test {
namespace {

struct IntroGame : Harness {
  explicit IntroGame(bool fullscreen = false) : Harness(Platform::desktop, false) {
    system.fullscreen_ = fullscreen;
    g().start(true);
  }
  IntroNew* intro() { return w().first<IntroNew>(); }
  int plays(SoundId snd) {
    int n = 0;
    for (const auto& c : audio.calls) n += c.what == "play" && c.sound == snd;
    return n;
  }
};

TEST(Intro, WithoutInputTheMenuFollowsOnFrame214) {
  IntroGame h;
  ASSERT_NE(h.intro(), nullptr);
  EXPECT_FALSE(h.g().in_menu_room());
  EXPECT_EQ(h.system.cursor, -1);  // the system cursor is hidden
  EXPECT_EQ(h.w().count(id(Kind::fade)), 1);  // the room's fade from black
  int animation = -1, brush = -1, fade = -1, overlay = -1, jingle = -1, menu = -1;
  for (int f = 1; f <= 300 && menu < 0; ++f) {
    h.tick();
    if (h.g().in_menu_room()) {
      menu = f;
      break;
    }
    const IntroNew* i = h.intro();
    ASSERT_NE(i, nullptr) << f;
    if (animation < 0 && i->frame_speed > 0) animation = f;
    if (brush < 0 && h.plays(snd_brush) > 0) brush = f;
    if (fade < 0 && rlt(i->alpha, 1)) fade = f;
    if (overlay < 0 && req(i->overlay, IntroNew::kOverlay)) {
      overlay = f;
      EXPECT_EQ(i->frame, IntroNew::kHeldFrame);
      EXPECT_EQ(i->frame_speed, 0);
    }
    if (jingle < 0 && h.plays(snd_studio) > 0) {
      jingle = f;
      EXPECT_EQ(h.count(Kind::scrnflash_intro), 2);
    }
  }
  EXPECT_EQ(animation, 45);
  EXPECT_EQ(brush, 50);
  EXPECT_EQ(fade, 165);
  EXPECT_EQ(menu, 214);
  // The 17 frames at 0.75 a frame end on frame 67; the jingle 25 later.
  EXPECT_EQ(overlay, 67);
  EXPECT_EQ(jingle, 92);
  EXPECT_EQ(h.plays(snd_brush), 1);
  EXPECT_EQ(h.plays(snd_studio), 1);
  EXPECT_FALSE(h.w().exists(id(Kind::intro_new)));
  EXPECT_TRUE(h.w().exists(id(Kind::controllers)));
}

TEST(Intro, SpaceBringsTheFadeOutForward) {
  const struct {
    int space, fade_from, menu;
  } cases[] = {
      {10, 55, 104},   // before timer 0: the fade runs early
      {60, 105, 199},  // timer 0 at 120 then holds it for 45 frames
      {200, 165, 259}, // during the fade-out: held for 45 frames, then on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.space);
    IntroGame h;
    h.in().key_down(key::space);
    h.run(c.space - 1);
    h.in().key_up(key::space);  // released on frame c.space
    int fade = -1, menu = -1;
    for (int f = c.space; f <= 400; ++f) {
      h.tick();
      if (h.g().in_menu_room()) {
        menu = f;
        break;
      }
      if (fade < 0 && rlt(h.intro()->alpha, 1)) fade = f;
    }
    if (c.space < 165) {
      EXPECT_EQ(fade, c.fade_from);
    }
    EXPECT_EQ(menu, c.menu);
  }
}

TEST(Intro, AHeldTouchOrMouseButtonSkipsAtOnce) {
  for (int device : {0, 3}) {
    for (int at : {1, 30, 120, 180}) {
      SCOPED_TRACE(std::to_string(device) + " at " + std::to_string(at));
      IntroGame h;
      h.run(at - 1);
      h.in().press(device, 100, 1800);
      h.tick();
      EXPECT_TRUE(h.g().in_menu_room());
    }
  }
}

TEST(Intro, TheFlashBurstsAndIsGoneAfterSixteenFrames) {
  IntroGame h;
  h.run(92);
  ASSERT_EQ(h.count(Kind::scrnflash_intro), 2);
  // They step and draw from the frame they are made in.
  std::vector<double> radii;
  for (int f = 0; f < 20 && h.count(Kind::scrnflash_intro) > 0; ++f) {
    for (const DrawCommand& c : h.g().draw.commands())
      if (c.kind == DrawKind::circle && c.alpha > 0) {
        EXPECT_EQ(c.colour, c_red);
        EXPECT_NEAR(c.x, W / 2, 1e-9);
        radii.push_back(c.radius);
      }
    h.tick();
  }
  // Two circles on each of 14 visible frames, radius 2 to 16384.
  ASSERT_EQ(radii.size(), 28u);
  EXPECT_EQ(radii.front(), 2);
  EXPECT_EQ(radii.back(), 16384);
  EXPECT_EQ(h.count(Kind::scrnflash_intro), 0);
}

// The splash runs before the settings are read, yet a player who asked for
// softer flashes gets them there too.
TEST(Intro, TheFlashIsSofterWhenTheSettingsAskForIt) {
  for (const auto& [value, peak] : {std::pair{"0", 0.5}, std::pair{"1", 0.15}}) {
    SCOPED_TRACE(value);
    Harness h(Platform::desktop, false);
    h.storage.files["settings.ini"]["mydata"]["global.reduce_flash"] = value;
    h.g().start(true);
    ASSERT_GT(h.run_until([&] { return h.count(Kind::scrnflash_intro) == 2; }, 200), 0);
    h.w().each_of<ScrnflashIntro>([&](ScrnflashIntro& f) { EXPECT_NEAR(f.alpha + f.step, peak, 1e-9); });
  }
}

TEST(Intro, TheOverlayRisesAndTheLogoShowsWhileFading) {
  IntroGame h;
  h.run(67);
  ASSERT_EQ(h.intro()->overlay, IntroNew::kOverlay);
  h.run(45);
  EXPECT_GT(h.intro()->overlay_alpha, 1);
  bool logo_over = false;
  for (const DrawCommand& c : h.g().draw.commands())
    logo_over = logo_over || (c.kind == DrawKind::sprite && c.sprite == spr_intro_logo && c.frame == 0);
  EXPECT_TRUE(logo_over);
  h.run(170 - 112);
  EXPECT_EQ(h.intro()->sprite, spr_intro_logo);
  EXPECT_EQ(h.intro()->frame, 1);
  EXPECT_EQ(h.intro()->overlay, IntroNew::kOverlayOff);
}

TEST(Intro, TheWindowIsCentredUnlessFullscreen) {
  for (bool full : {false, true}) {
    IntroGame h(full);
    h.run(3);
    EXPECT_EQ(h.system.centred, full ? 0 : 1) << full;
  }
}

TEST(Intro, TheRunnerReportsTheRoomAndSkipsTheIntroWithoutTheFlag) {
  const std::string script = testing::TempDir() + "intro_space.txt";
  std::ofstream(script) << "9 keydown 32\n10 keyup 32\n";
  const SimRun run = sim({"--frames", "110", "--intro", "--input", script, "--state", "103", "--state", "104"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(state_at(run.out, "103")["room"], "rm_intro");
  EXPECT_EQ(state_at(run.out, "104")["room"], "rm_menu");
  const SimRun plain = sim({"--frames", "2", "--state", "1"});
  EXPECT_EQ(state_at(plain.out, "1")["room"], "rm_menu");
  const std::string held = testing::TempDir() + "intro_touch.txt";
  std::ofstream(held) << "30 press 100 1800 2\n";
  const SimRun touch = sim({"--frames", "40", "--intro", "--input", held, "--state", "29", "--state", "30"});
  ASSERT_EQ(touch.status, 0) << touch.out;
  EXPECT_EQ(state_at(touch.out, "29")["room"], "rm_intro");
  EXPECT_EQ(state_at(touch.out, "30")["room"], "rm_menu");
}

}  // namespace
}  // namespace cl::test
