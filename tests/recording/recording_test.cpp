// Listening to the real mixer: the runner plays scripted games through
// OpenAL Soft (its loopback device, one frame of sound per game frame) and
// the recordings are checked with numbers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_sim.hpp"

namespace {

namespace fs = std::filesystem;
using cl::test::sim;

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;  // 735 sample frames per game frame

// Mono mix of a 16-bit stereo WAV written by the runner.
std::vector<float> load_wav(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<float> mono;
  if (bytes.size() < 44) return mono;
  const std::size_t n = (bytes.size() - 44) / 4;
  mono.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::int16_t l, r;
    std::memcpy(&l, &bytes[44 + 4 * i], 2);
    std::memcpy(&r, &bytes[46 + 4 * i], 2);
    mono[i] = (float(l) + float(r)) / 65536.f;
  }
  return mono;
}

// RMS of game frames [from, to) of a recording (frame f's sound is the f-th
// block of kPerFrame samples).
double rms(const std::vector<float>& s, int from, int to) {
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = std::size_t(from - 1) * kPerFrame; i < std::size_t(to - 1) * kPerFrame && i < s.size(); ++i, ++n)
    sum += double(s[i]) * s[i];
  return n ? std::sqrt(sum / double(n)) : 0;
}

std::vector<float> minus(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> d(std::min(a.size(), b.size()));
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

class Recording : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cl_recording_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plays 700 frames: the game starts on frame 220 and the shots are fired
  // with the keys on the given frames. Returns the recording.
  std::vector<float> play(const std::vector<int>& shots, bool sound_on, const std::string& name) {
    const fs::path settings = dir_ / name;
    fs::create_directories(settings);
    if (!sound_on) std::ofstream(settings / "settings.ini") << "[mydata]\nglobal.sfx_volume=0\n";
    std::ofstream script(dir_ / (name + ".txt"));
    script << "220 start\n";
    const int keys[] = {65, 83, 68};
    for (std::size_t i = 0; i < shots.size(); ++i) script << shots[i] << " key " << keys[i % 3] << "\n";
    script.close();
    const fs::path wav = dir_ / (name + ".wav");
    const auto r = sim({"--frames", "700", "--input", (dir_ / (name + ".txt")).string(),
                        "--settings", settings.string(), "--wav", wav.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    return load_wav(wav);
  }
  fs::path dir_;
};

const std::vector<int> kShots = {480, 560, 640};

TEST_F(Recording, MenuMusicIsHeardAndEveryShotSoundsItsLaser) {
  const auto shots = play(kShots, true, "shots");
  const auto quiet = play({}, true, "noshots");
  ASSERT_EQ(shots.size(), std::size_t(700) * kPerFrame);

  // The menu track fades in from frame 31 over three seconds.
  EXPECT_LT(rms(shots, 2, 30), 0.001) << "silence before the menu is built";
  EXPECT_GT(rms(shots, 150, 210), 0.03) << "the menu music";

  // The same game without the shots: what differs is what the shots made
  // heard. Each shot's laser starts in the frame of the key press, out of
  // near silence in the difference.
  const auto diff = minus(shots, quiet);
  EXPECT_LT(rms(diff, 2, kShots[0]), 1e-4) << "the two runs are the same until the first shot";
  for (int f : kShots) {
    const double before = rms(diff, f - 3, f), after = rms(diff, f, f + 3);
    EXPECT_GT(after, 0.02) << "shot at frame " << f;
    EXPECT_GT(after, 3 * before) << "shot at frame " << f << ": no transient";
  }
}

TEST_F(Recording, WithTheSoundToggleOffTheEffectsAreSilent) {
  const auto shots = play(kShots, false, "off_shots");
  const auto quiet = play({}, false, "off_noshots");
  const auto diff = minus(shots, quiet);
  // Shots, hits and misses make no sound at all; the music still plays.
  EXPECT_LT(rms(diff, 2, 700), 1e-4);
  EXPECT_GT(rms(shots, 150, 210), 0.03);
  // And the siren and the play button's bang are gone too: the start of the
  // game sounds the same as the menu did.
  const auto on = play({}, true, "on_noshots");
  EXPECT_GT(rms(minus(on, quiet), 220, 330), 0.02) << "with sound on, the start is heard";
}

}  // namespace
