// The headless runner with the simulated ad provider on a phone: three games
// lost by the bot, the offer of the second taken and its video watched.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/run_sim.hpp"

namespace {

namespace fs = std::filesystem;
using cl::test::sim;
using cl::test::state_at;

TEST(RunnerAds, ThreeGamesTheOfferTakenAndWatchedPaysFiveIntoTheFile) {
  const fs::path dir = fs::temp_directory_path() / ("cl_runner_ads_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "settings");
  // The bot fires the wrong colour, so each game is lost in about 550 frames;
  // each tally is left from its prompt with a tap in the lower half. The
  // second tally's offer stands at the middle of the lower half.
  std::ofstream(dir / "input.txt") << "40 start\n"
                                      "900 tap 100 1200\n"
                                      "1000 start\n"
                                      "1800 tap 540 1510\n"
                                      "1850 ad watch\n"
                                      "1900 ad close\n"
                                      "2000 start\n"
                                      "2900 tap 100 1200\n";
  const auto run = sim({"--frames", "3100", "--platform", "android", "--ads", "simulated", "--bot", "wrong",
                        "--settings", (dir / "settings").string(), "--input", (dir / "input.txt").string(),
                        "--state", "1799", "--state", "1849", "--state", "1850", "--state", "1851", "--state",
                        "3100"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto offer = state_at(run.out, "1799");
  EXPECT_EQ(offer.at("adcount"), "2");
  EXPECT_EQ(offer.count("count.button_reward_tween"), 1u) << "the second game over offers the video";
  EXPECT_EQ(state_at(run.out, "1849").at("reward_ad"), "1");
  const auto result = state_at(run.out, "1850");
  EXPECT_EQ(result.at("play"), "0") << "the watched video ends the game";
  EXPECT_EQ(result.at("glintras"), "0");
  EXPECT_EQ(state_at(run.out, "1851").at("glintras"), "5") << "paid a frame after the result";
  const auto end = state_at(run.out, "3100");
  EXPECT_EQ(end.at("glintras"), "5");
  EXPECT_EQ(end.at("adcount"), "1") << "the taken offer started the cycle again";
  EXPECT_NE(run.out.find("Reward has been reset"), std::string::npos);
  std::ifstream f(dir / "settings" / "settings.ini");
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_NE(text.str().find("global.glintras=5\n"), std::string::npos) << text.str();
  fs::remove_all(dir);
}

TEST(RunnerAds, AdEventsNeedTheSimulatedProviderAndBadNamesAreRefused) {
  const fs::path dir = fs::temp_directory_path() / ("cl_runner_ads_bad_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "input.txt") << "10 ad watch\n";
  const auto without = sim({"--frames", "20", "--ads", "none", "--input", (dir / "input.txt").string()});
  EXPECT_EQ(without.status, 2);
  EXPECT_NE(without.out.find("--ads simulated"), std::string::npos) << without.out;
  const auto bad = sim({"--frames", "20", "--ads", "admob"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.out.find("--ads must be none or simulated"), std::string::npos) << bad.out;
  std::ofstream(dir / "bad.txt") << "10 ad skip\n";
  const auto script = sim({"--frames", "20", "--ads", "simulated", "--input", (dir / "bad.txt").string()});
  EXPECT_EQ(script.status, 2);
  EXPECT_NE(script.out.find("expected ad watch|close"), std::string::npos) << script.out;
  fs::remove_all(dir);
}

}  // namespace
