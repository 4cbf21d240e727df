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
#include <map>
#include <sstream>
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

// The runner's --music-log lines: on each frame a game track starts, the
// heard gain of every music track that plays.
struct MusicLine {
  int frame = 0;
  std::map<std::string, double> heard;
  // The game tracks heard above silence.
  int game_tracks_heard() const {
    int n = 0;
    for (const auto& [track, gain] : heard) n += track.rfind("bgm_game", 0) == 0 && gain > 0;
    return n;
  }
};

std::vector<MusicLine> music_log(const std::string& out) {
  std::vector<MusicLine> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("music frame=", 0) != 0) continue;
    std::istringstream words(line.substr(6));
    MusicLine m;
    std::string w;
    while (words >> w) {
      const auto eq = w.find('=');
      if (w.substr(0, eq) == "frame") m.frame = std::stoi(w.substr(eq + 1));
      else m.heard[w.substr(0, eq)] = std::stod(w.substr(eq + 1));
    }
    lines.push_back(m);
  }
  return lines;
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

// Esc twice in the lead-in of the first game: the second press comes after
// the game track has started but before leaving is allowed, so it only hands
// the music back to the menu track. After the resume, the first tempo step
// keeps the game's music silent under the menu track.
TEST_F(Recording, AStepAfterMusicStopInTheLeadInKeepsTheGameTrackSilent) {
  std::ofstream(dir_ / "esc.txt") << "220 tap 540 1420\n240 key 27\n330 key 27\n500 tap 540 1400\n";
  std::ofstream(dir_ / "settings.ini") << "[mydata]\nglobal.sfx_volume=0\n";  // the music alone
  const fs::path wav = dir_ / "esc.wav";
  const auto r = sim({"--frames", "1300", "--input", (dir_ / "esc.txt").string(), "--bot", "right", "--settings",
                      dir_.string(), "--wav", wav.string(), "--music-log"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto log = music_log(r.out);
  ASSERT_EQ(log.size(), 2u) << "the game's start and its first tempo step\n" << r.out;
  const MusicLine& step = log[1];
  ASSERT_TRUE(step.heard.count("bgm_game95")) << r.out;
  EXPECT_EQ(step.game_tracks_heard(), 0) << r.out;
  EXPECT_DOUBLE_EQ(step.heard.at("bgm_menu"), 1) << r.out;
  // And the recording agrees: the second after the step is no louder than
  // the second before it, when the menu track played alone.
  const auto mix = load_wav(wav);
  const double before = rms(mix, step.frame - 60, step.frame), after = rms(mix, step.frame, step.frame + 60);
  EXPECT_LT(after, before * 1.2) << "a second track is heard";
}

}  // namespace
