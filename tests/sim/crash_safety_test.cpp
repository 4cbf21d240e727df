// Killing the runner while it saves: the settings file on disk is always a
// whole file of the last or the one before, never half of one. Killed on the
// tally, it has already stored what the tally paid; two copies started at
// once on one folder lose nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_sim.hpp"

#include "platform/storage.hpp"

namespace cl::test {
namespace {

namespace fs = std::filesystem;

// Every key a save writes, with the values this run may hold.
bool whole_and_sane(const IniData& ini, std::string& why) {
  auto s = ini.find("mydata");
  if (s == ini.end()) {
    why = "no [mydata]";
    return false;
  }
  const char* keys[] = {"global.colourblind", "global.vibrate",   "global.master_volume", "global.music_volume",
                        "global.sfx_volume",  "global.language",  "global.gamescore",     "global.glintras",
                        "global.sbuy1",       "global.sbuy13"};
  for (const char* k : keys) {
    auto v = s->second.find(k);
    double d;
    if (v == s->second.end() || !parse_real(v->second, d)) {
      why = std::string("missing or broken: ") + k;
      return false;
    }
  }
  double glintras = 0, music = -1;
  parse_real(s->second.at("global.glintras"), glintras);
  parse_real(s->second.at("global.music_volume"), music);
  if (glintras != 40 || (music != 0 && music != 1)) {
    why = "values that were never saved";
    return false;
  }
  return true;
}

TEST(CrashSafety, KillsDuringSavesNeverLeaveAHalfFile) {
  const fs::path dir = fs::temp_directory_path() / ("cl_kill_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    std::ofstream f(dir / "settings.ini");
    f << "[mydata]\n";
    for (const char* k : {"colourblind=0", "vibrate=1", "master_volume=1", "music_volume=1", "sfx_volume=1",
                          "language=0", "gamescore=0", "glintras=40", "sbuy1=1", "sbuy13=0"})
      f << "global." << k << "\n";
  }
  // The music toggle tapped every other frame from the menu's first frames
  // on: each release saves the settings.
  {
    std::ofstream in(dir / "input.txt");
    for (int f = 40; f < 6000; f += 2) in << f << " tap 234 72\n";
  }
  // Every store renames a newly written file over the old one: a new
  // modification time (inode numbers may come back).
  auto stamp = [&] {
    struct stat st {};
    if (::stat((dir / "settings.ini").c_str(), &st) != 0) return 0LL;
    return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  };
  auto start = [&](const char* frames, bool with_input) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      if (with_input)
        execl(CL_SIM, CL_SIM, "--frames", frames, "--settings", dir.c_str(), "--input", (dir / "input.txt").c_str(),
              static_cast<char*>(nullptr));
      else
        execl(CL_SIM, CL_SIM, "--frames", frames, "--settings", dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  };
  auto kill_it = [](pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
  };

  // Each run is killed a random while after its first store, so the kill
  // falls among the stores that follow (one every other frame), however
  // slow this machine or its load makes the start.
  using Clock = std::chrono::steady_clock;
  long long last = stamp();
  std::mt19937 rng(12345);
  std::uniform_int_distribution<long long> after_us(0, 20000);
  int kills = 0;
  for (int run = 0; run < 300; ++run) {
    const pid_t pid = start("6000", true);
    ASSERT_GT(pid, 0);
    const auto t0 = Clock::now();
    while (stamp() == last && Clock::now() - t0 < std::chrono::seconds(10))
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (stamp() == last) kill_it(pid);
    ASSERT_NE(stamp(), last) << "run " << run << " never saved within 10 s";
    std::this_thread::sleep_for(std::chrono::microseconds(after_us(rng)));
    kills += kill_it(pid);
    std::ifstream f(dir / "settings.ini", std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    std::string why;
    ASSERT_TRUE(whole_and_sane(parse_ini(text.str()), why)) << "after kill " << run << ": " << why << "\n" << text.str();
    last = stamp();
  }
  std::printf("%d kills\n", kills);
  EXPECT_GT(kills, 250) << "the runner ended by itself before it was killed";

  // A clean run afterwards removes what a kill left half-written beside it.
  std::ofstream(dir / "settings.ini.tmp") << "half";
  const pid_t pid = start("2", false);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));
  fs::remove_all(dir);
}

IniData read_ini(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  return parse_ini(text.str());
}

std::string key_of(const IniData& ini, const std::string& key) {
  auto s = ini.find("mydata");
  if (s == ini.end()) return "";
  auto k = s->second.find("global." + key);
  return k == s->second.end() ? "" : k->second;
}

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cl_copies_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The player's progress: 40 glintras, a best of `best`, a key of another
  // version of the game and a note of the player's.
  void write_settings(int best) {
    std::ofstream(dir / "settings.ini", std::ios::trunc)
        << "; my progress\n[mydata]\nglobal.glintras=40\nglobal.highscore=" << best
        << "\nglobal.gamescore=0\nglobal.later_version=3\n";
  }
  fs::path dir;
};

// The bot plays well until frame 4000 and then lets the blocks through: the
// game is lost a little after, and by frame 5000 the tally has counted and
// paid, and waits for the continue that never comes.
TEST_F(SettingsFolder, TheTallysEarningsAreOnDiskWhenTheRunnerIsKilledOrQuitsThere) {
  std::ofstream(dir / "start.txt") << "40 start\n";
  struct Case {
    const char* how;
    bool kill;
  };
  for (const Case c : {Case{"killed", true}, Case{"ended cleanly", false}}) {
    SCOPED_TRACE(c.how);
    write_settings(500);
    // Killed: a run far longer than the test waits, stopped once frame 5000
    // has been dumped. Ended: the run's last frame is 5000.
    SimProcess run = start_sim({"--frames", c.kill ? "1000000" : "5000", "--input", (dir / "start.txt").string(),
                                "--bot", "right", "--bot-stop", "4000", "--settings", dir.string(), "--state",
                                "5000", "--state", "5001"});
    ASSERT_GT(run.pid, 0);
    const std::string dumped = read_until(run, c.kill ? "frame=5001" : "frame=5000");
    if (c.kill) ::kill(run.pid, SIGKILL);
    const SimRun ended = finish(run, dumped);
    const std::string& out = ended.out;
    EXPECT_EQ(ended.status, c.kill ? -1 : 0) << out;
    const auto state = state_at(out, "5000");
    ASSERT_EQ(state.at("gameover"), "1") << "not on the tally:\n" << out;
    ASSERT_EQ(state.at("count.count"), "1");
    const double score = std::stod(state.at("gamescore"));
    ASSERT_GT(score, 1000) << "too little for a glintra";
    const IniData ini = read_ini(dir / "settings.ini");
    EXPECT_EQ(key_of(ini, "glintras"), format_real(40 + std::floor(score / 1000)));
    EXPECT_EQ(key_of(ini, "highscore"), format_real(score));
    EXPECT_EQ(key_of(ini, "gamescore"), format_real(score));
    EXPECT_EQ(key_of(ini, "later_version"), "3");
    std::printf("%s on the tally: glintras=%s highscore=%s gamescore=%s (score %g)\n", c.how,
                key_of(ini, "glintras").c_str(), key_of(ini, "highscore").c_str(), key_of(ini, "gamescore").c_str(),
                score);
  }
}

// Two copies on one folder, each saving every other frame (the music toggle
// tapped), started at the same moment, again and again: the second copy says
// it cannot run while the first does, and the file keeps every key.
TEST_F(SettingsFolder, TwoCopiesStartedAtOnceLoseNothing) {
  {
    std::ofstream in(dir / "input.txt");
    for (int f = 40; f < 1000; f += 2) in << f << " tap 234 72\n";
  }
  int refused = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    write_settings(5000);
    const std::vector<std::string> args = {"--frames", "1000", "--settings", dir.string(), "--input",
                                           (dir / "input.txt").string()};
    SimProcess a = start_sim(args), b = start_sim(args);
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    const SimRun ran[] = {finish(a), finish(b)};
    for (const SimRun& r : ran) {
      if (r.status == 0) continue;
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find("Another copy"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find(dir.string()), std::string::npos) << "names the folder: " << r.out;
      ++refused;
    }
    EXPECT_TRUE(ran[0].status == 0 || ran[1].status == 0) << "one copy runs:\n" << ran[0].out << "\n" << ran[1].out;
    const IniData ini = read_ini(dir / "settings.ini");
    EXPECT_EQ(key_of(ini, "highscore"), "5000");
    EXPECT_EQ(key_of(ini, "glintras"), "40");
    EXPECT_EQ(key_of(ini, "later_version"), "3");
    EXPECT_NE(key_of(ini, "music_volume"), "") << "saved";
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "settings.ini" || name == "input.txt" || name.ends_with(".lock")) << "left: " << name;
    }
  }
  EXPECT_GT(refused, 0) << "the copies never met";
}

}  // namespace
}  // namespace cl::test
