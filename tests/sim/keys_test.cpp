// The runner binary played from the keys and a pad alone, through its input
// scripts: the menu's PLAY, the store, a paused game resumed, and the
// fullscreen key's choice kept in the settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png.hpp"
#include "support/run_sim.hpp"

namespace {

using cl::test::SimRun;
using cl::test::sim;
using cl::test::shared_sprite_cache;
using cl::test::state_at;

namespace fs = std::filesystem;

// Runs the runner on the script for `frames` frames, printing the state
// after each frame of `states`.
SimRun run_script(const std::string& name, const std::string& script, int frames, const std::vector<int>& states) {
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "in.txt") << script;
  std::vector<std::string> args{"--frames", std::to_string(frames), "--input", (d / "in.txt").string()};
  for (int s : states) {
    args.push_back("--state");
    args.push_back(std::to_string(s));
  }
  SimRun r = sim(args);
  fs::remove_all(d);
  return r;
}

struct Play {
  const char* name;
  const char* script;  // takes PLAY on frame 151
};

class KeysPlay : public ::testing::TestWithParam<Play> {};

TEST_P(KeysPlay, ThePlayButtonOnFrame151) {
  const SimRun r = run_script(GetParam().name, GetParam().script, 160, {150, 151, 160});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "150")["play"], "0");
  EXPECT_EQ(state_at(r.out, "151")["play"], "1");
  EXPECT_EQ(state_at(r.out, "160")["play"], "1");
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysPlay,
                         ::testing::Values(Play{"enter", "150 key 13\n"}, Play{"space", "150 key 32\n"},
                                           Play{"pad_a", "150 pad a 1\n151 pad a 0\n"},
                                           Play{"pad_start", "150 pad start 1\n151 pad start 0\n"},
                                           // Up to the music toggle and back down to PLAY.
                                           Play{"down_again", "140 key 38\n144 key 40\n150 key 13\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeysStore, OpenTurnBuyAndCloseFromTheKeys) {
  // Up to the music toggle, right to the counter, Enter: the store; Right
  // turns the carousel to skin 2; Down and Enter close it again.
  const SimRun r = run_script("store",
                              "140 key 38\n142 key 39\n144 key 39\n146 key 39\n148 key 39\n150 key 13\n"
                              "300 key 39\n400 key 40\n402 key 13\n",
                              560, {299, 310, 560});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "299")["skin"], "1") << "the store opens on skin 1";
  EXPECT_EQ(state_at(r.out, "310")["skin"], "2");
  auto end = state_at(r.out, "560");
  EXPECT_EQ(end["play"], "0");
  EXPECT_EQ(end["count.button_buy"], "1") << "the store items stay once made";
}

struct Resume {
  const char* name;
  const char* keys;  // on frame 700 (up on 701)
};

class KeysResume : public ::testing::TestWithParam<Resume> {};

TEST_P(KeysResume, APausedGameResumesFourSecondsLater) {
  // PLAY from Enter, Esc pauses on frame 601, the key starts the countdown
  // on frame 701, play resumes 240 frames after it.
  const std::string script = std::string("150 key 13\n600 key 27\n") + GetParam().keys;
  const SimRun r = run_script(GetParam().name, script, 950, {650, 940, 941});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "650")["pause"], "1");
  EXPECT_EQ(state_at(r.out, "940")["pause"], "1");
  EXPECT_EQ(state_at(r.out, "941")["pause"], "0");
}

INSTANTIATE_TEST_SUITE_P(Ways, KeysResume,
                         ::testing::Values(Resume{"space", "700 key 32\n"}, Resume{"enter", "700 key 13\n"},
                                           Resume{"pad_a", "700 pad a 1\n701 pad a 0\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

std::string file_text(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}

TEST(KeysFullscreen, LeavingWithF11IsKeptInTheSettingsFile) {
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_windowed");
  fs::remove_all(d);
  fs::create_directories(d);
  auto run = [&](const std::string& script) {
    std::ofstream(d / "in.txt") << script;
    return sim({"--frames", "120", "--settings", d.string(), "--input", (d / "in.txt").string(), "--state", "120"});
  };
  // A click (fullscreen), F11 (the window): the key is written, and it is
  // no field of the printed state.
  SimRun r = run("40 tap 540 300\n60 key 122\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(file_text(d / "settings.ini").find("global.windowed=1"), std::string::npos) << file_text(d / "settings.ini");
  EXPECT_EQ(state_at(r.out, "120").count("windowed"), 0u);
  // The next run reads it and leaves it as it is; F11 from the window goes
  // back to fullscreen and writes 0.
  r = run("40 tap 540 300\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(file_text(d / "settings.ini").find("global.windowed=1"), std::string::npos);
  r = run("60 key 122\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(file_text(d / "settings.ini").find("global.windowed=0"), std::string::npos);
  fs::remove_all(d);
}

// The comfort page by every way in: the keys, a pad, the mouse on the
// desktop and touch on a phone. Each switches both comfort settings on,
// the desktop's the fullscreen row off, turns the language and comes back
// with the close button, then PLAY: the settings file holds every choice
// when read back, and PLAY answering shows the title page is back.
struct ComfortWay {
  const char* name;
  const char* platform;
  const char* script;
  const char* language;  // what the file holds after it
  bool windowed;         // the fullscreen row was switched off
};

class ComfortPage : public ::testing::TestWithParam<ComfortWay> {};

TEST_P(ComfortPage, EveryChoiceIsWrittenAtOnceAndTheWayBackLeadsToPlay) {
  const ComfortWay& way = GetParam();
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_comfort_" + way.name);
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "in.txt") << way.script;
  const SimRun r = sim({"--frames", "520", "--platform", way.platform, "--settings", d.string(), "--input",
                        (d / "in.txt").string(), "--state", "260", "--state", "499", "--state", "520"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "260")["count.comfort_flash"], "1") << "the page was made";
  EXPECT_EQ(state_at(r.out, "260")["count.comfort_fullscreen"], std::string(way.platform) == "desktop" ? "1" : "")
      << "the fullscreen row is the desktop's";
  EXPECT_EQ(state_at(r.out, "499")["play"], "0");
  EXPECT_EQ(state_at(r.out, "520")["play"], "1") << "PLAY did not answer: the title page is not back";
  EXPECT_EQ(state_at(r.out, "520")["language"], way.language);
  const std::string file = file_text(d / "settings.ini");
  EXPECT_NE(file.find("global.reduce_flash=1"), std::string::npos) << file;
  EXPECT_NE(file.find("global.reduce_shake=1"), std::string::npos) << file;
  EXPECT_NE(file.find(std::string("global.language=") + way.language), std::string::npos) << file;
  if (way.windowed) EXPECT_NE(file.find("global.windowed=1"), std::string::npos) << file;
  else EXPECT_EQ(file.find("global.windowed=1"), std::string::npos) << file;
  fs::remove_all(d);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ComfortPage,
    ::testing::Values(
        // Up to the music toggle, Left to the sliders, Enter: the page, its
        // first row in focus. Enter on each row, Down between them; on the
        // language row Right, Right, Left (to 1) and Enter (to 2); Down to
        // the close button, Enter; PLAY from Enter.
        ComfortWay{"keys", "desktop",
                   "140 key 38\n142 key 37\n144 key 13\n220 key 13\n230 key 40\n232 key 13\n240 key 40\n"
                   "242 key 13\n250 key 40\n252 key 39\n260 key 39\n262 key 37\n264 key 13\n270 key 40\n"
                   "272 key 13\n500 key 13\n",
                   "2", true},
        // The same from a pad's D-pad and A.
        ComfortWay{"pad", "desktop",
                   "140 pad dpup 1\n141 pad dpup 0\n142 pad dpleft 1\n143 pad dpleft 0\n144 pad a 1\n145 pad a 0\n"
                   "220 pad a 1\n221 pad a 0\n230 pad dpdown 1\n231 pad dpdown 0\n232 pad a 1\n233 pad a 0\n"
                   "240 pad dpdown 1\n241 pad dpdown 0\n242 pad a 1\n243 pad a 0\n250 pad dpdown 1\n"
                   "251 pad dpdown 0\n252 pad dpright 1\n253 pad dpright 0\n260 pad a 1\n261 pad a 0\n"
                   "270 pad dpdown 1\n271 pad dpdown 0\n272 pad a 1\n273 pad a 0\n500 pad a 1\n501 pad a 0\n",
                   "2", true},
        // Clicks on the sliders, the rows and the close button, then PLAY.
        ComfortWay{"mouse", "desktop",
                   "140 tap 72 180\n220 tap 540 760\n230 tap 540 930\n240 tap 540 1100\n250 tap 540 1270\n"
                   "270 tap 540 1750\n500 tap 540 1420\n",
                   "1", true},
        // A phone's taps: no fullscreen row, so the language row is the third.
        ComfortWay{"touch", "android",
                   "140 tap 72 180\n220 tap 540 760\n230 tap 540 930\n240 tap 540 1100\n250 tap 540 1100\n"
                   "270 tap 540 1750\n500 tap 540 1420\n",
                   "2", false}),
    [](const auto& p) { return std::string(p.param.name); });

// The keys stay the player's to write by hand: the page shows what the file
// holds, and a language the file names outside the six reads as English and
// turns on from there.
TEST(ComfortPageFile, ShowsTheFilesValuesAndWritesOnlyWhatIsPressed) {
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_comfort_file");
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "settings.ini") << "[mydata]\n; mine\nglobal.reduce_flash=1\nglobal.windowed=1\nglobal.language=9\n";
  std::ofstream(d / "in.txt") << "140 tap 72 180\n220 tap 540 930\n";
  const SimRun r = sim({"--frames", "300", "--settings", d.string(), "--input", (d / "in.txt").string(), "--state",
                        "300"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string file = file_text(d / "settings.ini");
  EXPECT_NE(file.find("; mine"), std::string::npos) << file;
  EXPECT_NE(file.find("global.reduce_flash=1"), std::string::npos) << "left as written: " << file;
  EXPECT_NE(file.find("global.reduce_shake=1"), std::string::npos) << "the row pressed: " << file;
  EXPECT_NE(file.find("global.windowed=1"), std::string::npos) << file;
  EXPECT_NE(file.find("global.language=9"), std::string::npos) << "a save writes the language back as read: " << file;
  fs::remove_all(d);
}

// Pixels of a 70-pixel square at (x, y) that two pictures show apart (by
// more than 60 in a channel).
int differing(const cl::test::Png& a, const cl::test::Png& b, int x, int y) {
  int n = 0;
  for (int py = y; py < y + 70; ++py)
    for (int px = x; px < x + 70; ++px) {
      const std::uint8_t *p = a.at(px, py), *q = b.at(px, py);
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(p[c]) - int(q[c])));
      n += most > 60;
    }
  return n;
}

TEST(KeysShown, TheLeadInShowsTheKeysUnderTheButtonsOnTheDesktopOnly) {
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_shown");
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "in.txt") << "1 start\n";
  for (const char* platform : {"desktop", "android"}) {
    const SimRun r = sim({"--frames", "60", "--platform", platform, "--input", (d / "in.txt").string(), "--png",
                          "60:" + (d / (std::string(platform) + ".png")).string(), "--sprite-cache",
                          shared_sprite_cache()});
    ASSERT_EQ(r.status, 0) << r.out;
  }
  const cl::test::Png desktop = cl::test::read_png((d / "desktop.png").string());
  const cl::test::Png phone = cl::test::read_png((d / "android.png").string());
  ASSERT_FALSE(desktop.rgba.empty());
  ASSERT_FALSE(phone.rgba.empty());
  // The caps stand 156 below the buttons' centres (y 1620) at x 252, 540
  // and 828; between them the two platforms draw the same floor.
  for (int x : {252, 540, 828}) EXPECT_GT(differing(desktop, phone, x - 35, 1776 - 35), 400) << "no cap at " << x;
  for (int x : {396, 684}) EXPECT_LT(differing(desktop, phone, x - 35, 1776 - 35), 40) << "between the caps at " << x;
  fs::remove_all(d);
}

// The lines under "PAUSED" in every language and every way of playing stay
// clear of the lane's walls (drawn in the rainbow colour from x 128 in and
// out), each line its own: their rainbow pixels, found in the band the two
// lines take, lie well inside.
TEST(KeysPauseLines, FitBetweenTheWallsInEveryLanguage) {
  const fs::path d = fs::temp_directory_path() / ("cl_keys_" + std::to_string(getpid()) + "_pause_lines");
  struct Way {
    const char* platform;
    const char* script;  // pauses past the first 180 frames; PNG at 400
  };
  const Way ways[] = {{"desktop", "1 start\n300 key 27\n"},
                      {"desktop", "1 start\n250 pad y 1\n251 pad y 0\n300 key 27\n"},
                      {"android", "1 start\n300 key 8\n"}};
  for (const Way& w : ways)
    for (int language = 0; language < 6; ++language) {
      SCOPED_TRACE(std::string(w.platform) + " " + w.script + " language " + std::to_string(language));
      fs::remove_all(d);
      fs::create_directories(d);
      std::ofstream(d / "settings.ini") << "[mydata]\nglobal.language=" << language << "\n";
      std::ofstream(d / "in.txt") << w.script;
      const fs::path png = d / "paused.png";
      const SimRun r = sim({"--frames", "400", "--platform", w.platform, "--settings", d.string(), "--input",
                            (d / "in.txt").string(), "--png", "400:" + png.string(), "--state", "400",
                            "--sprite-cache", shared_sprite_cache()});
      ASSERT_EQ(r.status, 0) << r.out;
      ASSERT_EQ(state_at(r.out, "400")["pause"], "1");
      const cl::test::Png frame = cl::test::read_png(png.string());
      ASSERT_FALSE(frame.rgba.empty());
      int left = frame.width, right = 0, rows = 0;
      for (int y = 790; y < 920; ++y) {
        bool lit = false;
        for (int x = 140; x < 940; ++x) {
          const std::uint8_t* p = frame.at(x, y);
          if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 120) continue;  // stars, sky
          if (std::max({p[0], p[1], p[2]}) < 150) continue;
          left = std::min(left, x);
          right = std::max(right, x);
          lit = true;
        }
        rows += lit;
      }
      EXPECT_GT(rows, 60) << "no lines drawn";
      EXPECT_GE(left, 170);
      EXPECT_LE(right, 910);
    }
  fs::remove_all(d);
}

}  // namespace
