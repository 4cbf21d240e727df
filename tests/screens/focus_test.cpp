// The menu without a mouse: the focus that the arrow keys move and Enter
// takes, Space on PLAY, the store's keys, where the focus is drawn, and what
// the keys leave alone (the rules' Esc, Alt+Enter, a frozen menu, a game).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/routines.hpp"
#include "screens/focus.hpp"
#include "screens/menu_game.hpp"
#include "screens/store.hpp"
#include "support/played.hpp"

namespace cl::test {
namespace {

constexpr int kUp = key::up, kDown = key::down, kLeft = key::left, kRight = key::right;

// The pages a case starts on.
enum Page { kTitlePage, kStorePage, kComfortPage };

// The menu built and PLAY grown in; on the store page, opened by a tap on
// the counter and slid in, with glintras to spend; on the comfort page,
// opened by a tap on the sliders.
void reach_menu(Played& p, int page) {
  p.h.run(120);
  if (page == kTitlePage) return;
  p.h.s().glintras = 20;
  const Kind opener = page == kStorePage ? Kind::button_currency : Kind::button_comfort_small;
  p.play(tap_lines(p.h.w(), *p.h.w().first(id(opener))), 2);
  p.h.run(120);
}

// Key presses two frames apart from the next frame on; the frame the last
// one comes up on (counted as the script counts) is returned in `last`.
std::string key_walk(const std::vector<int>& keys, int& last) {
  std::string out;
  int at = 0;
  for (int k : keys) {
    out += key_lines(k, at);
    last = at + 1;
    at += 2;
  }
  return out;
}

struct Reach {
  const char* name;
  int page;               // the page it starts on
  std::vector<int> keys;  // the last one takes the control
  Kind tapped;            // the control a tap takes instead
};

void PrintTo(const Reach& r, std::ostream* os) { *os << r.name; }

class KeysReachTheMenu : public ::testing::TestWithParam<Reach> {};

// A walk of keys ending on a control does just what a tap on that control
// does on the frame the last key comes up (and something: not nothing).
TEST_P(KeysReachTheMenu, AsATapDoes) {
  const Reach& r = GetParam();
  constexpr int kAfter = 150;  // a quit fade ends, a store page slides
  Played keys, tap, idle;
  for (Played* p : {&keys, &tap, &idle}) reach_menu(*p, r.page);

  int last = 0;
  keys.play(key_walk(r.keys, last), kAfter);
  const Instance* target = tap.h.w().first(id(r.tapped));
  ASSERT_NE(target, nullptr);
  // The tap comes up on the frame the last key does.
  std::string lines = tap_lines(tap.h.w(), *target);
  lines.replace(lines.find("+1 release"), 2, "+" + std::to_string(last));
  lines.replace(0, 2, "+" + std::to_string(last - 1));
  tap.play(lines, kAfter);
  idle.play("", kAfter);

  EXPECT_EQ(keys.seen(), tap.seen());
  EXPECT_NE(keys.seen(), idle.seen()) << "the case shows nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeysReachTheMenu,
    ::testing::Values(
        // The title page: the focus starts on PLAY; Up goes to the music
        // toggle, and along the top row from there.
        Reach{"play_enter", false, {key::enter}, Kind::button_start},
        Reach{"play_space", false, {key::space}, Kind::button_start},
        Reach{"play_space_from_the_top_row", false, {kUp, kRight, key::space}, Kind::button_start},
        Reach{"rating", false, {kUp, kLeft, kLeft, key::enter}, Kind::button_rate_small},
        // The comfort sliders stand under the rating button, and come after
        // it along the row.
        Reach{"comfort", false, {kUp, kLeft, key::enter}, Kind::button_comfort_small},
        Reach{"music", false, {kUp, key::enter}, Kind::button_music_small},
        Reach{"sound", false, {kUp, kRight, key::enter}, Kind::button_sound_small},
        Reach{"vibration", false, {kUp, kRight, kRight, key::enter}, Kind::button_vibration_small},
        Reach{"colourblind", false, {kUp, kRight, kRight, kRight, key::enter}, Kind::button_colourblind_small},
        Reach{"counter", false, {kUp, kRight, kRight, kRight, kRight, key::enter}, Kind::button_currency},
        Reach{"quit", false, {kUp, kRight, kRight, kRight, kRight, kRight, key::enter}, Kind::button_quit_small},
        Reach{"back_down_to_play", false, {kUp, kRight, kDown, key::enter}, Kind::button_start},
        // The store page: the focus is on the buy button; Left and Right
        // turn the carousel, Down goes to the close button, Up to the row.
        Reach{"buy", true, {key::enter}, Kind::button_buy},
        Reach{"turn_right", true, {kRight}, Kind::button_arrow_right},
        Reach{"turn_left", true, {kLeft}, Kind::button_arrow_left},
        Reach{"turn_from_the_close_button", true, {kDown, kRight}, Kind::button_arrow_right},
        Reach{"close", true, {kDown, key::enter}, Kind::button_close},
        Reach{"counter_from_the_store", true, {kUp, kRight, kRight, kRight, kRight, key::enter},
              Kind::button_currency},
        // The comfort page: the focus is on its first row; Down goes from row
        // to row and on to the close button, Up back to the top row.
        Reach{"reduced_flash", kComfortPage, {key::enter}, Kind::comfort_flash},
        Reach{"reduced_shake", kComfortPage, {kDown, key::enter}, Kind::comfort_shake},
        Reach{"fullscreen_on_click", kComfortPage, {kDown, kDown, key::enter}, Kind::comfort_fullscreen},
        Reach{"language", kComfortPage, {kDown, kDown, kDown, key::enter}, Kind::comfort_language},
        Reach{"comfort_close", kComfortPage, {kDown, kDown, kDown, kDown, key::enter}, Kind::comfort_close},
        Reach{"sliders_from_the_comfort_page", kComfortPage, {kUp, kLeft, key::enter},
              Kind::button_comfort_small},
        Reach{"counter_from_the_comfort_page", kComfortPage, {kUp, kRight, kRight, kRight, kRight, key::enter},
              Kind::button_currency}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeysReachTheMenu, TurningTheCarouselThenBuyingPaysForTheSkinInTheMiddle) {
  Played p;
  reach_menu(p, true);
  int last = 0;
  p.play(key_walk({kRight, kRight, key::enter}, last), 10);
  const auto* buy = p.h.w().first<ButtonBuy>();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->spr_2, 3);
  EXPECT_EQ(p.h.s().sbuy3, 1);
  EXPECT_EQ(p.h.s().glintras, 17);
}

// Where the focus goes, key by key.
struct Walk {
  const char* name;
  int page;
  std::vector<int> keys;
  Kind lands_on;
};

void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

class FocusWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(FocusWalk, LandsOn) {
  const Walk& c = GetParam();
  Played p;
  reach_menu(p, c.page);
  int last = 0;
  const std::string walk = key_walk(c.keys, last);
  p.play(walk, last + 2);
  Controller* ctl = p.h.controller();
  ASSERT_NE(ctl, nullptr);
  const Instance* on = focused(p.h.g(), ctl->focus);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(kind_name(on->kind()), std::string(kind_name(id(c.lands_on))));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FocusWalk,
    ::testing::Values(
        Walk{"starts_on_play", false, {}, Kind::button_start},
        Walk{"left_and_right_leave_play_alone", false, {kLeft, kRight}, Kind::button_start},
        Walk{"down_from_play_stays", false, {kDown}, Kind::button_start},
        Walk{"up_goes_to_the_music_toggle", false, {kUp}, Kind::button_music_small},
        Walk{"up_in_the_top_row_stays", false, {kUp, kUp}, Kind::button_music_small},
        Walk{"the_left_end_of_the_row_holds", false, {kUp, kLeft, kLeft, kLeft, kLeft}, Kind::button_rate_small},
        Walk{"the_right_end_of_the_row_holds", false, {kUp, kRight, kRight, kRight, kRight, kRight, kRight, kRight},
             Kind::button_quit_small},
        Walk{"up_again_returns_where_it_left_the_row", false, {kUp, kRight, kRight, kDown, kUp},
             Kind::button_vibration_small},
        Walk{"the_store_starts_on_buy", true, {}, Kind::button_buy},
        Walk{"down_from_buy_to_close", true, {kDown}, Kind::button_close},
        Walk{"down_from_close_stays", true, {kDown, kDown}, Kind::button_close},
        Walk{"up_from_close_to_buy", true, {kDown, kUp}, Kind::button_buy},
        Walk{"up_from_buy_to_the_row", true, {kUp}, Kind::button_music_small},
        Walk{"left_and_right_keep_buy", true, {kLeft, kRight, kRight}, Kind::button_buy},
        Walk{"opening_the_store_by_key_lands_on_buy", false, {kUp, kRight, kRight, kRight, kRight, key::enter},
             Kind::button_buy},
        Walk{"closing_it_lands_on_play", true, {kDown, key::enter}, Kind::button_start},
        Walk{"the_comfort_page_starts_on_its_first_row", kComfortPage, {}, Kind::comfort_flash},
        Walk{"down_the_comfort_rows_to_close", kComfortPage, {kDown, kDown, kDown, kDown, kDown},
             Kind::comfort_close},
        Walk{"left_and_right_keep_a_comfort_row", kComfortPage, {kDown, kLeft, kRight}, Kind::comfort_shake},
        Walk{"up_from_the_first_comfort_row_to_the_top_row", kComfortPage, {kUp}, Kind::button_music_small},
        Walk{"opening_the_comfort_page_by_key_lands_on_its_first_row", false, {kUp, kLeft, key::enter},
             Kind::comfort_flash},
        Walk{"closing_the_comfort_page_lands_on_play", kComfortPage, {kDown, kDown, kDown, kDown, key::enter},
             Kind::button_start},
        Walk{"the_counter_goes_on_from_the_comfort_page_to_the_store", kComfortPage,
             {kUp, kRight, kRight, kRight, kRight, key::enter}, Kind::button_buy}),
    [](const auto& info) { return std::string(info.param.name); });

// Left and Right turn the language row, both ways and round the six; on
// the switches they switch nothing.
TEST(ComfortFocus, LeftAndRightTurnTheLanguageRowOnly) {
  Played p;
  reach_menu(p, kComfortPage);
  auto walk = [&](const std::vector<int>& keys) {
    int last = 0;
    const std::string lines = key_walk(keys, last);
    p.play(lines, last + 2);
  };
  walk({kLeft, kRight, kRight});  // on the reduced flash row
  EXPECT_EQ(p.h.s().reduce_flash, 0);
  EXPECT_EQ(p.h.s().language, 0);
  walk({kDown, kDown, kDown, kLeft});
  EXPECT_EQ(p.h.s().language, 5) << "from English back round to Italian";
  walk({kRight, kRight, kRight});
  EXPECT_EQ(p.h.s().language, 2);
  walk({key::enter});
  EXPECT_EQ(p.h.s().language, 3) << "Enter goes on to the next";
}

int focus_drawn(Game& g) { return int(sprites(g, spr_focus).size()); }

TEST(MenuFocus, IsDrawnOnlyWhileTheKeysAreInUse) {
  Played p;
  reach_menu(p, false);
  EXPECT_EQ(focus_drawn(p.h.g()), 0) << "no key yet";
  p.play(key_lines(kDown), 2);
  EXPECT_EQ(focus_drawn(p.h.g()), 2) << "the two brackets round PLAY";
  p.play(key_lines(kUp), 2);
  EXPECT_EQ(focus_drawn(p.h.g()), 1) << "the ring round the music toggle";
  // The mouse moving hides it; a key shows it again.
  p.h.in().move(0, 100, 900);
  p.h.in().mouse_moved();
  p.h.tick();
  EXPECT_EQ(focus_drawn(p.h.g()), 0);
  p.play(key_lines(kRight), 2);
  EXPECT_EQ(focus_drawn(p.h.g()), 1);
  // So does a finger going down, and a pad button shows it.
  p.play("+0 tap 540 900 1\n", 2);
  EXPECT_EQ(focus_drawn(p.h.g()), 0);
  p.play("+0 pad dpup 1\n+1 pad dpup 0\n", 2);
  EXPECT_EQ(focus_drawn(p.h.g()), 1);
  // Keys that work the window leave it as it is.
  p.h.in().mouse_moved();
  p.play(key_lines(key::printscreen) + key_lines(key::f11, 2) + key_lines(key::shift, 4), 6);
  EXPECT_EQ(focus_drawn(p.h.g()), 0);
}

TEST(MenuFocus, IsDrawnInTheRainbowWithItsRimAtItsControlsOpacity) {
  Played p;
  reach_menu(p, false);
  p.play(key_lines(kUp), 2);
  const Instance* music = p.h.w().first(id(Kind::button_music_small));
  ASSERT_NE(music, nullptr);
  const std::vector<DrawCommand> ring = sprites(p.h.g(), spr_focus);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].colour, p.h.s().colour);
  EXPECT_DOUBLE_EQ(ring[0].x, music->x);
  EXPECT_DOUBLE_EQ(ring[0].y, music->y);
  EXPECT_DOUBLE_EQ(ring[0].alpha, std::min(1.0, music->alpha));
  EXPECT_EQ(sprites(p.h.g(), spr_focus_rim).size(), 1u);
}

TEST(MenuFocus, IsNotDrawnOutsideTheMenu) {
  Played p;
  reach_menu(p, false);
  p.play(key_lines(key::enter), 2);  // PLAY
  ASSERT_EQ(p.h.s().play, 1);
  for (int f = 0; f < 300; ++f) {
    p.h.tick();
    ASSERT_EQ(focus_drawn(p.h.g()), 0) << f << " frames into the game";
  }
}

TEST(MenuFocus, AfterAGameItStandsOnPlayAgain) {
  Played p;
  reach_menu(p, false);
  int last = 0;
  p.play(key_walk({kUp, kRight}, last), 6);
  press_play(p.h.g());
  p.h.run(300);
  // Leave the game: Esc twice (past its first 180 frames).
  p.play(key_lines(key::escape) + key_lines(key::escape, 2), 4);
  ASSERT_EQ(p.h.s().play, 0);
  p.h.run(120);
  p.play(key_lines(key::enter), 2);
  EXPECT_EQ(p.h.s().play, 1);
}

// Keys that must change nothing a player could see, next to the same game
// given only the other events (`base`).
struct Still {
  const char* name;
  std::string lines;
  std::string base;
};

void PrintTo(const Still& s, std::ostream* os) { *os << s.name; }

class LeftAlone : public ::testing::TestWithParam<Still> {};

TEST_P(LeftAlone, ChangesNothing) {
  Played keys, idle;
  for (Played* p : {&keys, &idle}) reach_menu(*p, false);
  keys.play(GetParam().lines, 60);
  idle.play(GetParam().base, 60);
  EXPECT_EQ(keys.seen(), idle.seen());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LeftAlone,
    ::testing::Values(
        // Alt+Enter switches fullscreen; its Enter takes nothing, whether Alt
        // comes up before Enter or after it.
        Still{"alt_enter", "+0 keydown 18\n+1 keydown 13\n+2 keyup 13\n+3 keyup 18\n", ""},
        Still{"alt_enter_alt_up_first", "+0 keydown 18\n+1 keydown 13\n+2 keyup 18\n+3 keyup 13\n", ""},
        // A menu frozen by the window's lost focus takes no key.
        Still{"frozen_menu", "+0 focus 0\n+1 key 13\n+3 key 32\n+5 focus 1\n", "+0 focus 0\n+5 focus 1\n"},
        // Moving the focus alone shows nothing but the focus.
        Still{"moving", "+0 key 38\n+2 key 39\n+4 key 40\n+6 key 37\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuFocus, TheKeysLeaveTheLeadInAlone) {
  Played keys, idle;
  for (Played* p : {&keys, &idle}) {
    reach_menu(*p, false);
    press_play(p->h.g());
  }
  const std::string lines = key_lines(kUp) + key_lines(key::enter, 2) + key_lines(key::space, 4);
  keys.play(lines, 30);
  idle.play("", 30);
  EXPECT_EQ(keys.seen(), idle.seen());
}

TEST(MenuFocus, EscapeOnTheStorePageStillQuitsAsTheRulesHaveIt) {
  Played p;
  reach_menu(p, true);
  p.play(key_lines(key::escape), 2);
  EXPECT_TRUE(p.h.w().exists(id(Kind::fade_reverse_end)));
}

}  // namespace
}  // namespace cl::test
