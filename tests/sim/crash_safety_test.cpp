// Killing the runner while it saves: the settings file on disk is always a
// whole file of the last or the one before, never half of one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace cl::test
