// The controller: start values, the menu build, the rainbow, focus and pause,
// Esc and Back, the start of a game, game over and the tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio/music.hpp"
#include "control/controller.hpp"
#include "control/probes.hpp"
#include "effects/fades.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

// Collects each number field of the state under its name, which is also its key in the settings
// file, so the tests can compare start values by name. Looking one up with at() throws on a name
// the state does not have, so a misspelt entry in a table fails instead of passing as 0.
std::map<std::string, double> numbers(const GameState& s) {
  std::map<std::string, double> out;
  s.each_number([&](const char* name, double v) { out[name] = v; });
  return out;
}

// A game in the menu room with probes for every object of other parts.
class ControllerTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each one has its own game and audio log. Tests
  // that loop over cases needing a fresh start make another ProbedGame inside the loop.
  ProbedGame h;
  void SetUp() override { h.start(); }
  Controller& ctl() { return *h.controller(); }
  GameState& s() { return h.s(); }
  // Menu built (timer 0 fired on frame 30) and one frame more.
  void to_menu() { h.run(31); }
  // Start button released, then `frames` frames of the game.
  void play_for(int frames) {
    // press_play sets timer 4 to 90, so the frames asked for count from the button: after
    // play_for(89) nothing of the game exists yet, and play_for(90) ends on the frame that makes
    // the play objects.
    press_play(h.g());
    h.run(frames);
  }
  // Counts what was made, including objects destroyed since, where h.count() sees the living ones.
  // A test that nothing was made needs this count, taken before and after, because an object made
  // and removed in the same frame leaves no trace in the world.
  int made_count(Kind k) {
    int n = 0;
    for (const Made& m : made_log()) n += m.kind == k;
    return n;
  }
  // Narrows the count to one frame. Frames are numbered from 1, so the menu build by timer 0 is
  // logged under 30.
  int made_on(std::uint64_t frame, Kind k) {
    int n = 0;
    for (const Made& m : made_log())
      if (m.frame == frame && m.kind == k) ++n;
    return n;
  }
};

// ---- creation and start values ------------------------------------------------

TEST(ControllerStart, FreshInstallDefaultsFromAnEmptyStore) {
  ProbedGame h;
  h.start();
  const auto n = numbers(h.s());
  const std::map<std::string, double> expected = {
      {"ads", 1},        {"colourblind", 0}, {"vibrate", 1},      {"language", 0},
      {"lng", 0},        {"master_volume", 1}, {"music_volume", 1}, {"sfx_volume", 1},
      {"glintras", 0},   {"gamescore", 0},   {"highscore", 0},    {"skin", 0},
      {"sbuy1", 1},      {"sbuy2", 0},       {"sbuy7", 0},        {"sbuy12", 0},
      {"sbuy13", 0},     {"scr_num", 0},     {"play", 0},         {"pause", 0},
      {"gameover", 0},   {"bckspc_allow", 0}, {"fail", 0},        {"ad", 0},
      {"adcount", 0},    {"reward_ad", 0},   {"snd_title", 0},    {"music_change", 0},
  };
  // Walks the expected table, not the state, so a number field missing from the table is not
  // checked here.
  for (const auto& [name, value] : expected) EXPECT_EQ(n.at(name), value) << name;
  EXPECT_EQ(h.s().colour, c_black);
  EXPECT_EQ(h.s().newmusic, kNoPlayback);
  // Reading leaves the store as it was: the first save creates the file.
  EXPECT_EQ(h.storage.stores, 0);
  EXPECT_TRUE(h.storage.files.empty());
}

// Each value that also stands in the fresh-install table differs from its default there, so a
// field that was not read from the file would show up as a mismatch.
TEST(ControllerStart, ValuesFromAPreparedSettingsFile) {
  ProbedGame h;
  const std::map<std::string, double> file = {
      {"ads", 0},          {"colourblind", 1},   {"vibrate", 0},     {"language", 2},
      {"lng", 3},          {"master_volume", 0.5}, {"music_volume", 0}, {"sfx_volume", 0.25},
      {"glintras", 17},    {"gamescore", 340},   {"highscore", 900}, {"skin", 7},
      {"sbuy1", 0},        {"sbuy2", 1},         {"sbuy9", 1},       {"sbuy13", 1},
      {"scr_num", 4},
  };
  // The file has to be filled before start(), because the controller reads the settings when it is
  // created.
  for (const auto& [name, value] : file) h.set_file(name, format_real(value));
  h.start();
  const auto n = numbers(h.s());
  for (const auto& [name, value] : file) EXPECT_EQ(n.at(name), value) << name;
  // sbuy3 is not in the file: a key missing from a file that does exist still gives the default.
  EXPECT_EQ(n.at("sbuy3"), 0);
  // Advertising off in the file: no ads start-up object.
  EXPECT_EQ(h.count(Kind::ads_init), 0);
}

// Both fields default to 1, so a reader that turned unusable text into 0 would be caught. With a
// field whose default is 0 the two results would look the same.
TEST(ControllerStart, AValueThatIsNotANumberYieldsTheDefault) {
  ProbedGame h;
  h.set_file("vibrate", "loud");
  h.set_file("sbuy1", "");
  h.start();
  EXPECT_EQ(h.s().vibrate, 1);
  EXPECT_EQ(h.s().sbuy1, 1);
}

TEST(ControllerStart, CreationResetsTheRunAndSetsUpTheRoom) {
  ProbedGame h;
  // Whatever the record held before, the run starts from the start values.
  GameState& s = h.s();
  // The fields are spoiled before start(), so the zeros checked below can come from nothing but
  // the controller's creation.
  s.play = s.pause = s.gameover = s.bckspc_allow = s.fail = s.ad = s.reward_ad = 1;
  s.adcount = 2;
  s.music_change = s.snd_title = 1;
  s.colour = c_red;
  s.newmusic = 5;
  h.start();
  for (double v : {s.play, s.pause, s.gameover, s.bckspc_allow, s.fail, s.ad, s.reward_ad,
                   s.adcount, s.music_change, s.snd_title})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(s.colour, c_black);
  EXPECT_EQ(s.newmusic, kNoPlayback);

  Controller* c = h.controller();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(h.count(Kind::controllers), 1);
  EXPECT_DOUBLE_EQ(c->x, W / 2);
  EXPECT_DOUBLE_EQ(c->y, H / 2);
  EXPECT_EQ(c->depth, -10);
  EXPECT_EQ(c->c_switchrainbow, 0);
  EXPECT_EQ(c->count_created, 0);
  EXPECT_EQ(c->shadscore, 0);
  EXPECT_EQ(c->alphascore, 0);
  // This timer builds the menu. Counting down from 30 it fires on frame 30, which is why the tests
  // run 29, 30 or 31 frames to stand before, on or just after the build.
  EXPECT_EQ(c->timer(0), 30);
  EXPECT_TRUE(h.audio.group_loaded(kGroupMusic));
  EXPECT_TRUE(h.audio.group_loaded(kGroupEffects));
  EXPECT_LT(h.system.cursor, 0);
  EXPECT_FALSE(h.system.double_tap_right_click);
  // The menu room's fade from black was made first, then the controller.
  EXPECT_EQ(h.count(Kind::fade), 1);

  // Advertising start-up and the parallax, each at (0, 0).
  std::map<Kind, Made> made;
  // The map keeps the last object made of each kind. The count checks come before made[k] is used,
  // since operator[] would add an empty entry for a kind that was never made and the zero
  // positions could then pass.
  for (const Made& m : made_log()) made[m.kind] = m;
  ASSERT_EQ(made.count(Kind::ads_init), 1u);
  ASSERT_EQ(made.count(Kind::parallax), 1u);
  EXPECT_EQ(made[Kind::ads_init].depth, 0);
  EXPECT_EQ(made[Kind::parallax].depth, 10);
  for (Kind k : {Kind::ads_init, Kind::parallax}) {
    EXPECT_EQ(made[k].x, 0);
    EXPECT_EQ(made[k].y, 0);
  }
}

// ---- timer 0: the menu ------------------------------------------------------------

TEST_F(ControllerTest, Timer0BuildsTheMenuOnFrame30InOrder) {
  // One frame short of the build. The video object and the two flags set below give the timer
  // something to clear on frame 30; left at their start values they would prove nothing.
  h.run(29);
  EXPECT_EQ(h.count(Kind::button_start), 0);
  EXPECT_FALSE(h.audio.is_playing(bgm_menu));
  h.w().create_kind(id(Kind::videoad), 0, 0, 0);
  s().gameover = 1;
  s().reward_ad = 1;
  h.tick();

  struct Expect {
    Kind kind;
    double depth;
  };
  const Expect order[] = {
      {Kind::button_start, 1},        {Kind::shader, -1000},
      {Kind::glitterspawner, 10},     {Kind::title, 1},
      {Kind::grid_r, 1},              {Kind::grid_l, 1},
      {Kind::player, -1},             {Kind::button_music_small, 1},
      {Kind::button_sound_small, 1},  {Kind::button_vibration_small, 1},
      {Kind::button_currency, 1},     {Kind::button_rate_small, 1},
      {Kind::button_colourblind_small, 1},
  };
  std::vector<Made> built;
  for (const Made& m : made_log())
    if (m.frame == 30) built.push_back(m);
  // The table has 13 entries, so at least 14 objects must have been made on this frame. The one
  // more is the camera, whose place in the order is left open and which is counted separately
  // below.
  ASSERT_GE(built.size(), std::size(order) + 1);
  for (std::size_t i = 0; i < std::size(order); ++i) {
    EXPECT_EQ(built[i].kind, order[i].kind) << i;
    EXPECT_EQ(built[i].depth, order[i].depth) << kind_name(id(order[i].kind));
    EXPECT_DOUBLE_EQ(built[i].x, W / 2);
    EXPECT_DOUBLE_EQ(built[i].y, H / 2);
  }
  EXPECT_EQ(made_on(30, Kind::camera), 1);
  EXPECT_EQ(probe<Kind::button_start>(h.w())->move, 1);
  EXPECT_EQ(s().gameover, 0);
  EXPECT_EQ(s().reward_ad, 0);
  EXPECT_EQ(h.count(Kind::videoad), 0);
}

TEST_F(ControllerTest, Timer0StartsTheMenuTrackSilentAndRampsItUp) {
  h.run(30);
  const auto tracks = h.audio.playing(bgm_menu);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_TRUE(tracks[0]->loop);
  EXPECT_EQ(tracks[0]->priority, 0);
  EXPECT_EQ(s().menumusic, tracks[0]->id);
  // Gain 0 at once, then a 3000 ms ramp to 1: one frame in, it is just above 0.
  EXPECT_EQ(tracks[0]->gain.target, 1);
  EXPECT_EQ(tracks[0]->gain.from, 0);
  EXPECT_EQ(tracks[0]->gain.duration_ms, 3000);
  // One frame is 1000 / 60 = 16.67 ms of the 3000 ms ramp, so the gain is about 0.0056. The 180
  // frames run next are 3000 ms by themselves, so the ramp has certainly ended after them.
  EXPECT_NEAR(h.audio.gain(s().menumusic), 1000.0 / 60 / 3000, 1e-9);
  h.run(180);
  EXPECT_DOUBLE_EQ(h.audio.gain(s().menumusic), 1);
}

TEST_F(ControllerTest, ALaterBuildKeepsExistingObjectsAndTheRunningMenuTrack) {
  to_menu();
  auto* start = probe<Kind::button_start>(h.w());
  // The build sets move to 1, so another value is put here first. Finding 1 again afterwards, on
  // the same object, shows that the pop-in was restarted and the button not replaced.
  start->move = 2;
  probe<Kind::button_music_small>(h.w())->destroy();
  const std::size_t before = made_log().size();
  // A timer set to 1 fires on the next frame, which repeats the build without waiting another 30
  // frames.
  ctl().set_timer(0, 1);
  h.tick();
  // Only the missing toggle is made again; the play button's pop-in restarts.
  ASSERT_EQ(made_log().size(), before + 1);
  EXPECT_EQ(made_log().back().kind, Kind::button_music_small);
  EXPECT_EQ(probe<Kind::button_start>(h.w()), start);
  EXPECT_EQ(start->move, 1);
  EXPECT_EQ(h.audio.plays_of(bgm_menu), 1);
}

// ---- the rainbow -----------------------------------------------------------------

TEST_F(ControllerTest, RainbowCounterRunsOneTo256AndColoursByHue) {
  struct Case {
    int frame;
    double counter;
    Colour colour;
  };
  // The hue circle is 255 steps long: 85 is 255 / 3, green, and 170 is twice that, blue. Step 1 is
  // 1/255 of the circle, or 6/255 of the sixth between red and yellow, which gives a green part of
  // 6. After 256 the counter goes back to 1; 0 is just its value before the first frame.
  const Case cases[] = {
      {1, 1, rgb(255, 6, 0)},  // just past red, towards yellow
      {85, 85, c_green},       // a third of the way round
      {170, 170, c_blue},
      {256, 256, c_red},  // one step past the end shows as red
      {257, 1, rgb(255, 6, 0)},
      {512, 256, c_red},
      {513, 1, rgb(255, 6, 0)},
  };
  EXPECT_EQ(s().colour, c_black);
  int frame = 0;
  for (const Case& c : cases) {
    // The game runs on from case to case, so this advances by the difference, for example 170 - 85
    // = 85 frames. The cases must therefore stay in rising order of frame.
    h.run(c.frame - frame);
    frame = c.frame;
    EXPECT_EQ(ctl().c_switchrainbow, c.counter) << "frame " << c.frame;
    EXPECT_EQ(s().colour, c.colour) << "frame " << c.frame;
  }
}

// ---- focus and suspension --------------------------------------------------------

enum class Away { focus, suspension };

// Each test of this class runs twice, once losing focus and once suspended, because the controller
// has to treat both ways of being away alike.
class ControllerFocus : public ControllerTest, public ::testing::WithParamInterface<Away> {
 protected:
  void leave() {
    if (GetParam() == Away::focus) h.in().set_focus(false);
    else h.in().set_suspended(true);
  }
  // Restores both inputs whatever the parameter is; the one that was not changed by leave() is
  // simply set to the value it already has.
  void come_back() {
    h.in().set_focus(true);
    h.in().set_suspended(false);
  }
};

TEST_P(ControllerFocus, MenuFreezesAndThawsOnTheFirstFrameBack) {
  to_menu();
  auto* title = probe<Kind::title>(h.w());
  leave();
  h.tick();
  EXPECT_EQ(s().pause, 1);
  // Read after the first frame away, when the freeze is already in force, so the 20 frames that
  // follow must not add a single step.
  const int steps = title->steps;
  h.run(20);
  EXPECT_TRUE(title->frozen());
  EXPECT_EQ(title->steps, steps);
  EXPECT_EQ(s().play, 0);

  come_back();
  h.tick();
  EXPECT_EQ(s().pause, 0);
  h.tick();
  EXPECT_FALSE(title->frozen());
  // Two frames have run since the return and the title has made one step in all: one of the two
  // goes to clearing the pause.
  EXPECT_EQ(title->steps, steps + 1);
}

TEST_P(ControllerFocus, PlayPausesAndStaysPausedWhenFocusReturns) {
  to_menu();
  // Past frame 90, so the spawner exists and there is something of the game to freeze.
  play_for(100);
  auto* spawner = probe<Kind::spawner>(h.w());
  ASSERT_NE(spawner, nullptr);
  leave();
  h.tick();
  EXPECT_EQ(s().pause, 1);
  come_back();
  // Out of play the pause lifts itself within one frame of the return, so 30 frames are ample to
  // show that in play it does not.
  h.run(30);
  EXPECT_EQ(s().pause, 1);
  EXPECT_EQ(s().play, 1);
  EXPECT_TRUE(spawner->frozen());
}

TEST_P(ControllerFocus, NothingPausesDuringAGameOver) {
  to_menu();
  play_for(100);
  s().gameover = 1;
  leave();
  h.run(10);
  EXPECT_EQ(s().pause, 0);
  // The tally was made during the ten frames away, by the controller's step, so this also shows
  // that a game over goes on while the player is gone.
  auto* tally = probe<Kind::count>(h.w());
  ASSERT_NE(tally, nullptr);
  EXPECT_FALSE(tally->frozen());
}

INSTANTIATE_TEST_SUITE_P(Away, ControllerFocus,
                         ::testing::Values(Away::focus, Away::suspension),
                         [](const auto& info) {
                           return std::string(info.param == Away::focus ? "FocusLost" : "Suspended");
                         });

// ---- Esc and Back ---------------------------------------------------------------------

struct KeyCase {
  const char* name;
  int code;
  double banner_delay;  // timer 5 after the key
};

// Runs each test for Esc and for Back. The two keys differ in the delay they give timer 5: 10
// frames after Esc, 60 after Back.
class ControllerKey : public ControllerTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  int code() const { return GetParam().code; }
};

TEST_P(ControllerKey, TwiceAfterFrame180PausesThenLeavesTheGame) {
  to_menu();
  // Timer 4 fires on frame 90 and sets timer 6 to another 90, so leaving becomes possible on frame
  // 180 and this stops on the last frame before it.
  play_for(179);
  EXPECT_EQ(s().bckspc_allow, 0);
  h.tick();  // frame 180 of the game: timer 6
  EXPECT_EQ(s().bckspc_allow, 1);
  std::vector<Ticker<Kind::enemy>*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(&h.w().create<Ticker<Kind::enemy>>(W / 2, 300.0 * i, 0));

  h.in().key_down(code());
  h.tick();
  EXPECT_EQ(s().pause, 0) << "pressing does nothing; the release counts";
  h.in().key_up(code());
  h.tick();
  EXPECT_EQ(s().play, 1);
  EXPECT_EQ(s().pause, 1);
  EXPECT_EQ(ctl().timer(5), GetParam().banner_delay);
  for (auto* b : blocks) EXPECT_TRUE(b->frozen());

  ctl().count_created = 1;
  // Remembers the length of the audio log, so that the count of menu track restores below covers
  // just what the second key caused.
  const std::size_t log = h.audio.calls.size();
  h.key(code());
  EXPECT_EQ(s().play, 0);
  EXPECT_EQ(s().pause, 0);
  EXPECT_EQ(h.count(Kind::enemy), 0);
  EXPECT_EQ(ctl().count_created, 0);
  EXPECT_EQ(ctl().timer(5), GetParam().banner_delay);
  EXPECT_EQ(ctl().timer(7), 1);
  EXPECT_EQ(ctl().timer(0), 1);
  // The step of the same frame removes the shoot buttons and the spawner.
  for (Kind k : {Kind::spawner, Kind::button_shoot_1, Kind::button_shoot_2, Kind::button_shoot_3})
    EXPECT_EQ(h.count(k), 0) << kind_name(id(k));
  // The music goes back to the menu track.
  EXPECT_GE(h.menu_track_restores(log), 1);
  EXPECT_EQ(h.audio.find(s().menumusic)->gain.target, s().master_volume);
  // Leaving is a crossfade: the game track is sent to 0 while the menu track goes up to the master
  // volume.
  EXPECT_EQ(h.audio.find(s().newmusic)->gain.target, 0);

  // Timers 7 and 0 fire on the next frame.
  probe<Kind::button_start>(h.w())->move = 0;
  // Timer 0 clears reward_ad and sets move back to 1, so both are spoiled first. It is timer 7
  // that takes back the right to leave; timer 0 alone does not touch bckspc_allow.
  s().reward_ad = 1;
  h.tick();
  EXPECT_EQ(s().bckspc_allow, 0);
  EXPECT_EQ(s().reward_ad, 0);
  EXPECT_EQ(probe<Kind::button_start>(h.w())->move, 1);
}

TEST_P(ControllerKey, TwiceWithinTheFirst180FramesStaysPaused) {
  for (int lead : {10, 100}) {  // in the lead-in, and after the play objects came
    SCOPED_TRACE(lead);
    ProbedGame g;
    g.start();
    g.run(31);
    press_play(g.g());
    g.run(lead);
    // key() takes two frames, one for the press and one for the release, so with a lead of 100 the
    // second key ends on frame 104, still far from 180, and bckspc_allow is 0 both times.
    g.key(code());
    EXPECT_EQ(g.s().pause, 1);
    const std::size_t log = g.audio.calls.size();
    const int stores = g.storage.stores;
    g.key(code());
    EXPECT_EQ(g.s().play, 1);
    EXPECT_EQ(g.s().pause, 1);
    // music_stop still runs, and the settings are still saved.
    EXPECT_EQ(g.menu_track_restores(log), 1);
    EXPECT_EQ(g.storage.stores, stores + 1);
  }
}

TEST_P(ControllerKey, InTheMenuFadesToBlackAndQuitsOnTheFade16thFrame) {
  to_menu();
  // key() ends with the frame of the release, in which the fade is made and which counts as its
  // first. The 14 frames run below therefore make 15, and the single frame after them is the 16th.
  h.key(code());
  ASSERT_EQ(h.count(Kind::fade_reverse_end), 1);
  const auto* fade = h.w().first<FadeReverseEnd>();
  EXPECT_DOUBLE_EQ(fade->x, ctl().x);
  EXPECT_DOUBLE_EQ(fade->y, ctl().y);
  h.run(14);  // 15 frames of the fade
  EXPECT_FALSE(h.system.quit_called);
  EXPECT_FALSE(h.w().quit_requested());
  h.tick();
  EXPECT_TRUE(h.w().quit_requested());
  EXPECT_TRUE(h.system.quit_called);
}

TEST_P(ControllerKey, EveryReleaseSavesTheSettings) {
  struct Phase {
    const char* name;
    double play, pause, gameover, bckspc_allow;
  };
  const Phase phases[] = {
      {"menu", 0, 0, 0, 0},           {"playing", 1, 0, 0, 0},
      {"paused", 1, 1, 0, 0},         {"paused, may leave", 1, 1, 0, 1},
      {"game over", 1, 0, 1, 1},      {"return", 0, 0, 1, 0},
  };
  // A new game for each phase starts with no stores, so exactly one store means that a press and
  // release together save once, whichever branch the key takes.
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    ProbedGame g;
    g.start();
    g.run(31);
    g.s().play = p.play;
    g.s().pause = p.pause;
    g.s().gameover = p.gameover;
    g.s().bckspc_allow = p.bckspc_allow;
    g.s().gamescore = 230;
    // The best score is lower than the running 230, so finding 230 in the file as well shows that
    // it is raised before the settings are written, not after.
    g.s().highscore = 100;
    g.s().glintras = 3;
    g.in().key_down(code());
    g.tick();
    g.in().key_up(code());
    g.tick();
    EXPECT_EQ(g.storage.stores, 1);
    // file_value gives null for a key that is not in the file, so this must stop the test before
    // the pointer is followed.
    ASSERT_NE(g.file_value("gamescore"), nullptr);
    EXPECT_EQ(*g.file_value("gamescore"), "230");
    EXPECT_EQ(*g.file_value("glintras"), "3");
    // A running score past the best raises it at once.
    EXPECT_EQ(g.s().highscore, 230);
    EXPECT_EQ(*g.file_value("highscore"), "230");
  }
}

TEST_P(ControllerKey, DuringAGameOverThePauseLastsNoMoreThanItsFrame) {
  to_menu();
  play_for(100);
  s().gameover = 1;
  h.tick();
  auto* tally = probe<Kind::count>(h.w());
  ASSERT_NE(tally, nullptr);
  const int steps = tally->steps;
  h.key(code());
  EXPECT_EQ(s().pause, 0);
  EXPECT_EQ(s().play, 1);
  // key() runs two frames. The tally steps in the frame of the press and stands still in the frame
  // of the release, hence one step more and not two.
  EXPECT_EQ(tally->steps, steps + 1) << "frozen for the frame of the release only";
  h.tick();
  EXPECT_FALSE(tally->frozen());
  EXPECT_EQ(tally->steps, steps + 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, ControllerKey,
                         ::testing::Values(KeyCase{"Esc", key::escape, 10},
                                           KeyCase{"Back", key::back, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- a game after a game over ---------------------------------------------------------

TEST_F(ControllerTest, LeaveAllowedFromTheLastGameLeavesTheLeadInWhoseTimer4ThenStartsNothing) {
  to_menu();
  play_for(180);
  ASSERT_EQ(s().bckspc_allow, 1);
  // The game is lost and continued at the tally.
  s().lives = 0;
  setgameover(h.g());
  h.tick();
  ASSERT_EQ(h.count(Kind::count), 1);
  // Does by hand what continuing at the tally amounts to: out of play, with the menu build due in
  // 0.75 * 60 = 45 frames, the number run below.
  s().play = 0;
  ctl().set_timer(0, 0.75 * room_speed);
  probe<Kind::count>(h.w())->destroy();
  h.run(45);
  EXPECT_EQ(s().gameover, 0);
  // The menu build clears gameover but leaves bckspc_allow at 1. Timer 7 would clear it, and that
  // timer is set when a game is left by key, not when it is lost.
  EXPECT_EQ(s().bckspc_allow, 1);
  h.run(300);  // the lost game's music has faded back to the menu track

  // Second game: Esc twice in the lead-in leaves at once.
  h.w().create_kind(id(Kind::button_buy), 0, 0, 0);
  // Marks for the check at frame 90. A timer 4 that started a game would set the score to 0 and
  // the lives to 3 and remove the store button made above.
  s().gamescore = 120;
  s().lives = -2;
  press_play(h.g());
  // With the two keys of two frames each this comes to 5 + 2 + 2 = 9 frames since the start
  // button, so the 80 frames below end on frame 89.
  h.run(5);
  h.key(key::escape);
  h.key(key::escape);
  EXPECT_EQ(s().play, 0);
  EXPECT_EQ(s().pause, 0);

  const int sirens = h.audio.plays_of(snd_siren);
  const int tracks = h.audio.plays_of(bgm_game90);
  // Counts taken before timer 4 is due. For the pause button the number made is compared, which
  // would also show one that was made and removed again.
  const int pause_buttons = made_count(Kind::button_pause_small);
  h.run(80);  // frame 89 since the start button
  const double menu_target = h.audio.find(s().menumusic)->gain.target;
  h.tick();  // frame 90: the left game's timer 4, in the menu
  EXPECT_EQ(ctl().timer(4), 0) << "it has fired";
  // It finds no game to start.
  EXPECT_EQ(h.audio.plays_of(snd_siren), sirens);
  EXPECT_EQ(h.audio.plays_of(bgm_game90), tracks);
  EXPECT_EQ(h.audio.find(s().menumusic)->gain.target, menu_target) << "the menu track stays up";
  EXPECT_EQ(made_count(Kind::button_pause_small), pause_buttons) << "no pause button is made";
  EXPECT_EQ(s().gamescore, 120);
  EXPECT_EQ(s().lives, -2);
  EXPECT_EQ(h.count(Kind::button_buy), 1) << "the store stays";
  for (Kind k : {Kind::spawner, Kind::button_shoot_1}) EXPECT_EQ(h.count(k), 0) << kind_name(id(k));
  // Timer 4 would have set this to 90 and so allowed leaving a game that is not running.
  EXPECT_EQ(ctl().timer(6), 0);
  EXPECT_EQ(s().play, 0);
}

// ---- pause ------------------------------------------------------------------------------

TEST_F(ControllerTest, PauseFreezesEveryKindOutsideTheKeepActiveList) {
  // The pause button is among them because a tap on it is what ends the pause. The other ten also
  // keep stepping, moving, drawing and running their timers.
  const std::vector<Kind> keep = {
      Kind::button_pause_small, Kind::parallax,       Kind::grid_r,  Kind::grid_l,
      Kind::shader,             Kind::ads_init,       Kind::ads_banner, Kind::glitterspawner,
      Kind::glitter,            Kind::glitter1,       Kind::glitter2,
  };
  // Each Ticker<Kind> is a type of its own, so the table keeps pointers to the counters inside the
  // objects and can read them all in one loop. The objects must outlive the table.
  struct Watched {
    Kind kind;
    Instance* inst;
    const int* steps;
    const int* fires;
  };
  std::vector<Watched> all;
  // One of every kind but the controller and the video object, which the
  // menu build on frame 30 removes.
#define CL_X(name, ...)                                                        \
  if constexpr (Kind::name != Kind::controllers && Kind::name != Kind::videoad) { \
    auto& t = h.w().create<Ticker<Kind::name>>(100, 200, 5);                \
    t.set_timer(0, 20);                                                     \
    t.speed = 1;                                                            \
    all.push_back({Kind::name, &t, &t.steps, &t.timer_fires});              \
  }
  CL_KIND_TABLE(CL_X)
#undef CL_X
  auto kept = [&](Kind k) { return std::find(keep.begin(), keep.end(), k) != keep.end(); };

  s().play = 1;  // a game, so the focus rule leaves the pause alone
  // Five frames before the pause: each timer is down from 20 to 15 and each x, at speed 1, has
  // gone from 100 to 105.
  h.run(5);
  for (const Watched& t : all) ASSERT_EQ(*t.steps, 5) << kind_name(id(t.kind));

  s().pause = 1;
  h.run(30);
  // Each probe that draws adds one spr_debris sprite, and one probe of each kind exists, so the
  // number drawn in the last frame must equal the length of the keep-active list: a frozen object
  // is not drawn.
  int drawn = 0;
  for (const DrawCommand& c : h.g().draw.commands())
    drawn += c.kind == DrawKind::sprite && c.sprite == spr_debris;
  EXPECT_EQ(drawn, int(keep.size()));
  for (const Watched& t : all) {
    SCOPED_TRACE(kind_name(id(t.kind)));
    if (kept(t.kind)) {
      EXPECT_FALSE(t.inst->frozen());
      // The five frames before the pause and the 30 during it. The timer of 20 ran out on the way
      // and fired once, and x is 100 + 35.
      EXPECT_EQ(*t.steps, 35);
      EXPECT_EQ(*t.fires, 1);
      EXPECT_DOUBLE_EQ(t.inst->x, 135);
    } else {
      EXPECT_TRUE(t.inst->frozen());
      EXPECT_EQ(*t.steps, 5);
      EXPECT_EQ(*t.fires, 0);
      // Its timers ran in the timer phase of the frame the pause came in,
      // before the controller's step froze it; then they stood still.
      EXPECT_EQ(t.inst->timer(0), 14);
      EXPECT_DOUBLE_EQ(t.inst->x, 105);
    }
  }

  // Unfrozen, each carries on exactly where it stood.
  s().pause = 0;
  h.tick();
  for (const Watched& t : all) {
    if (kept(t.kind)) continue;
    SCOPED_TRACE(kind_name(id(t.kind)));
    EXPECT_FALSE(t.inst->frozen());
    EXPECT_EQ(*t.steps, 6);
    EXPECT_DOUBLE_EQ(t.inst->x, 106);
    // Still 14: timers run before the controller's step lifts the freeze, so in this frame the
    // object steps and moves but its timer does not count.
    EXPECT_EQ(t.inst->timer(0), 14);
  }
  // Thirteen frames take the timer from 14 to 1, so nothing may fire yet; the single frame after
  // them is the one that fires.
  h.run(13);
  for (const Watched& t : all) {
    if (!kept(t.kind)) {
      EXPECT_EQ(*t.fires, 0) << kind_name(id(t.kind));
    }
  }
  h.tick();
  for (const Watched& t : all) {
    if (!kept(t.kind)) {
      EXPECT_EQ(*t.fires, 1) << kind_name(id(t.kind));
    }
  }
}

TEST_F(ControllerTest, PauseInTheLeadInLetsTimer4FireAndFreezesWhatItMakes) {
  to_menu();
  play_for(10);
  h.key(key::escape);
  ASSERT_EQ(s().pause, 1);
  // 10 frames, 2 for the key and these 77 make 89. The controller's own timers go on counting
  // through a pause, so timer 4 is still due on frame 90.
  h.run(77);  // frame 89 of the game
  EXPECT_EQ(h.count(Kind::spawner), 0);
  h.tick();
  auto* spawner = probe<Kind::spawner>(h.w());
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(s().lives, 3);
  // Made in the timer phase, frozen by the controller's step of the same frame.
  EXPECT_TRUE(spawner->frozen());
  EXPECT_EQ(spawner->steps, 0);
  h.run(10);
  EXPECT_TRUE(spawner->frozen());
  EXPECT_EQ(spawner->steps, 0);
  EXPECT_FALSE(probe<Kind::button_pause_small>(h.w())->frozen());
}

// ---- starting a game --------------------------------------------------------------------

TEST_F(ControllerTest, PressPlayStartsTheLeadIn) {
  to_menu();
  // Set so that the check below can show press_play clearing a pause left over from the menu.
  s().pause = 1;
  press_play(h.g());
  EXPECT_EQ(s().play, 1);
  EXPECT_EQ(s().pause, 0);
  EXPECT_EQ(ctl().timer(4), 90);
}

// The parameter is the music volume. At 0 the game must start in the same way but without starting
// a game track.
class ControllerTimer4 : public ControllerTest, public ::testing::WithParamInterface<double> {};

TEST_P(ControllerTimer4, MakesThePlayObjectsAndResetsTheScore) {
  const double music = GetParam();
  s().music_volume = music;
  to_menu();
  for (Kind k : {Kind::button_buy, Kind::button_close, Kind::button_arrow_left,
                 Kind::button_arrow_right})
    h.w().create_kind(id(k), 0, 0, 0);
  // None of these is what a new game starts with, so the 0, 3 and 0 found after frame 90 come from
  // timer 4. The score must also stay 70 through the lead-in, up to frame 89.
  s().gamescore = 70;
  s().lives = 0;
  ctl().count_created = 1;
  const int sirens = h.audio.plays_of(snd_siren);
  play_for(89);
  EXPECT_EQ(h.count(Kind::spawner), 0);
  EXPECT_EQ(s().gamescore, 70);
  h.tick();
  const std::uint64_t f = h.g().frames();

  struct Expect {
    Kind kind;
    double depth;
  };
  const Expect made[] = {{Kind::button_pause_small, 1}, {Kind::spawner, -1},
                         {Kind::button_shoot_1, -1},    {Kind::button_shoot_2, -1},
                         {Kind::button_shoot_3, -1}};
  std::vector<Made> now;
  for (const Made& m : made_log())
    if (m.frame == f) now.push_back(m);
  // grid_l and grid_r exist from the menu and are not made twice.
  ASSERT_EQ(now.size(), std::size(made));
  // The sizes were compared for equality, so these five are everything made on that frame, and the
  // index gives the order of creation too.
  for (std::size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].kind, made[i].kind);
    EXPECT_EQ(now[i].depth, made[i].depth);
    EXPECT_DOUBLE_EQ(now[i].x, ctl().x);
    EXPECT_DOUBLE_EQ(now[i].y, ctl().y);
  }
  EXPECT_EQ(h.count(Kind::grid_l), 1);
  EXPECT_EQ(h.count(Kind::grid_r), 1);
  EXPECT_EQ(ctl().count_created, 0);
  // Set on frame 90, so it fires on frame 180 and allows the player to leave from then on.
  EXPECT_EQ(ctl().timer(6), 90);
  for (Kind k : {Kind::button_buy, Kind::button_close, Kind::button_arrow_left,
                 Kind::button_arrow_right})
    EXPECT_EQ(h.count(k), 0) << kind_name(id(k));
  EXPECT_EQ(h.audio.plays_of(snd_siren), sirens + 1);
  EXPECT_EQ(s().gamescore, 0);
  EXPECT_EQ(s().lives, 3);
  if (music > 0) {
    ASSERT_EQ(h.audio.playing(bgm_game90).size(), 1u);
    EXPECT_EQ(s().newmusic, h.audio.playing(bgm_game90)[0]->id);
    EXPECT_EQ(h.audio.find(s().menumusic)->gain.target, 0);
  } else {
    EXPECT_EQ(h.audio.plays_of(bgm_game90), 0);
    EXPECT_EQ(s().newmusic, kNoPlayback);
  }
}

INSTANTIATE_TEST_SUITE_P(Music, ControllerTimer4, ::testing::Values(1.0, 0.0),
                         [](const auto& info) {
                           return info.param > 0 ? std::string("MusicOn") : std::string("MusicOff");
                         });

TEST_F(ControllerTest, OutOfPlayTheStepRemovesShootButtonsAndSpawner) {
  struct Case {
    const char* name;
    double play, gameover;
    bool spawner_stays, shoot_stays;
  };
  // The spawner needs a running game, so a game over removes it at once, while the shoot buttons
  // depend on play alone and stay through the game over.
  const Case cases[] = {
      {"menu", 0, 0, false, false},
      {"playing", 1, 0, true, true},
      {"game over", 1, 1, false, true},
  };
  to_menu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Kind k : {Kind::spawner, Kind::button_shoot_1, Kind::button_shoot_2, Kind::button_shoot_3})
      h.g().create_if_missing(k, 0, 0, -1);
    s().play = c.play;
    s().gameover = c.gameover;
    ctl().count_created = 1;  // no tally
    h.tick();
    EXPECT_EQ(h.count(Kind::spawner), c.spawner_stays ? 1 : 0);
    for (Kind k : {Kind::button_shoot_1, Kind::button_shoot_2, Kind::button_shoot_3})
      EXPECT_EQ(h.count(k), c.shoot_stays ? 1 : 0);
  }
}

// ---- small menu buttons during play ----------------------------------------------------

TEST_F(ControllerTest, DestroybuttonsRemovesOnlyFadedSmallButtonsDuringPlay) {
  // These seven are removed by destroybuttons when play is 1 and their alpha is 0. The other four
  // keep existing even then, so the start button and title have to be removed elsewhere if at all.
  const Kind small[] = {Kind::button_rate_small,  Kind::button_vibration_small,
                        Kind::button_music_small, Kind::button_sound_small,
                        Kind::button_currency,    Kind::button_colourblind_small,
                        Kind::button_quit_small};
  const Kind others[] = {Kind::button_start, Kind::title,
                         Kind::button_pause_small, Kind::button_buy};
  struct Case {
    double play, alpha;
    bool small_go;
  };
  // Play has to equal 1 as well, so 0.5 leaves the buttons alone even though it is not 0.
  const Case cases[] = {
      {1, 0, true},      {1, 0.000004, true},  // 0 within the tolerance
      {1, 0.01, false},  {1, 1, false},
      {0, 0, false},     {0.5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "play " << c.play << " alpha " << c.alpha);
    ProbedGame g;
    g.start();
    std::vector<Instance*> made_small, made_other;
    for (Kind k : small) made_small.push_back(g.w().create_kind(id(k), 0, 0, 1));
    for (Kind k : others) made_other.push_back(g.w().create_kind(id(k), 0, 0, 1));
    for (Instance* i : made_small) i->alpha = c.alpha;
    for (Instance* i : made_other) i->alpha = c.alpha;
    g.s().play = c.play;
    // Called directly, without running a frame, so that only this routine can have marked the
    // objects and the pointers collected above can still be read.
    destroybuttons(g.g());
    for (Instance* i : made_small) EXPECT_EQ(i->destroyed(), c.small_go) << kind_name(i->kind());
    for (Instance* i : made_other) EXPECT_FALSE(i->destroyed()) << kind_name(i->kind());
  }
}

TEST_F(ControllerTest, SmallButtonsGoOnceFadedAfterTheStartButton) {
  to_menu();
  auto* music = probe<Kind::button_music_small>(h.w());
  // Small but outside the tolerance, so the button has to survive the first frame of play. It goes
  // on the next one, when alpha is exactly 0, which shows that the check is repeated while the
  // game runs.
  music->alpha = 0.02;
  play_for(1);
  EXPECT_EQ(h.count(Kind::button_music_small), 1);
  music->alpha = 0;
  h.tick();
  EXPECT_EQ(h.count(Kind::button_music_small), 0);
}

// ---- game over ---------------------------------------------------------------------------

TEST(ControllerSetgameover, OnlyALostGameIsOver) {
  struct Case {
    double play, lives;
    double gameover;
  };
  // Lives of 0.000001 count as 0 within the tolerance for reals. Out of play even -3 lives do not
  // end anything.
  const Case cases[] = {
      {1, 0, 1}, {1, -1, 1}, {1, 0.000001, 1}, {1, 1, 0}, {0, 0, 0}, {0, -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "play " << c.play << " lives " << c.lives);
    ProbedGame g;
    g.start();
    g.s().play = c.play;
    g.s().lives = c.lives;
    g.s().adcount = 2;
    setgameover(g.g());
    EXPECT_EQ(g.s().gameover, c.gameover);
    // gameover is 0 or 1 here, so it doubles as the expected increase. Starting from 2 tells
    // adding 1 apart from setting the count to 1.
    EXPECT_EQ(g.s().adcount, 2 + c.gameover);
  }
}

TEST_F(ControllerTest, FurtherMissesDuringTheFadeCountAgain) {
  to_menu();
  play_for(100);
  s().lives = 0;
  setgameover(h.g());
  h.run(5);
  s().lives = -1;
  setgameover(h.g());
  s().lives = -2;
  setgameover(h.g());
  EXPECT_EQ(s().gameover, 1);
  // The routine does not check whether the game is already over: each of the three calls, at 0, -1
  // and -2 lives, adds 1 to a count that began at 0.
  EXPECT_EQ(s().adcount, 3);
}

TEST_F(ControllerTest, GameoverRoutineFadesAndSlowsTheCaller) {
  struct Case {
    double vspd;
  };
  const Case cases[] = {{10}, {0.5}, {0}, {-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vspd);
    // A new block for each case, because the one before has been destroyed by the end of its fade.
    auto& block = h.w().create<Ticker<Kind::enemy>>(W / 2, 100, 0);
    double vspd = c.vspd;
    s().gameover = 0;
    gameover(block, vspd);
    EXPECT_EQ(block.alpha, 1) << "nothing happens before the game is over";
    EXPECT_EQ(vspd, c.vspd);

    s().gameover = 1;
    // An upward speed is taken as 0 before the slowing, so a block at -3 stops at once. One at 10
    // goes to 9.8, then 9.604, and so on.
    double expect_v = c.vspd > 0 ? c.vspd : 0;
    for (int frame = 1; frame <= 40; ++frame) {
      gameover(block, vspd);
      expect_v *= 0.98;
      ASSERT_FALSE(block.destroyed()) << "frame " << frame;
      EXPECT_NEAR(block.alpha, 1 - 0.025 * frame, 1e-9);
      EXPECT_NEAR(vspd, expect_v, 1e-9);
      EXPECT_GE(vspd, 0);
    }
    // After 40 calls alpha is 1 - 40 * 0.025 = 0 but the block is still there: it takes one more
    // call, which finds alpha used up, to destroy it.
    gameover(block, vspd);
    EXPECT_TRUE(block.destroyed()) << "gone on the 41st frame";
  }
}

TEST_F(ControllerTest, TheTallyIsMadeOncePerGameOver) {
  to_menu();
  play_for(100);
  s().lives = 0;
  setgameover(h.g());
  h.tick();
  ASSERT_EQ(h.count(Kind::count), 1);
  const Made& m = made_log().back();
  EXPECT_EQ(m.kind, Kind::count);
  EXPECT_EQ(m.depth, 0);
  EXPECT_DOUBLE_EQ(m.x, ctl().x);
  EXPECT_DOUBLE_EQ(m.y, ctl().y);
  EXPECT_EQ(ctl().count_created, 1);
  EXPECT_EQ(h.count(Kind::spawner), 0);

  // Gone (the player continued): no second tally while gameover stays 1.
  probe<Kind::count>(h.w())->destroy();
  h.run(45);
  EXPECT_EQ(h.count(Kind::count), 0);

  // A tally that still exists is not doubled either.
  h.w().create_kind(id(Kind::count), 0, 0, 0);
  // There are two guards against a second tally: the flag, tested just above with the tally gone,
  // and the tally's own existence, tested here with the flag cleared.
  ctl().count_created = 0;
  h.tick();
  EXPECT_EQ(h.count(Kind::count), 1);
  probe<Kind::count>(h.w())->destroy();

  // The next game's timer 4 clears the flag, and its game over gets its own tally.
  s().gameover = 0;
  // Put back to 1 so that the 0 found after play_for(90) can come only from timer 4. Without that
  // reset the second game over would get no tally.
  ctl().count_created = 1;
  play_for(90);
  EXPECT_EQ(ctl().count_created, 0);
  h.run(5);
  EXPECT_EQ(h.count(Kind::count), 0);
  s().lives = 0;
  setgameover(h.g());
  h.tick();
  EXPECT_EQ(h.count(Kind::count), 1);
}

// ---- advertising objects -------------------------------------------------------------------

TEST(ControllerAds, AdvertisingObjectsOnlyWithAdsOn) {
  for (double ads : {1.0, 0.0}) {
    SCOPED_TRACE(ads);
    ProbedGame h;
    h.set_file("ads", format_real(ads));
    h.start();
    h.run(31);
    // The expected number of each advertising object: with ads off, neither the start-up object,
    // the interstitial nor the banner may appear, whatever asks for it.
    const int on = ads == 1 ? 1 : 0;
    EXPECT_EQ(h.count(Kind::ads_init), on);
    // The start-up object is made again when it is gone.
    h.w().destroy_all(id(Kind::ads_init));
    h.tick();
    EXPECT_EQ(h.count(Kind::ads_init), on);
    // An interstitial once one is due, at the centre of the room.
    h.s().ad = 1;
    h.tick();
    ASSERT_EQ(h.count(Kind::ads_interst), on);
    if (on) {
      EXPECT_DOUBLE_EQ(h.w().first(id(Kind::ads_interst))->x, W / 2);
      EXPECT_DOUBLE_EQ(h.w().first(id(Kind::ads_interst))->y, H / 2);
    }
    // The banner timer makes the banner in the menu room.
    h.controller()->set_timer(5, 1);
    h.tick();
    EXPECT_EQ(h.count(Kind::ads_banner), on);
  }
}

}  // namespace
}  // namespace cl::test
