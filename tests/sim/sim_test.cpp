// The headless runner as a tool: arguments, input files, the state dump and
// PNG frames.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/run_sim.hpp"

namespace {

using cl::test::SimRun;
using cl::test::sim;
using cl::test::state_at;

namespace fs = std::filesystem;

fs::path temp_dir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("cl_sim_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(Sim, BadArgumentsGiveOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frames"},
      {"--frames", "ten"},
      {"--frames", "10", "--platform", "ios"},
      {"--frames", "10", "--png", "5"},
      {"--frames", "10", "--bogus"},
      {"--frames", "10", "--input", "/nonexistent/script.txt"},
      {"--frames", "10", "--png", "0:/tmp/before-the-first-frame.png"},
  };
  for (const auto& args : cases) {
    const SimRun r = sim(args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out.rfind("chromalane-sim: ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

// A picture that cannot be written leaves what was at its path: the run
// stops with a message naming it.
TEST(Sim, APngThatCannotBeWrittenLeavesWhatWasThere) {
  const fs::path d = temp_dir("png_kept");
  fs::create_symlink("/dev/full", d / "full.png");
  const SimRun r = sim({"--frames", "3", "--png", "2:" + (d / "full.png").string()});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("cannot write '" + (d / "full.png").string() + "': it is not a regular file"), std::string::npos)
      << r.out;
  EXPECT_TRUE(fs::is_symlink(d / "full.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  fs::remove_all(d);
}

// The bad line is named and shown, control characters and bytes that are
// not UTF-8 escaped (a damaged script cannot clear the terminal).
TEST(Sim, ABadInputLineIsNamed) {
  const fs::path d = temp_dir("badinput");
  struct Case {
    std::string second_line, shown;
  };
  const Case cases[] = {
      {"12 fly 1 2", "line 2: unknown event 'fly': 12 fly 1 2"},
      {"12 \x1b[2Jfly\x07 1 \xff\r", "line 2: unknown event '\\x1B[2Jfly\\x07': 12 \\x1B[2Jfly\\x07 1 \\xFF\\x0D"},
  };
  for (const Case& c : cases) {
    std::ofstream(d / "in.txt", std::ios::binary) << "10 tap 5 5\n" << c.second_line << "\n";
    const SimRun r = sim({"--frames", "20", "--input", (d / "in.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    for (char ch : r.out) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << r.out;
  }
  fs::remove_all(d);
}

// Frame 0 is the start, before the first frame: its events are fed with
// those of frame 1, ahead of them, never dropped.
TEST(Sim, EventsAtFrameZeroComeWithTheFirstFrame) {
  const fs::path d = temp_dir("frame0");
  std::ofstream(d / "zero.txt") << "0 start\n";
  std::ofstream(d / "one.txt") << "1 start\n";
  auto run = [&](const char* script) {
    return sim({"--frames", "200", "--input", (d / script).string(), "--state", "100", "--state", "200"});
  };
  const SimRun zero = run("zero.txt"), one = run("one.txt");
  ASSERT_EQ(zero.status, 0) << zero.out;
  EXPECT_EQ(state_at(zero.out, "100")["play"], "1") << "the game did not start";
  EXPECT_EQ(zero.out, one.out);
  fs::remove_all(d);
}

TEST(Sim, FocusZeroCancelsAHeldPressLikeTheWindow) {
  // A finger on PLAY when focus goes, and let go once the window has focus
  // again: no game starts.
  const fs::path d = temp_dir("focus");
  std::ofstream(d / "in.txt") << "100 press 540 1420 1\n101 focus 0\n110 focus 1\n112 release 540 1420 1\n";
  const SimRun r = sim({"--frames", "150", "--platform", "android", "--input", (d / "in.txt").string(),
                        "--state", "149"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "149")["play"], "0") << r.out;
  fs::remove_all(d);
}

TEST(Sim, PrintsTheStateAndWritesAPng) {
  const fs::path d = temp_dir("state");
  const fs::path png = d / "out.png";
  const SimRun r = sim({"--frames", "120", "--state", "120", "--state", "0", "--png",
                     "120:" + png.string()});
  ASSERT_EQ(r.status, 0) << r.out;
  auto s = state_at(r.out, "120");
  EXPECT_EQ(s["frame"], "120");
  EXPECT_EQ(s["play"], "0");
  EXPECT_EQ(s["ads"], "1");
  EXPECT_EQ(s["master_volume"], "1");
  EXPECT_EQ(s["count.controllers"], "1");
  EXPECT_EQ(s.count("count.fade"), 0u) << "the fade-in is over after 41 frames";
  auto s0 = state_at(r.out, "0");
  EXPECT_EQ(s0["count.fade"], "1");
  ASSERT_TRUE(fs::exists(png));
  std::ifstream f(png, std::ios::binary);
  char sig[8];
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  fs::remove_all(d);
}

std::string bytes_of(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The sprite cache: the first run writes it, the next draws from it, and
// both pictures of the lane (its backdrop, blocks, cannon, buttons and
// glitter) are the one a run without it draws; a folder that cannot hold
// it only leaves it out.
TEST(Sim, ASpriteCacheDrawsTheSamePicturesAsTheSprites) {
  const fs::path d = temp_dir("sprite_cache");
  std::ofstream(d / "in.txt") << "1 start\n";
  auto run = [&](const std::string& name, const std::vector<std::string>& more) {
    std::vector<std::string> args = {"--frames", "200", "--input", (d / "in.txt").string(), "--png",
                                     "200:" + (d / (name + "-lane.png")).string()};
    args.insert(args.end(), more.begin(), more.end());
    const SimRun r = sim(args);
    EXPECT_EQ(r.status, 0) << name << ": " << r.out;
  };
  run("plain", {});
  run("first", {"--sprite-cache", (d / "cache").string()});
  ASSERT_TRUE(fs::exists(d / "cache" / "sprites.cache")) << "the first run wrote no cache";
  const auto written = fs::last_write_time(d / "cache" / "sprites.cache");
  run("next", {"--sprite-cache", (d / "cache").string()});
  EXPECT_EQ(fs::last_write_time(d / "cache" / "sprites.cache"), written) << "the next run wrote it again";
  std::ofstream(d / "not-a-folder") << "a file";
  run("unwritable", {"--sprite-cache", (d / "not-a-folder").string()});
  const std::string plain = bytes_of(d / "plain-lane.png");
  ASSERT_FALSE(plain.empty());
  for (const char* name : {"first", "next", "unwritable"})
    EXPECT_TRUE(bytes_of(d / (name + std::string("-lane.png"))) == plain) << name << ": another picture";
  fs::remove_all(d);
}

TEST(Sim, ScriptedGameStartAndPause) {
  const fs::path d = temp_dir("script");
  // The game starts on frame 50; Esc pauses it on frame 200.
  std::ofstream(d / "in.txt") << "50 start\n200 key 27\n";
  const SimRun r = sim({"--frames", "240", "--input", (d / "in.txt").string(), "--state", "100",
                     "--state", "141", "--state", "220", "--state", "240"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(state_at(r.out, "100")["play"], "1");
  EXPECT_EQ(state_at(r.out, "141")["lives"], "3") << "timer 4 fires 90 frames after the start";
  auto paused = state_at(r.out, "220");
  EXPECT_EQ(paused["pause"], "1");
  EXPECT_EQ(paused["bckspc_allow"], "0");
  // The controller is never frozen: its timer 6 fires during the pause.
  auto end = state_at(r.out, "240");
  EXPECT_EQ(end["pause"], "1");
  EXPECT_EQ(end["bckspc_allow"], "1");
  fs::remove_all(d);
}

TEST(Sim, SettingsFolderIsReadAndWritten) {
  const fs::path d = temp_dir("settings");
  std::ofstream(d / "settings.ini") << "[mydata]\nglobal.glintras=7\nglobal.language=2\n";
  std::ofstream(d / "in.txt") << "40 start\n60 key 27\n";
  const SimRun r = sim({"--frames", "80", "--settings", d.string(), "--input",
                     (d / "in.txt").string(), "--state", "80"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto s = state_at(r.out, "80");
  EXPECT_EQ(s["glintras"], "7");
  EXPECT_EQ(s["language"], "2");
  std::ifstream f(d / "settings.ini");
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_NE(text.str().find("global.glintras=7"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("global.sbuy13=0"), std::string::npos) << "saved on the Esc release";
  fs::remove_all(d);
}

}  // namespace
