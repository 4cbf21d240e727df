// What the controller draws that belongs to no widget, and the window matters
// it handles: the menu's score lines and their fades, the running score and
// "PAUSED", the drawn and the system cursor, fullscreen on a release, and
// screenshots with Print Screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/controller.hpp"
#include "control/hud.hpp"
#include "control/probes.hpp"
#include "core/settings.hpp"
#include "effects/fades.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

std::vector<DrawCommand> texts_of(const DrawList& d) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : d.commands())
    if (c.kind == DrawKind::text && !(c.outline > 0)) out.push_back(c);  // not a rim
  return out;
}

// The texts of the frame in drawing order. A line faded out to nothing is
// not drawn at all.
std::vector<std::string> visible_texts(const DrawList& d) {
  std::vector<std::string> out;
  for (const DrawCommand& c : texts_of(d)) {
    EXPECT_GT(c.alpha, 0) << c.text;
    out.push_back(c.text);
  }
  return out;
}

struct Line {
  std::string text;
  FontId font;
  double x, y;
  Colour colour;
  double alpha;
};

void expect_lines(const std::vector<DrawCommand>& got, const std::vector<Line>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i) + ": " + want[i].text);
    const DrawCommand& c = got[i];
    EXPECT_EQ(c.text, want[i].text);
    EXPECT_EQ(c.font, want[i].font);
    EXPECT_DOUBLE_EQ(c.x, want[i].x);
    EXPECT_DOUBLE_EQ(c.y, want[i].y);
    EXPECT_EQ(c.colour, want[i].colour);
    EXPECT_NEAR(c.alpha, want[i].alpha, 1e-9);
    EXPECT_EQ(c.space, Space::room);
    EXPECT_EQ(c.xscale, 1);
    EXPECT_EQ(c.yscale, 1);
    EXPECT_EQ(c.angle, 0);
    EXPECT_EQ(c.halign, HAlign::centre);
    EXPECT_EQ(c.valign, VAlign::middle);
  }
}

// Adds 10 to the score in its step, as a hit block does.
class Scorer : public Object<Kind::points> {
 public:
  void on_step() override { st().gamescore += 10; }
  void on_draw(DrawList&) override {}
};

// An image at a depth, to see where the controller's drawing falls.
template <Kind K, SpriteId S>
class Marker : public Object<K> {
 public:
  void on_create() override { this->sprite = S; }
};

// The menu room with probes for the objects of other parts; a best of 1234
// and a last game of 560 in the file.
template <Platform P>
class HudFixture : public ::testing::Test {
 protected:
  ProbedGame h{P};
  void SetUp() override {
    h.set_file("highscore", "1234");
    h.set_file("gamescore", "560");
    h.start();
  }
  Controller& ctl() { return *h.controller(); }
  GameState& s() { return h.s(); }
  const DrawList& frame() { return h.g().draw; }
  std::vector<DrawCommand> texts() { return texts_of(frame()); }
  // The score lines alone (the keys shown early in a game are drawn too).
  std::vector<DrawCommand> line_texts() {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : texts())
      if (c.font == fnt_score_menu) out.push_back(c);
    return out;
  }
  // Menu built on frame 30, and one frame more.
  void to_menu() { h.run(31); }
  // The start button released; the pause button comes 90 frames later.
  void to_play(int frames = 91) {
    press_play(h.g());
    h.run(frames);
  }
};
using HudTest = HudFixture<Platform::desktop>;
using HudAndroidTest = HudFixture<Platform::android>;

// ---- the menu lines ---------------------------------------------------------------

TEST_F(HudTest, MenuDrawsBothScoreLinesOverTheirShadows) {
  to_menu();
  const Controller& c = ctl();
  const Colour col = s().colour;
  expect_lines(texts(), {
                            {"Highscore:   1234", fnt_score_menu, 541, 193, c_black, c.shadscore},
                            {"Game Score:  560", fnt_score_menu, 541, 253, c_black, c.shadscore},
                            {"Highscore:   1234", fnt_score_menu, 540, 192, col, c.alphascore},
                            {"Game Score:  560", fnt_score_menu, 540, 252, col, c.alphascore},
                        });
  // The rainbow colour of this very frame.
  EXPECT_EQ(col, colour_hsv(c.c_switchrainbow, 255, 255));
}

TEST_F(HudTest, MenuLinesFadeInAndOutAtAHundredthAFrame) {
  // In: both opacities rise 0.01 a frame from the controller's creation,
  // the shadow up to 0.75, the text up to 1.
  h.run(40);
  auto t = texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t[0].alpha, 0.40, 1e-9);
  EXPECT_NEAR(t[2].alpha, 0.40, 1e-9);
  h.run(160);
  t = texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t[0].alpha, 0.75, 1e-5);
  EXPECT_NEAR(t[1].alpha, 0.75, 1e-5);
  EXPECT_NEAR(t[2].alpha, 1, 1e-5);
  EXPECT_NEAR(t[3].alpha, 1, 1e-5);
  // Out, from the release of the start button.
  press_play(h.g());
  h.run(30);
  t = line_texts();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NEAR(t[0].alpha, 0.45, 1e-5);
  EXPECT_NEAR(t[2].alpha, 0.70, 1e-5);
  h.run(70);  // the text is gone 100 frames after the press; the pause button is there
  std::vector<std::string> lines;
  for (const DrawCommand& c : line_texts()) lines.push_back(c.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Game Score:  0", "Game Score:  0"}));
}

TEST_F(HudTest, MenuLinesAreGoneWhileTheMenuIsFrozen) {
  to_menu();
  h.in().set_focus(false);
  h.tick();  // focus lost: pause is set in this frame's step
  EXPECT_EQ(s().pause, 1);
  EXPECT_TRUE(texts().empty());
  h.run(5);
  EXPECT_TRUE(texts().empty());
  h.in().set_focus(true);
  h.tick();
  EXPECT_EQ(s().pause, 0);
  EXPECT_EQ(texts().size(), 4u);
}

TEST_F(HudTest, HighScoreLineShowsTheOldBestUntilASave) {
  to_menu();
  s().gamescore = 2000;  // a game just ended with a new best
  h.tick();
  EXPECT_EQ(visible_texts(frame())[2], "Highscore:   1234");
  EXPECT_EQ(visible_texts(frame())[3], "Game Score:  2000");
  save_settings(h.g());
  h.tick();
  EXPECT_EQ(visible_texts(frame())[2], "Highscore:   2000");
}

TEST_F(HudTest, LabelsAreThoseOfTheLanguageInTheFrameTheyAreDrawn) {
  to_menu();
  s().language = 3;  // the step runs no text table outside pause
  h.tick();
  EXPECT_EQ(visible_texts(frame())[2], "Pontuacion Maxima:  1234");
  EXPECT_EQ(visible_texts(frame())[3], "Pontuacion Partida: 560");
}

TEST(HudNumbers, ScoresAreWholeDecimalsWithoutSeparators) {
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : {Case{0, "0"}, Case{10, "10"}, Case{1234567, "1234567"},
                        Case{99999990, "99999990"}, Case{2.9999999, "3"}, Case{-0.2, "0"},
                        Case{-20, "-20"}})
    EXPECT_EQ(score_text(c.v), c.text) << c.v;
}

// ---- the game lines -------------------------------------------------------------

TEST_F(HudTest, PausedGameShowsOnlyTheRunningScoreAndPaused) {
  to_menu();
  to_play();
  s().gamescore = 340;
  h.key(key::escape);
  ASSERT_EQ(s().pause, 1);
  const Colour col = s().colour;
  expect_lines(texts(), {
                            {"Game Score:  340", fnt_score_menu, 541, 65, c_black, 0.75},
                            {"Game Score:  340", fnt_score_menu, 540, 64, col, 1},
                            {"PAUSED", fnt_title_small, 540, 710, c_black, 0.75},
                            {"PAUSED", fnt_title_small, 540, 711, col, 1},
                        });
}

// Which lines can be seen in each phase, in drawing order.
struct Phase {
  const char* name;
  std::function<void(ProbedGame&)> enter;
  std::vector<std::string> lines;
};

TEST_F(HudTest, LinesPerPhase) {
  const std::string best = "Highscore:   1234", last = "Game Score:  560";
  const std::string running = "Game Score:  0";
  const std::vector<Phase> phases = {
      {"menu", [](ProbedGame&) {}, {best, last, best, last}},
      {"lead-in, with the keys shown where the shoot buttons will stand",
       [](ProbedGame& h) {
         press_play(h.g());
         h.run(20);
       },
       {"A", "S", "D", best, last, best, last}},
      {"playing",
       [](ProbedGame& h) {
         press_play(h.g());
         h.run(200);
       },
       {running, running}},
      {"paused by focus loss",
       [](ProbedGame& h) {
         press_play(h.g());
         h.run(200);
         h.in().set_focus(false);
         h.run(2);
         h.in().set_focus(true);
         h.run(2);  // focus is back: the game stays paused
       },
       {running, running, "PAUSED", "PAUSED", "SPACE to resume", "SPACE to resume", "ESC again to leave",
        "ESC again to leave"}},
      {"game over",
       [](ProbedGame& h) {
         press_play(h.g());
         h.run(200);
         h.s().gameover = 1;
         h.run(2);
       },
       {running, running}},
      {"back in the menu with the pause button still fading",
       [](ProbedGame& h) {
         press_play(h.g());
         h.run(200);
         h.s().play = 0;
         h.run(150);
       },
       {best, running, best, running, running, running}},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    ProbedGame g;
    g.set_file("highscore", "1234");
    g.set_file("gamescore", "560");
    g.start();
    g.run(200);  // the menu lines faded in
    p.enter(g);
    EXPECT_EQ(visible_texts(g.g().draw), p.lines);
  }
}

TEST_F(HudTest, RunningScoreShowsAHitInTheFrameItScores) {
  to_menu();
  to_play();
  h.w().create<Scorer>(0, 0, 0);
  h.tick();
  EXPECT_EQ(s().gamescore, 10);
  EXPECT_EQ(visible_texts(frame()).back(), "Game Score:  10");
  h.tick();
  EXPECT_EQ(visible_texts(frame()).back(), "Game Score:  20");
}

// The lines lie over every instance of the room but under what is drawn over
// the screen, so the quit fade and the rainbow flash cover them.
TEST_F(HudTest, LinesAreDrawnAfterEveryInstanceAndBeforeTheScreenPass) {
  to_menu();
  h.w().create<Marker<Kind::debris, spr_debris>>(10, 10, -5000);
  h.w().create<FadeRainbow>(0, 0, 0);
  h.w().view_x = 7;  // the camera moved: the lines stay in room space
  h.tick();
  const auto& cmds = frame().commands();
  std::size_t marker = cmds.size(), first_text = cmds.size(), last_text = 0, flash = cmds.size();
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (cmds[i].kind == DrawKind::sprite && cmds[i].sprite == spr_debris) marker = i;
    if (cmds[i].kind == DrawKind::text) {
      first_text = std::min(first_text, i);
      last_text = i;
      EXPECT_EQ(cmds[i].space, Space::room);
    }
    if (cmds[i].kind == DrawKind::rect && cmds[i].space == Space::screen) flash = std::min(flash, i);
  }
  ASSERT_LT(marker, cmds.size());
  ASSERT_LT(flash, cmds.size());
  EXPECT_LT(marker, first_text);
  EXPECT_LT(last_text, flash);
}

// ---- the cursors --------------------------------------------------------------------

const DrawCommand* cursor_of(const DrawList& d) {
  for (const DrawCommand& c : d.commands())
    if (c.kind == DrawKind::sprite && c.sprite == spr_cursor) return &c;
  return nullptr;
}

TEST_F(HudTest, DesktopDrawsTheCursorAtThePointerAtTheControllersDepth) {
  to_menu();
  h.w().create<Marker<Kind::debris, spr_debris>>(10, 10, 0);  // behind the controller
  h.w().create<Marker<Kind::explosion, spr_explosion>>(10, 10, -20);  // in front
  h.in().set_pointer_over(true);
  h.in().move(0, 300, 400);
  h.tick();
  const DrawCommand* c = cursor_of(frame());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, 300);
  EXPECT_EQ(c->y, 400);
  EXPECT_EQ(c->xscale, 0.5);
  EXPECT_EQ(c->yscale, 0.5);
  EXPECT_EQ(c->angle, 0);
  EXPECT_EQ(c->colour, c_white);
  EXPECT_EQ(c->alpha, 1);
  EXPECT_EQ(c->space, Space::room);
  EXPECT_DOUBLE_EQ(c->frame, ctl().cursor_frame);

  const auto& cmds = frame().commands();
  auto index = [&](SpriteId s) {
    for (std::size_t i = 0; i < cmds.size(); ++i)
      if (cmds[i].kind == DrawKind::sprite && cmds[i].sprite == s) return i;
    return cmds.size();
  };
  const std::size_t cursor = std::size_t(c - cmds.data());
  EXPECT_LT(index(spr_debris), cursor);
  EXPECT_GT(index(spr_explosion), cursor);
  EXPECT_LT(index(spr_explosion), cmds.size());
}

TEST_F(HudTest, CursorIsDrawnOnlyWhileThePointerIsOverTheWindow) {
  to_menu();
  // Until the platform has placed the pointer, there is no cursor: not at the
  // room's top-left corner, not anywhere.
  h.run(3);
  EXPECT_EQ(cursor_of(frame()), nullptr);
  h.in().set_pointer_over(true);
  h.in().move(0, 700, 900);
  h.tick();
  const DrawCommand* c = cursor_of(frame());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->x, 700);
  EXPECT_EQ(c->y, 900);
  h.in().set_pointer_over(false);  // the pointer left the window
  h.tick();
  EXPECT_EQ(cursor_of(frame()), nullptr);
}

TEST_F(HudTest, CursorAnimatesAtPointFifteenOfAnImageAFrame) {
  to_menu();
  h.in().set_pointer_over(true);
  h.tick();
  const int images = sprite_info(spr_cursor).frames;
  double prev = cursor_of(frame())->frame;
  for (int i = 0; i < 200; ++i) {
    h.tick();
    const double now = cursor_of(frame())->frame;
    const double step = std::fmod(now - prev + images, images);
    EXPECT_NEAR(step, 0.15, 1e-9) << "frame " << i;
    EXPECT_GE(now, 0);
    EXPECT_LT(now, images);
    prev = now;
  }
}

TEST_F(HudTest, CursorHidesWhileAPadIsInUseUntilTheMouseMoves) {
  to_menu();
  h.in().set_pointer_over(true);
  h.in().move(0, 700, 900);
  h.tick();
  ASSERT_NE(cursor_of(frame()), nullptr);
  h.in().pad_down(pad::dpdown);
  h.tick();
  EXPECT_EQ(cursor_of(frame()), nullptr);
  h.in().pad_up(pad::dpdown);
  h.run(3);
  EXPECT_EQ(cursor_of(frame()), nullptr) << "a pad let go of is still the pad in use";
  h.in().mouse_moved();
  h.tick();
  EXPECT_NE(cursor_of(frame()), nullptr);
  // A click is the mouse in use too.
  h.in().pad_down(pad::a);
  h.tick();
  ASSERT_EQ(cursor_of(frame()), nullptr);
  h.in().press(0, 700, 900);
  h.tick();
  EXPECT_NE(cursor_of(frame()), nullptr);
}

TEST_F(HudAndroidTest, NoCursorIsDrawn) {
  to_menu();
  h.in().move(0, 300, 400);
  h.run(3);
  EXPECT_EQ(cursor_of(frame()), nullptr);
  EXPECT_EQ(texts().size(), 4u);  // the score lines are there all the same
}

TEST(HudSystemCursor, CodeByPlatformAndRoom) {
  struct Case {
    Platform platform;
    bool menu_room;
    bool shown;
  };
  for (const Case& c : {Case{Platform::desktop, true, true}, Case{Platform::desktop, false, false},
                        Case{Platform::android, true, false}, Case{Platform::android, false, false}}) {
    SCOPED_TRACE(std::string(c.platform == Platform::desktop ? "desktop" : "android") +
                 (c.menu_room ? ", menu room" : ", other room"));
    ProbedGame h(c.platform);
    h.start();
    h.run(2);
    if (!c.menu_room) h.w().room().name = rm_intro;
    for (int i = 0; i < 3; ++i) {
      h.system.cursor = 7;  // asked for again every frame
      h.tick();
      if (c.shown) EXPECT_EQ(h.system.cursor, kMenuCursorCode);
      else EXPECT_LT(h.system.cursor, 0);
    }
  }
}

TEST(HudSystemCursor, HiddenFromTheControllersCreation) {
  ProbedGame h;
  h.system.cursor = 0;
  h.start();
  EXPECT_LT(h.system.cursor, 0);
}

// ---- what the next key does on a paused game ---------------------------------------------

// The two lines under "PAUSED" (their rims left out), top to bottom, on the
// real game: their texts and heights.
struct HintLine {
  std::string text;
  double y;
};
std::vector<HintLine> hint_lines(const DrawList& d) {
  std::vector<HintLine> out;
  for (const DrawCommand& c : texts_of(d))
    if (c.font == fnt_text_points && c.colour != c_black) out.push_back({c.text, c.y});
  return out;
}

TEST(HudPauseHint, NamesTheKeysOfThePlayersWayOfPlaying) {
  struct Case {
    const char* name;
    Platform platform;
    bool pad;
    double language;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"keys", Platform::desktop, false, 0, {"SPACE to resume", "ESC again to leave"}},
      {"a pad", Platform::desktop, true, 0, {"A to resume", "START again to leave"}},
      {"a phone", Platform::android, false, 0, {"Tap the button to resume", "BACK again to leave"}},
      {"keys in German", Platform::desktop, false, 2, {"LEERTASTE zum Fortsetzen", "ESC erneut zum Verlassen"}},
      {"a phone in French", Platform::android, false, 1,
       {"Touchez le bouton pour reprendre", "RETOUR encore pour quitter"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(c.platform);
    h.s().language = c.language;
    h.run(120);
    press_play(h.g());
    h.run(90 + 120);
    if (c.pad) {
      h.in().pad_down(pad::y);
      h.tick();
      h.in().pad_up(pad::y);
    }
    h.key(key::escape);
    ASSERT_EQ(h.s().pause, 1);
    const std::vector<HintLine> got = hint_lines(h.g().draw);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, c.lines[0]);
    EXPECT_EQ(got[1].text, c.lines[1]);
    EXPECT_DOUBLE_EQ(got[0].y, H / 2 - 140) << "under PAUSED";
    EXPECT_DOUBLE_EQ(got[1].y, H / 2 - 74);
  }
}

TEST(HudPauseHint, DuringTheCountdownOnlyTheWayOutIsLeft) {
  Harness h;
  h.run(120);
  press_play(h.g());
  h.run(90 + 120);
  h.key(key::escape);
  h.key(key::space);  // the countdown runs
  for (int f = 0; f < 200; f += 50) {
    const std::vector<HintLine> got = hint_lines(h.g().draw);
    ASSERT_EQ(got.size(), 1u) << f;
    EXPECT_EQ(got[0].text, "ESC again to leave");
    EXPECT_DOUBLE_EQ(got[0].y, H / 2 - 140);
    h.run(50);
  }
}

// The second Esc leaves the game exactly when the line said it would, at
// every moment of a game: in the lead-in, before and after the first 180
// frames, and later.
TEST(HudPauseHint, TheSecondEscLeavesExactlyWhileTheLineShows) {
  for (int after : {20, 120, 170, 200, 400}) {
    SCOPED_TRACE(std::to_string(after) + " frames after PLAY");
    Harness h;
    h.run(120);
    press_play(h.g());
    h.run(after);
    h.key(key::escape);
    ASSERT_EQ(h.s().pause, 1);
    const bool shown = !hint_lines(h.g().draw).empty();
    h.key(key::escape);
    EXPECT_EQ(h.s().play == 0, shown);
    EXPECT_EQ(shown, after >= 180);
  }
}

TEST(HudPauseHint, NotInAMenuFrozenByALostFocus) {
  Harness h;
  h.run(120);
  h.in().lose_focus();
  h.run(3);
  ASSERT_EQ(h.s().pause, 1);
  EXPECT_TRUE(hint_lines(h.g().draw).empty());
}

// ---- fullscreen -------------------------------------------------------------------------

TEST_F(HudTest, ReleaseAnywhereSwitchesToFullscreen) {
  struct Case {
    const char* name;
    int device;
    double x, y;
    bool suspended;
    bool fullscreen;
  };
  const Case cases[] = {
      {"mouse over nothing", 0, 5, 5, false, true},
      {"second touch", 1, 900, 1800, false, true},
      {"sixth touch", 5, 100, 100, false, true},
      {"mouse while suspended", 0, 5, 5, true, false},
      {"touch while suspended", 3, 5, 5, true, false},
  };
  to_menu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.system.fullscreen_ = false;
    h.in().set_suspended(c.suspended);
    h.in().press(c.device, c.x, c.y);
    h.tick();
    EXPECT_FALSE(h.system.fullscreen_);  // a press alone does nothing
    h.in().release(c.device, c.x, c.y);
    h.tick();
    EXPECT_EQ(h.system.fullscreen_, c.fullscreen);
    h.in().set_suspended(false);
    h.run(2);
  }
}

TEST_F(HudTest, AHoldCancelledByAFocusLossIsNoRelease) {
  to_menu();
  for (int device : {0, 2}) {
    SCOPED_TRACE("device " + std::to_string(device));
    h.in().press(device, 5, 5);
    h.tick();
    h.in().lose_focus();
    h.tick();
    h.in().release(device, 5, 5);  // the button comes up over another window
    h.tick();
    h.in().set_focus(true);
    h.run(2);
    EXPECT_FALSE(h.system.fullscreen_);
  }
}

TEST_F(HudTest, FullscreenStaysOnLaterReleases) {
  to_menu();
  h.tap(5, 5);
  h.tap(5, 5);
  EXPECT_TRUE(h.system.fullscreen_);
}

TEST(HudFullscreenKey, F11OrAltEnterSwitchesBothWays) {
  struct Case {
    const char* name;
    std::vector<int> held;  // keys held before the key is pressed
    int key;
    Platform platform;
    bool suspended;
    bool switches;
  };
  const Case cases[] = {
      {"F11", {}, key::f11, Platform::desktop, false, true},
      {"Alt+Enter", {key::alt}, key::enter, Platform::desktop, false, true},
      {"Enter alone", {}, key::enter, Platform::desktop, false, false},
      {"Alt+Space", {key::alt}, key::space, Platform::desktop, false, false},
      {"F11 while suspended", {}, key::f11, Platform::desktop, true, false},
      {"F11 on Android", {}, key::f11, Platform::android, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbedGame h(c.platform);
    h.start();
    h.run(31);
    h.in().set_suspended(c.suspended);
    for (int k : c.held) h.in().key_down(k);
    for (bool from : {false, true, false}) {  // fullscreen, then the window back
      h.system.fullscreen_ = from;
      h.in().key_down(c.key);
      h.tick();
      EXPECT_EQ(h.system.fullscreen_, c.switches ? !from : from);
      h.in().key_up(c.key);
      h.tick();
      EXPECT_EQ(h.system.fullscreen_, c.switches ? !from : from) << "the release does nothing more";
    }
  }
}

// Alt+Enter typed quickly puts both presses and both releases in one frame:
// what counts is whether Alt was held when Enter went down.
TEST(HudFullscreenKey, AltEnterCountsAltAsItWasWhenEnterWentDown) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> frame;  // keys down (true) and up, in order, in one frame
    bool switches;
  };
  const Case cases[] = {
      {"both down and up in one frame", {{key::alt, true}, {key::enter, true}, {key::enter, false}, {key::alt, false}}, true},
      {"Alt up before Enter", {{key::alt, true}, {key::alt, false}, {key::enter, true}, {key::enter, false}}, false},
      {"Enter before Alt", {{key::enter, true}, {key::alt, true}, {key::enter, false}, {key::alt, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbedGame h(Platform::desktop);
    h.start();
    h.run(31);
    for (auto [k, down] : c.frame) {
      if (down) h.in().key_down(k);
      else h.in().key_up(k);
    }
    h.tick();
    EXPECT_EQ(h.system.fullscreen_, c.switches);
  }
}

// Leaving fullscreen with its key is the player's choice: clicks leave the
// window alone from then on, also after a restart; going back with the key
// gives clicks their fullscreen again. Leaving it some other way (a window
// manager's own key) keeps today's rule.
TEST(HudFullscreenKey, LeavingWithTheKeyKeepsClicksFromSwitchingBack) {
  struct Case {
    const char* name;
    std::vector<int> held;
    int key;
  };
  const Case cases[] = {{"F11", {}, key::f11}, {"Alt+Enter", {key::alt}, key::enter}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto press = [&](ProbedGame& h) {
      for (int k : c.held) h.in().key_down(k);
      h.key(c.key);
      for (int k : c.held) h.in().key_up(k);
      h.tick();
    };
    ProbedGame h(Platform::desktop);
    h.start();
    h.run(31);
    h.tap(5, 5);
    ASSERT_TRUE(h.system.fullscreen_);
    EXPECT_EQ(h.file_value("windowed"), nullptr) << "nothing chosen yet";
    press(h);
    ASSERT_FALSE(h.system.fullscreen_);
    EXPECT_EQ(h.s().windowed, 1);
    ASSERT_NE(h.file_value("windowed"), nullptr);
    EXPECT_EQ(*h.file_value("windowed"), "1") << "stored at once";
    h.tap(5, 5);
    EXPECT_FALSE(h.system.fullscreen_) << "a click after the key";
    save_settings(h.g());
    EXPECT_EQ(*h.file_value("windowed"), "1") << "save_settings leaves it as the key wrote it";

    // A restart on the same settings file keeps the choice.
    ProbedGame again(Platform::desktop);
    again.storage.files = h.storage.files;
    again.start();
    again.run(31);
    EXPECT_EQ(again.s().windowed, 1);
    again.tap(5, 5);
    EXPECT_FALSE(again.system.fullscreen_);
    // The key back into fullscreen: clicks switch again once it is left
    // some other way.
    press(again);
    ASSERT_TRUE(again.system.fullscreen_);
    EXPECT_EQ(*again.file_value("windowed"), "0");
    again.system.fullscreen_ = false;  // a window manager's key
    again.tap(5, 5);
    EXPECT_TRUE(again.system.fullscreen_);
  }
}

TEST(HudFullscreenKey, WorksOnTheSplashToo) {
  Harness h(Platform::desktop, false);
  h.game->start(true);
  h.run(3);
  ASSERT_EQ(h.w().room().name, rm_intro);
  h.key(key::f11);
  EXPECT_TRUE(h.system.fullscreen_);
  h.key(key::f11);
  EXPECT_FALSE(h.system.fullscreen_);
}

// ---- screenshots ---------------------------------------------------------------------------

constexpr const char* kFilter = "screenshot|*.png";

TEST_F(HudTest, CancelledScreenshotDialogChangesNothing) {
  to_menu();
  const int stores = h.storage.stores;
  h.system.dialog_answer = "";
  h.key(key::printscreen);
  EXPECT_EQ(h.system.dialogs, (std::vector<std::string>{std::string(kFilter) + "|Screen 0"}));
  EXPECT_TRUE(h.system.screenshots.empty());
  EXPECT_EQ(s().scr_num, 0);
  EXPECT_EQ(h.file_value("scr_num"), nullptr);
  EXPECT_EQ(h.storage.stores, stores);
}

TEST_F(HudTest, SavedScreenshotsAreNumberedFromZeroAndCountedInTheFile) {
  to_menu();
  h.system.dialog_answer = "/home/player/Pictures/shot.png";
  h.key(key::printscreen);
  ASSERT_NE(h.file_value("scr_num"), nullptr);
  EXPECT_EQ(*h.file_value("scr_num"), "1");  // stored at once
  h.key(key::printscreen);
  EXPECT_EQ(h.system.dialogs, (std::vector<std::string>{std::string(kFilter) + "|Screen 0",
                                                         std::string(kFilter) + "|Screen 1"}));
  EXPECT_EQ(h.system.screenshots, (std::vector<std::string>{"/home/player/Pictures/shot.png",
                                                             "/home/player/Pictures/shot.png"}));
  EXPECT_EQ(s().scr_num, 2);
  EXPECT_EQ(*h.file_value("scr_num"), "2");
}

TEST_F(HudTest, FailedScreenshotDoesNotCount) {
  to_menu();
  h.system.dialog_answer = "/nowhere/shot.png";
  h.system.screenshot_ok = false;
  h.key(key::printscreen);
  EXPECT_EQ(h.system.screenshots.size(), 1u);
  EXPECT_EQ(s().scr_num, 0);
  EXPECT_EQ(h.file_value("scr_num"), nullptr);
  h.system.screenshot_ok = true;
  h.key(key::printscreen);
  EXPECT_EQ(h.system.dialogs.back(), std::string(kFilter) + "|Screen 0");
  EXPECT_EQ(s().scr_num, 1);
}

TEST(HudScreenshot, NumberingGoesOnFromTheFile) {
  ProbedGame h;
  h.set_file("scr_num", "7");
  h.start();
  h.run(31);
  h.system.dialog_answer = "shot.png";
  h.key(key::printscreen);
  EXPECT_EQ(h.system.dialogs, (std::vector<std::string>{std::string(kFilter) + "|Screen 7"}));
  EXPECT_EQ(*h.file_value("scr_num"), "8");
}

TEST(HudScreenshot, NoDialogOnAndroidWithoutFocusOrForOtherKeys) {
  struct Case {
    const char* name;
    Platform platform;
    bool focus;
    int code;
    bool release;
  };
  const Case cases[] = {
      {"android", Platform::android, true, key::printscreen, true},
      {"no focus", Platform::desktop, false, key::printscreen, true},
      {"another key", Platform::desktop, true, key::f11, true},
      {"held, not released", Platform::desktop, true, key::printscreen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbedGame h(c.platform);
    h.start();
    h.run(31);
    h.system.dialog_answer = "shot.png";
    h.in().set_focus(c.focus);
    h.in().key_down(c.code);
    h.tick();
    if (c.release) h.in().key_up(c.code);
    h.run(2);
    EXPECT_TRUE(h.system.dialogs.empty());
    EXPECT_TRUE(h.system.screenshots.empty());
    EXPECT_EQ(h.s().scr_num, 0);
  }
}

}  // namespace
}  // namespace cl::test
