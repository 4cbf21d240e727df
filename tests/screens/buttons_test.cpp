// The menu's controls: the build order and layout, the play button's
// release, the toggles' vibration rules, lock and saving, the rating
// button's store page and the desktop's quit control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/particles.hpp"
#include "gameover/tally.hpp"
#include "runner/bot.hpp"
#include "effects/shake.hpp"
#include "screens/menu_game.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

// ---- build order and layout ------------------------------------------------------------

struct Slot {
  Kind kind;
  double x, y;
};

// The controller's `buttons` builds the menu on frame 30, in its order (the
// title making its sun and bars), and every control stands where `roompos`
// puts it: the small controls 72 wide along the top.
void expect_menu(Platform p, const std::vector<Slot>& slots) {
  MenuGame h(p);
  h.start();
  h.run(kMenuFrame - 1);
  for (const Slot& s : slots) EXPECT_FALSE(h.w().exists(id(s.kind))) << kind_name(id(s.kind));
  h.tick();
  std::vector<Kind> order;
  for (const Instance* i : h.w().snapshot())
    for (const Slot& s : slots)
      if (i->kind() == id(s.kind)) order.push_back(s.kind);
  ASSERT_EQ(order.size(), slots.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    EXPECT_EQ(order[k], slots[k].kind) << k;
    const Instance* i = h.w().first(id(slots[k].kind));
    EXPECT_DOUBLE_EQ(i->x, slots[k].x) << kind_name(id(slots[k].kind));
    EXPECT_DOUBLE_EQ(i->y, slots[k].y) << kind_name(id(slots[k].kind));
  }
}

const double kTitleY = H / 2 - H / 10, kBarY = kTitleY + 3.75 * 16, kButtonY = H / 2 + W / 2;

TEST(MenuBuild, DesktopOrderAndPlaces) {
  expect_menu(Platform::desktop, {{Kind::button_start, W / 2, kButtonY},
                                  {Kind::title, W / 2, kTitleY},
                                  {Kind::title_sun, W / 2, kTitleY},
                                  {Kind::title_scr1, W / 2, kBarY},
                                  {Kind::title_scr2, W / 2, kBarY},
                                  {Kind::title_scr3, W / 2, kBarY},
                                  {Kind::button_music_small, 3.25 * 72, 72},
                                  {Kind::button_sound_small, 4.75 * 72, 72},
                                  {Kind::button_vibration_small, 6.25 * 72, 72},
                                  {Kind::button_currency, 9.5 * 72, 72},
                                  {Kind::button_rate_small, 72, 72},
                                  {Kind::button_colourblind_small, 7.75 * 72, 72},
                                  {Kind::button_quit_small, W - 2 * 72, 72}});
}

TEST(MenuBuild, AndroidHasNoQuitControl) {
  expect_menu(Platform::android, {{Kind::button_start, W / 2, kButtonY},
                                  {Kind::title, W / 2, kTitleY},
                                  {Kind::button_music_small, 3.25 * 72, 72},
                                  {Kind::button_sound_small, 4.75 * 72, 72},
                                  {Kind::button_vibration_small, 6.25 * 72, 72},
                                  {Kind::button_currency, 9.5 * 72, 72},
                                  {Kind::button_rate_small, 72, 72},
                                  {Kind::button_colourblind_small, 7.75 * 72, 72}});
  MenuGame h(Platform::android);
  h.to_menu();
  h.run(100);
  EXPECT_EQ(h.count(Kind::button_quit_small), 0);
}

// The small controls fade in over 25 frames in front of everything else.
TEST(MenuBuild, SmallControlsFadeInAtTheFrontLayer) {
  MenuGame h;
  h.to_menu();
  const Kind small[] = {Kind::button_music_small, Kind::button_sound_small, Kind::button_vibration_small,
                        Kind::button_rate_small, Kind::button_colourblind_small, Kind::button_quit_small};
  for (Kind k : small) {
    EXPECT_EQ(h.w().first(id(k))->depth, -10) << kind_name(id(k));
    EXPECT_NEAR(h.w().first(id(k))->alpha, 0.04, 1e-9) << kind_name(id(k));
  }
  h.run(24);
  for (Kind k : small) EXPECT_NEAR(h.w().first(id(k))->alpha, 1, 1e-9) << kind_name(id(k));
}

// ---- the play button ----------------------------------------------------------------------

class PlayButton : public ::testing::Test {
 protected:
  MenuGame h;
  void SetUp() override {
    h.to_menu();
    h.run(300);  // popped in and at rest
  }
  ButtonStart& button() { return *h.get<ButtonStart>(); }
};

// The caption sits over the unseen hit area, raised by half its height.
TEST_F(PlayButton, CaptionIsCentredOverTheHitArea) {
  const Box area = h.w().bounding_box(button());
  const std::vector<DrawCommand> caption = texts(h.g(), fnt_menu);
  ASSERT_EQ(caption.size(), 2u);
  EXPECT_EQ(caption[0].text, "P L A Y");
  // (The tween leaves a rotation of a few thousandths of a degree.)
  EXPECT_NEAR(caption[0].x - 1, (area.left + area.right) / 2, 0.01);
  EXPECT_NEAR(caption[0].y - 1, (area.top + area.bottom) / 2, 0.01);
  EXPECT_NEAR(caption[0].xscale, 1.2 * button().xscale, 1e-12);
  EXPECT_NEAR(caption[1].alpha, caption[0].alpha / 4, 1e-12);
  EXPECT_DOUBLE_EQ(caption[1].x, caption[0].x + 1);
  EXPECT_TRUE(sprites(h.g(), spr_button_start).empty());  // the area itself is not drawn
}

TEST_F(PlayButton, ReleaseStartsTheGameWithABang) {
  const Box area = h.w().bounding_box(button());
  const double x = (area.left + area.right) / 2, y = (area.top + area.bottom) / 2;
  h.in().press(0, x, y);
  h.tick();
  const Colour colour = h.s().colour;  // the colour of the frame before the release
  h.in().release(0, x, y);
  h.tick();
  const GameState& s = h.s();
  EXPECT_EQ(s.play, 1);
  EXPECT_EQ(s.pause, 0);
  EXPECT_EQ(h.controller()->timer(4), 90);  // set in the release frame, after its timers ran
  EXPECT_EQ(h.audio.plays_of(snd_explosion), 3);
  const double pitch = h.audio.sound_pitch(snd_explosion);
  EXPECT_GE(pitch, 0.75);
  EXPECT_LT(pitch, 1.25);
  EXPECT_EQ(h.system.vibrations, std::vector<int>{150});
  const Shake* shake = h.get<Shake>();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->shake_power, 7);
  int debris = 0;
  h.w().each_of<Debris>([&](Debris& d) {
    ++debris;
    EXPECT_EQ(d.tint, colour);
    EXPECT_EQ(d.depth, -10);
  });
  EXPECT_EQ(debris, 30);
}

TEST_F(PlayButton, WithVibrationOffItDoesNotVibrate) {
  h.s().vibrate = 0;
  h.tap_on(button());
  EXPECT_EQ(h.s().play, 1);
  EXPECT_TRUE(h.system.vibrations.empty());
}

// A second release while it fades out repeats everything and puts the start
// of play back to 90 frames after it; the explosion, still playing, is not
// started again.
TEST_F(PlayButton, ReleasedTwiceDelaysTheStart) {
  h.tap_on(button());
  h.run(20);
  ASSERT_NE(h.get<ButtonStart>(), nullptr);
  h.tap_on(button());
  EXPECT_EQ(h.audio.plays_of(snd_explosion), 3);
  EXPECT_EQ(h.system.vibrations.size(), 2u);
  // The play objects appear 90 frames after the second release.
  const int frames = h.run_until([&] { return h.w().exists(id(Kind::button_pause_small)); }, 200);
  EXPECT_EQ(frames, 90);
}

// From its rest opacity of about 1.0046 it loses 0.03 a frame once play is on
// and is gone on the 34th frame.
TEST_F(PlayButton, FadesOutAndGoesOnThe34thFrame) {
  EXPECT_NEAR(button().alpha, 1.0046, 1e-4);
  press_play(h.g());
  const Handle b = button().handle();
  for (int f = 1; f <= 33; ++f) {
    h.tick();
    ASSERT_NE(h.w().get(b), nullptr) << "gone on frame " << f;
  }
  h.tick();
  EXPECT_EQ(h.w().get(b), nullptr);
}

TEST_F(PlayButton, BumpsOnceWhenThePointerEnters) {
  ButtonStart& b = button();
  ASSERT_NEAR(b.xscale, 1, 1e-5);
  h.in().move(0, b.x, b.y - 80);
  h.tick();
  EXPECT_NEAR(b.xscale, 1 + 0.1 * (1 - 0.075), 1e-3);
}

// ---- the setting toggles --------------------------------------------------------------------

struct ToggleCase {
  const char* name;
  Kind kind;
  const char* field;
  double GameState::*setting;
  double vibrate;  // the vibration setting before the release
  double from;     // the toggle's setting before the release
  std::vector<int> vibrations;
  const char* caption;
};

class Toggles : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggles, SwitchVibrateShowAndSave) {
  const ToggleCase& c = GetParam();
  MenuGame h(Platform::android);
  h.set_file("vibrate", std::to_string(int(c.vibrate)));
  h.set_file(c.field, std::to_string(int(c.from)));
  h.to_menu();
  ControlBase* t = h.control(c.kind);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frame, c.from);
  const int saves = h.storage.stores;
  h.tap_on(*t);
  EXPECT_EQ(h.s().*c.setting, 1 - c.from);
  EXPECT_EQ(t->frame, 1 - c.from);
  EXPECT_EQ(h.system.vibrations, c.vibrations);
  EXPECT_EQ(h.audio.plays_of(snd_button), 1);
  EXPECT_EQ(h.storage.stores, saves + 1);
  EXPECT_EQ(h.storage.files["settings.ini"]["mydata"][std::string("global.") + c.field],
            std::to_string(int(1 - c.from)));
  const Caption* caption = h.get<Caption>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->pts, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Toggles,
    ::testing::Values(
        ToggleCase{"MusicOn", Kind::button_music_small, "music_volume", &GameState::music_volume, 1, 0, {250}, "Music ON"},
        ToggleCase{"MusicOff", Kind::button_music_small, "music_volume", &GameState::music_volume, 1, 1, {250}, "Music OFF"},
        ToggleCase{"MusicOnQuiet", Kind::button_music_small, "music_volume", &GameState::music_volume, 0, 0, {}, "Music ON"},
        ToggleCase{"MusicOffQuiet", Kind::button_music_small, "music_volume", &GameState::music_volume, 0, 1, {}, "Music OFF"},
        ToggleCase{"SoundOn", Kind::button_sound_small, "sfx_volume", &GameState::sfx_volume, 1, 0, {250}, "Sound ON"},
        ToggleCase{"SoundOff", Kind::button_sound_small, "sfx_volume", &GameState::sfx_volume, 1, 1, {250}, "Sound OFF"},
        ToggleCase{"SoundOffQuiet", Kind::button_sound_small, "sfx_volume", &GameState::sfx_volume, 0, 1, {}, "Sound OFF"},
        // Switched on, it vibrates although vibration was off until then;
        // switched off, it does not.
        ToggleCase{"VibrationOn", Kind::button_vibration_small, "vibrate", &GameState::vibrate, 0, 0, {250}, "Vibration ON"},
        ToggleCase{"VibrationOff", Kind::button_vibration_small, "vibrate", &GameState::vibrate, 1, 1, {}, "Vibration OFF"},
        ToggleCase{"ColourblindOn", Kind::button_colourblind_small, "colourblind", &GameState::colourblind, 1, 0, {250}, "Colourblind Mode ON"},
        ToggleCase{"ColourblindOnQuiet", Kind::button_colourblind_small, "colourblind", &GameState::colourblind, 0, 0, {}, "Colourblind Mode ON"},
        ToggleCase{"ColourblindOff", Kind::button_colourblind_small, "colourblind", &GameState::colourblind, 1, 1, {}, "Colourblind Mode OFF"}),
    [](const auto& p) { return std::string(p.param.name); });

// A second release within 15 frames of a change changes nothing, plays no
// sound, but still writes the settings file; after the lock it switches back.
TEST(Toggle, PressedTwiceWithin15FramesChangesOnceButSavesTwice) {
  MenuGame h;
  h.to_menu();
  ControlBase* music = h.control(Kind::button_music_small);
  ASSERT_EQ(h.s().music_volume, 1);
  const int saves = h.storage.stores;
  h.tap_on(*music);
  h.tap_on(*music);
  EXPECT_EQ(h.s().music_volume, 0);
  EXPECT_EQ(music->frame, 0);
  EXPECT_EQ(h.audio.plays_of(snd_button), 1);
  EXPECT_EQ(h.storage.stores, saves + 2);
  h.run(15);
  h.tap_on(*music);
  EXPECT_EQ(h.s().music_volume, 1);
  EXPECT_EQ(h.audio.plays_of(snd_button), 2);
  EXPECT_EQ(h.storage.stores, saves + 3);
}

// The lock ends 15 frames after the change, not earlier.
TEST(Toggle, LockLasts15Frames) {
  MenuGame h;
  h.to_menu();
  auto* sound = static_cast<ToggleBase*>(h.control(Kind::button_sound_small));
  h.tap_on(*sound);  // the change comes on the second frame of the tap
  EXPECT_EQ(sound->can_change, 1);
  h.run(14);
  EXPECT_EQ(sound->can_change, 1);
  h.tick();
  EXPECT_EQ(sound->can_change, 0);
}

// Each toggle shows the setting it was created with.
TEST(Toggle, ShowsTheSavedSettingFromTheStart) {
  MenuGame h;
  h.set_file("music_volume", "0");
  h.set_file("colourblind", "1");
  h.to_menu();
  EXPECT_EQ(h.control(Kind::button_music_small)->frame, 0);
  EXPECT_EQ(h.control(Kind::button_sound_small)->frame, 1);
  EXPECT_EQ(h.control(Kind::button_colourblind_small)->frame, 1);
  EXPECT_EQ(h.control(Kind::button_vibration_small)->frame, 1);
  const std::vector<DrawCommand> drawn = sprites(h.g(), spr_button_music);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].frame, 0);
  EXPECT_EQ(drawn[0].colour, h.s().colour);
}

// ---- the rating button ------------------------------------------------------------------------

struct PageCase {
  const char* address;
  bool opened;
};

class RatingButton : public ::testing::TestWithParam<PageCase> {};

TEST_P(RatingButton, OpensOnlyWebAddresses) {
  MenuGame h;
  h.g().config.store_page = GetParam().address;
  h.to_menu();
  ::testing::internal::CaptureStderr();
  h.tap_on(*h.control(Kind::button_rate_small));
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(h.audio.plays_of(snd_button), 1);
  if (GetParam().opened) {
    EXPECT_EQ(h.system.opened_urls, std::vector<std::string>{GetParam().address});
    EXPECT_TRUE(log.empty()) << log;
  } else {
    EXPECT_TRUE(h.system.opened_urls.empty());
    EXPECT_NE(log.find("store page"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RatingButton,
    ::testing::Values(PageCase{"https://play.google.com/store/apps/details?id=com.lanternworks.chromalane", true},
                      PageCase{"http://example.com", true}, PageCase{"HTTPS://Example.com/rate", true},
                      PageCase{"", false}, PageCase{"ftp://example.com/game", false},
                      PageCase{"file:///etc/passwd", false}, PageCase{"javascript:alert(1)", false},
                      PageCase{"market://details?id=com.lanternworks.chromalane", false},
                      PageCase{"https://", false}, PageCase{"https://exa mple.com", false},
                      PageCase{"https://example.com/\n--flag", false}, PageCase{"https://@evil", false},
                      PageCase{"example.com", false}));

TEST(RatingButton, ReportsARefusedAddressOncePerRun) {
  MenuGame h;
  h.g().config.store_page = "steam://run/1";
  h.to_menu();
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    h.tap_on(*h.control(Kind::button_rate_small));
    h.run(5);
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_EQ(h.audio.plays_of(snd_button), 3);
  EXPECT_TRUE(h.system.opened_urls.empty());
}

// ---- the quit control --------------------------------------------------------------------------

TEST(QuitControl, FadesToBlackAndEndsTheGame) {
  MenuGame h;
  h.to_menu();
  h.run(30);
  ControlBase* quit = h.control(Kind::button_quit_small);
  ASSERT_NE(quit, nullptr);
  h.tap_on(*quit);
  EXPECT_EQ(h.audio.plays_of(snd_button), 1);
  ASSERT_EQ(h.count(Kind::fade_reverse_end), 1);
  EXPECT_FALSE(h.system.quit_called);
  const int frames = h.run_until([&] { return h.system.quit_called; }, 100);
  EXPECT_GT(frames, 5);  // it fades first
  EXPECT_LT(frames, 30);
}

// A finger resting on PLAY when the window loses focus does not start a
// game, on either platform, and a later release changes nothing.
TEST(PlayButtonFocus, AHoldCancelledByAFocusLossStartsNothing) {
  for (Platform p : {Platform::android, Platform::desktop}) {
    SCOPED_TRACE(p == Platform::android ? "android" : "desktop");
    MenuGame h(p);
    h.to_menu();
    h.run(60);
    const int device = p == Platform::android ? 1 : 0;
    h.in().press(device, 540, 1420);
    h.tick();
    h.in().lose_focus();
    h.tick();
    h.in().release(device, 540, 1420);
    h.tick();
    h.in().set_focus(true);
    h.run(5);
    EXPECT_EQ(h.s().play, 0);
    EXPECT_FALSE(h.system.fullscreen_);
    h.tap(540, 1420);  // a whole tap afterwards still plays
    EXPECT_EQ(h.s().play, 1);
  }
}

// Invisible in its slot during a game, it does not end the application.
TEST(QuitControl, DoesNothingDuringPlay) {
  MenuGame h;
  h.to_menu();
  h.run(30);
  press_play(h.g());
  h.run(10);
  ControlBase* quit = h.control(Kind::button_quit_small);
  ASSERT_NE(quit, nullptr);
  h.tap_on(*quit);
  EXPECT_EQ(h.count(Kind::fade_reverse_end), 0);
  EXPECT_EQ(h.audio.plays_of(snd_button), 0);
}

// After a game the quit control comes back with the rest of the top row, not
// on its own while the tally's continue waits for the menu to be rebuilt.
TEST(QuitControl, ReturnsWithTheTopRowAfterAGame) {
  MenuGame h;
  h.to_menu();
  press_play(h.g());
  Bot bot(Bot::Aim::wrong);
  for (int f = 0; h.s().gameover == 0; ++f) {
    ASSERT_LT(f, 20000) << "the game was not lost";
    bot.before_frame(h.g());
    h.tick();
  }
  ASSERT_GT(h.run_until([&] { Tally* t = h.get<Tally>(); return t && t->can_change == 1; }, 5000), 0);
  EXPECT_EQ(h.count(Kind::button_quit_small), 0) << "gone with the row during play";
  h.key(key::space);
  for (int f = 0; f < 150; ++f) {
    h.tick();
    const Instance* quit = h.w().first(id(Kind::button_quit_small));
    const Instance* music = h.w().first(id(Kind::button_music_small));
    ASSERT_EQ(quit != nullptr, music != nullptr) << "frame " << f;
    if (quit) {
      EXPECT_DOUBLE_EQ(quit->alpha, music->alpha) << "frame " << f;
    }
  }
  EXPECT_NEAR(h.w().first(id(Kind::button_quit_small))->alpha, 1, 1e-9);
}

}  // namespace
}  // namespace cl::test
