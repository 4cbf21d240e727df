// The comfort settings: softer flashes and shakes when asked for, nothing
// changed when not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/routines.hpp"
#include "core/settings.hpp"
#include "effects/fades.hpp"
#include "effects/shake.hpp"
#include "support/harness.hpp"
#include "support/run_sim.hpp"

namespace cl {
namespace {

// The setting must be in the state before the fade is made: the opacity is checked straight after
// creation, with no step run in between.
TEST(Comfort, ReduceFlashStartsTheFlashesLower) {
  struct Case {
    double reduce_flash, rainbow, intro;
  };
  for (const Case& c : {Case{0, 0.9, 0.5}, Case{1, 0.3, 0.15}}) {
    test::Harness h;
    h.s().reduce_flash = c.reduce_flash;
    FadeRainbow& f = h.w().create<FadeRainbow>(0, 0, -10);
    EXPECT_DOUBLE_EQ(f.opacity, c.rainbow);
    EXPECT_DOUBLE_EQ(flash_peak(h.s(), kIntroFlashPeak, kIntroFlashPeakReduced), c.intro);
    // Then it fades at its usual rate.
    h.w().run_step();
    // The same 0.03 comes off either start, 0.9 to 0.87 or 0.3 to 0.27: the setting lowers where
    // the flash begins, not how fast it goes.
    EXPECT_NEAR(f.opacity, c.rainbow - 0.03, 1e-12);
  }
}

TEST(Comfort, ReduceShakeQuartersEveryPowerButNeverBelowOne) {
  struct Case {
    double power, reduced;
  };
  // A quarter of 6 is 1.5 and of 7 is 1.75. 4 lands exactly on the floor of 1, while 2 would give
  // 0.5 and is raised to 1, the one row that needs the floor.
  for (const Case& c : {Case{4, 1}, Case{6, 1.5}, Case{7, 1.75}, Case{2, 1}}) {
    for (double reduce : {0.0, 1.0}) {
      // A new harness for each pair keeps a shake of the pair before out of the world when
      // start_shake is called.
      test::Harness h;
      h.s().reduce_shake = reduce;
      Shake* s = start_shake(h.g(), 540, 960, c.power);
      ASSERT_NE(s, nullptr);
      EXPECT_DOUBLE_EQ(s->shake_power, reduce == 1 ? c.reduced : c.power) << c.power;
    }
  }
}

TEST(Comfort, TheKeysAreReadAndWrittenWithTheOtherSettings) {
  // The game is not started by the harness here, because both keys have to be in storage before
  // start reads the settings.
  test::Harness h(Platform::desktop, false);
  h.storage.open(kSettingsFile);
  h.storage.write(kSettingsSection, "global.reduce_flash", 1);
  h.storage.write(kSettingsSection, "global.reduce_shake", 1);
  h.storage.close();
  h.g().start(false);
  EXPECT_EQ(h.s().reduce_flash, 1);
  EXPECT_EQ(h.s().reduce_shake, 1);
  // Only one of the two is changed, so the file must end with 1 and 0. A save that mixed up the
  // fields or skipped the write would show.
  h.s().reduce_shake = 0;
  save_settings(h.g());
  h.storage.open(kSettingsFile);
  // The fallback of -1 is a value neither key can hold here, so a missing key fails instead of
  // passing for a 0.
  EXPECT_EQ(h.storage.read(kSettingsSection, "global.reduce_flash", -1), 1);
  EXPECT_EQ(h.storage.read(kSettingsSection, "global.reduce_shake", -1), 0);
  h.storage.close();
}

// A bot game with both keys at 0 in the settings file prints the same state
// and draws the same frames as one with no such keys; with both at 1 the
// frames drawn during a shake differ.
TEST(Comfort, KeysAtZeroChangeNothingInABotGame) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directories.
  const fs::path base = fs::temp_directory_path() / ("cl_comfort_" + std::to_string(getpid()));
  const char* keys[3] = {"", "global.reduce_flash=0\nglobal.reduce_shake=0\n",
                         "global.reduce_flash=1\nglobal.reduce_shake=1\n"};
  std::string states[3], frames[3];
  for (int k = 0; k < 3; ++k) {
    const fs::path d = base / std::to_string(k);
    fs::create_directories(d);
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // simulation reads it.
    std::ofstream(d / "settings.ini") << "[mydata]\nglobal.vibrate=0\n" << keys[k];
    std::ofstream(d / "input.txt") << "40 start\n";
    // Seed, input and bot are the same in all three runs, which leaves the two comfort keys as the
    // only difference in what the runs are given.
    std::vector<std::string> args = {"--frames", "1500", "--seed", "3", "--settings", d.string(), "--input",
                                     (d / "input.txt").string(), "--bot", "right", "--state", "1499",
                                     "--sprite-cache", test::shared_sprite_cache()};
    // Frames with a hit's shake under way.
    for (int f : {1100, 1150, 1200}) {
      args.push_back("--png");
      args.push_back(std::to_string(f) + ":" + (d / (std::to_string(f) + ".png")).string());
    }
    const test::SimRun r = test::sim(args);
    ASSERT_EQ(r.status, 0) << r.out;
    states[k] = r.out;
    for (int f : {1100, 1150, 1200}) {
      std::ifstream in(d / (std::to_string(f) + ".png"), std::ios::binary);
      frames[k].append(std::istreambuf_iterator<char>(in), {});
    }
  }
  fs::remove_all(base);
  // A picture that could not be opened adds no bytes, and empty strings would compare equal below.
  ASSERT_FALSE(frames[0].empty());
  EXPECT_EQ(states[0], states[1]);
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_NE(frames[0], frames[2]) << "the softer shake should show";
}

}  // namespace
}  // namespace cl
