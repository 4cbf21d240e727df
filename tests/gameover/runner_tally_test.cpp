// The headless runner brings a played game to its tally: the bot plays well
// and then stops, so the blocks get through (how the tally's screenshot is
// made).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_sim.hpp"

namespace {

using cl::test::SimRun;
using cl::test::sim;

namespace fs = std::filesystem;

// The value of `key` in the runner's state dump, or "" when absent.
std::string value(const std::string& out, const std::string& key) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

class RunnerTally : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cl_runner_tally_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "start.txt") << "40 start\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string script() const { return (dir_ / "start.txt").string(); }
  fs::path dir_;
};

TEST_F(RunnerTally, TheBotStoppingLosesTheGameIntoTheTally) {
  const SimRun lost = sim({"--frames", "3700", "--input", script(), "--bot", "right", "--bot-stop",
                        "3000", "--state", "3700"});
  ASSERT_EQ(lost.status, 0) << lost.out;
  EXPECT_EQ(value(lost.out, "count.count"), "1") << lost.out;
  EXPECT_EQ(value(lost.out, "gameover"), "1");
  EXPECT_GT(std::atof(value(lost.out, "gamescore").c_str()), 250) << "a score worth a rating word";

  // Without the stop the same bot is still playing at that frame.
  const SimRun playing = sim({"--frames", "3700", "--input", script(), "--bot", "right", "--state", "3700"});
  ASSERT_EQ(playing.status, 0) << playing.out;
  EXPECT_EQ(value(playing.out, "gameover"), "0");
  EXPECT_EQ(value(playing.out, "count.count"), "");
}

TEST_F(RunnerTally, BotStopNeedsTheBotAndAWholeFrame) {
  const SimRun alone = sim({"--frames", "10", "--bot-stop", "5"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.out.find("--bot-stop needs --bot"), std::string::npos) << alone.out;
  const SimRun bad = sim({"--frames", "10", "--bot", "right", "--bot-stop", "soon"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("--bot-stop needs a whole number"), std::string::npos) << bad.out;
}

}  // namespace
