// The headless runner's bot and wave screenshots, run as the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_sim.hpp"

namespace {

using cl::test::SimRun;
using cl::test::sim;
using cl::test::state_at;

namespace fs = std::filesystem;


// Gives each test an empty scratch directory and, in `start`, the path of an input script that
// starts the game on frame 1.
class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart. Tests within one process
    // reuse the same path, so it is emptied before each.
    dir = fs::temp_directory_path() / ("cl_gameplay_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    start = (dir / "start.txt").string();
    // The temporary stream closes at the end of this statement, so the script is on disk before a
    // test launches the runner.
    std::ofstream(start) << "1 start\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string start;
};

TEST_F(Runner, TheWrongBotLosesTheGame) {
  const SimRun r = sim({"--frames", "2000", "--input", start, "--bot", "wrong", "--state", "2000"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto s = state_at(r.out);
  EXPECT_EQ(s["gameover"], "1");
  EXPECT_EQ(s["lives"], "0");
  EXPECT_EQ(s["gamescore"], "0");
}

TEST_F(Runner, TheRightBotKeepsEveryLifeAndScores) {
  const SimRun r = sim({"--frames", "4000", "--input", start, "--bot", "right", "--state", "4000"});
  ASSERT_EQ(r.status, 0) << r.out;
  auto s = state_at(r.out);
  EXPECT_EQ(s["gameover"], "0");
  EXPECT_EQ(s["lives"], "5");
  EXPECT_GT(std::stod(s["gamescore"]), 500);
  EXPECT_EQ(s["count.spawner"], "1");
}

// The seed chooses the blocks: the right bot's game scores alike whatever
// their colours, but the blocks in play differ from seed to seed, and one
// seed plays the same game every time.
TEST_F(Runner, DistinctSeedsPlayDistinctBlocksAndASeedRepeatsItsGame) {
  // Plays one seed and returns its block lines joined with "|", together with the whole output.
  auto blocks_of = [&](const std::string& seed) {
    std::vector<std::string> args{"--frames", "3000", "--input", start, "--bot", "right", "--seed", seed};
    // From 300 to 3000 in steps of 30 makes 91 state dumps per run, the last on the run's final
    // frame.
    for (int f = 300; f <= 3000; f += 30) args.insert(args.end(), {"--state", std::to_string(f)});
    const SimRun r = sim(args);
    EXPECT_EQ(r.status, 0) << r.out;
    std::string blocks;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("blocks=", 0) == 0) blocks += line.substr(7) + "|";
    return std::make_pair(blocks, r.out);
  };
  const std::vector<std::string> seeds = {"0", "1", "2", "12345", "9223372036854774784"};
  std::map<std::string, std::string> seen;
  for (const std::string& seed : seeds) {
    const auto [blocks, out] = blocks_of(seed);
    // More than 20 colour letters over the 91 dumps shows that blocks were in play, so the seeds
    // are not told apart on nearly empty lists.
    EXPECT_GT(std::count_if(blocks.begin(), blocks.end(), [](char c) { return c == 'r' || c == 'g' || c == 'b'; }),
              20)
        << "seed " << seed << ": " << blocks;
    // The seed is stored only after this loop, so it meets the earlier ones but not itself: five
    // seeds make ten pairs.
    for (const auto& [other, their] : seen) EXPECT_NE(blocks, their) << "seeds " << other << " and " << seed;
    seen[seed] = blocks;
  }
  // Two fresh runs are compared on their full output, not just the block lines, so any printed
  // difference fails.
  EXPECT_EQ(blocks_of("12345").second, blocks_of("12345").second) << "one seed, one game";
}

TEST_F(Runner, WritesTheFirstFrameOfAWaveWithAWholeBlock) {
  const fs::path png = dir / "wave2.png";
  // The argument is the wave number, a colon and the path to write.
  const SimRun r = sim({"--frames", "3000", "--input", start, "--bot", "right", "--png-wave",
                     "2:" + png.string()});
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream f(png, std::ios::binary);
  ASSERT_TRUE(f.good());
  char magic[8] = {};
  f.read(magic, 8);
  // A PNG signature starts with a non-text byte, so the letters are read from the second. Only the
  // signature is checked, not the picture.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(Runner, AWaveNeverReachedIsAnError) {
  const fs::path png = dir / "wave9.png";
  const SimRun r = sim({"--frames", "300", "--input", start, "--png-wave", "9:" + png.string()});
  // A wave not reached in 300 frames gives status 1; refused arguments give 2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("wave 9"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(png));
}

TEST_F(Runner, BadBotAndWaveArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "10", "--bot", "left"},
      {"--frames", "10", "--bot"},
      {"--frames", "10", "--png-wave", "3"},
      {"--frames", "10", "--png-wave", "0:x.png"},
      {"--frames", "10", "--png-wave", "two:x.png"},
  };
  // The last argument of each case labels its failure message.
  for (const auto& c : cases) {
    const SimRun r = sim(c);
    EXPECT_EQ(r.status, 2) << c.back() << ": " << r.out;
    EXPECT_NE(r.out.find("chromalane-sim:"), std::string::npos) << r.out;
  }
}

}  // namespace
