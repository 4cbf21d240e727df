// Listening to the real mixer: the runner plays scripted games through
// OpenAL Soft (its loopback device, one frame of sound per game frame) and
// the recordings are checked with numbers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_sim.hpp"

namespace {

namespace fs = std::filesystem;
using cl::test::sim;

constexpr int kRate = 44100;
constexpr int kPerFrame = kRate / 60;  // 735 sample frames per game frame

// The samples of a 16-bit stereo WAV written by the runner, interleaved.
std::vector<std::int16_t> load_samples(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> out;
  if (bytes.size() < 44) return out;
  out.resize((bytes.size() - 44) / 2);
  std::memcpy(out.data(), &bytes[44], out.size() * 2);
  return out;
}

// Its mono mix.
std::vector<float> mono(const std::vector<std::int16_t>& stereo) {
  std::vector<float> m(stereo.size() / 2);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = (float(stereo[2 * i]) + float(stereo[2 * i + 1])) / 65536.f;
  return m;
}

std::vector<float> load_wav(const fs::path& p) { return mono(load_samples(p)); }

// Samples at full scale (the recording clamps what went past it) in game
// frames [from, to).
int clipped(const std::vector<std::int16_t>& stereo, int from = 1, int to = 1 << 30) {
  int n = 0;
  for (std::size_t i = std::size_t(from - 1) * kPerFrame * 2; i < std::size_t(to - 1) * kPerFrame * 2 && i < stereo.size(); ++i)
    n += stereo[i] >= 32767 || stereo[i] <= -32767;
  return n;
}

int peak(const std::vector<std::int16_t>& stereo) {
  int p = 0;
  for (std::int16_t v : stereo) p = std::max(p, std::abs(int(v)));
  return p;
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

// A whole game as the bot plays it, recorded: the play button's bang, hits
// and misses, three tempo steps (waves 3, 7 and 16), the bot stopping and the
// game lost, the tally, and the continue back to the menu.
constexpr int kTap = 220;          // the play button is released on this frame
constexpr int kBang = 42;          // the 0.7 s after it
constexpr int kBotStops = 6000;
constexpr int kGameFrames = 7600;

struct BotGame {
  std::vector<std::int16_t> samples;
  std::string out;
};

// The lag, in sample frames up to `max`, at which `late` repeats `early`
// most closely over game frames [from, to).
int lag_of(const std::vector<std::int16_t>& early, const std::vector<std::int16_t>& late, int from, int to, int max) {
  int best = 0;
  double best_sum = -1;
  for (int lag = 0; lag <= max; ++lag) {
    double sum = 0;
    for (std::size_t i = std::size_t(from) * kPerFrame * 2; i < std::size_t(to) * kPerFrame * 2; ++i) {
      const double d = double(early[i]) - late[i + 2 * std::size_t(lag)];
      sum += d * d;
    }
    if (best_sum < 0 || sum < best_sum) best = lag, best_sum = sum;
  }
  return best;
}

class BotGameRecording : public Recording {
 protected:
  // `settings` is a line for the settings file; `extra` more runner arguments.
  BotGame record(const std::string& name, const std::string& settings, std::vector<std::string> extra = {}) {
    const fs::path folder = dir_ / name;
    fs::create_directories(folder);
    std::ofstream(folder / "settings.ini") << "[mydata]\n" << settings << "\n";
    // The middle of the play button's hit area, and a touch in the lower
    // half of the screen to continue at the tally.
    std::ofstream(folder / "input.txt") << kTap << " tap 540 1420\n7000 tap 100 1200\n";
    const fs::path wav = folder / "game.wav";
    std::vector<std::string> args{"--frames", std::to_string(kGameFrames), "--input", (folder / "input.txt").string(),
                                  "--bot", "right", "--bot-stop", std::to_string(kBotStops), "--settings",
                                  folder.string(), "--wav", wav.string(), "--music-log"};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = sim(args);
    EXPECT_EQ(r.status, 0) << r.out;
    return {load_samples(wav), r.out};
  }
};

TEST_F(BotGameRecording, HasNoClippedSamplesAndTheLimiterNeverActs) {
  const BotGame raw = record("raw", "", {"--no-limiter"}), limited = record("limited", "");
  ASSERT_EQ(raw.samples.size(), std::size_t(kGameFrames) * kPerFrame * 2);
  ASSERT_EQ(limited.samples.size(), raw.samples.size());
  EXPECT_EQ(clipped(raw.samples, kTap, kTap + kBang), 0) << "the play button's bang, as summed";
  EXPECT_EQ(clipped(raw.samples), 0) << "the game, as summed";
  EXPECT_LT(peak(raw.samples), 0.89 * 32768) << "less than 1 dB of headroom left";
  EXPECT_EQ(clipped(limited.samples), 0) << "the game as players hear it";

  // The limiter's look-ahead delays the output by a millisecond or so; past
  // that, the two recordings are the same: it never had to turn the mix down.
  const int lag = lag_of(raw.samples, limited.samples, 100, 300, 256);
  double sum = 0;
  int worst = 0;
  for (std::size_t i = 0; i + 2 * std::size_t(lag) < raw.samples.size(); ++i) {
    const int d = std::abs(int(raw.samples[i]) - limited.samples[i + 2 * std::size_t(lag)]);
    sum += double(d) * d;
    worst = std::max(worst, d);
  }
  EXPECT_LT(std::sqrt(sum / double(raw.samples.size())), 3.0) << "RMS difference, in steps of 16 bits";
  EXPECT_LT(worst, 33) << "largest difference, in steps of 16 bits (-60 dB)";

  // The game's start and the three steps: each time one game track is heard.
  const auto log = music_log(limited.out);
  ASSERT_EQ(log.size(), 4u) << limited.out;
  for (const MusicLine& m : log) EXPECT_EQ(m.game_tracks_heard(), 1) << "frame " << m.frame << "\n" << limited.out;
}

// The same game twice, with the music alone and the effects alone.
TEST_F(BotGameRecording, ShotsAndHitsStayUnderTheMusicAndTheBangStandsOut) {
  const auto music = mono(record("music", "global.sfx_volume=0").samples);
  const auto effects = mono(record("effects", "global.music_volume=0").samples);
  // From the game track's rise to the bot's stop: lasers and hits, many a
  // second late on, together quieter than the music.
  const double music_rms = rms(music, 500, kBotStops), effects_rms = rms(effects, 500, kBotStops);
  EXPECT_GT(effects_rms, 0.01) << "the effects are heard";
  EXPECT_LT(effects_rms, 0.8 * music_rms);
  // The bang stands well over the menu track it sounds on.
  EXPECT_GT(rms(effects, kTap, kTap + kBang), 2 * rms(music, kTap, kTap + kBang));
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

// A long recording is written while the run plays: killed part-way, the
// file is a whole WAV file of what it had recorded, and memory never holds
// the whole recording.
TEST_F(Recording, ARunCutShortLeavesARecordingThatPlaysAsFarAsItGot) {
  const fs::path wav = dir_ / "long.wav";
  const int null = ::open("/dev/null", O_WRONLY);
  const pid_t pid = cl::test::start_sim({"--frames", "200000", "--wav", wav.string()}, null);
  ASSERT_GT(pid, 0);
  // Ten seconds of sound on the disk, well before the run's hour of it ends.
  auto data_bytes = [&]() -> std::uint64_t {
    std::ifstream f(wav, std::ios::binary);
    unsigned char h[44] = {};
    if (!f.read(reinterpret_cast<char*>(h), 44)) return 0;
    return std::uint64_t(h[40]) | std::uint64_t(h[41]) << 8 | std::uint64_t(h[42]) << 16 | std::uint64_t(h[43]) << 24;
  };
  const auto t0 = std::chrono::steady_clock::now();
  while (data_bytes() < 10u * kRate * 4 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ::kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself";
  ASSERT_GE(data_bytes(), 10u * kRate * 4) << "no ten seconds of sound in the file within a minute";
  const auto size = fs::file_size(wav);
  EXPECT_EQ(data_bytes(), size - 44) << "the header gives what the file holds";
  const auto mix = load_wav(wav);
  EXPECT_GT(rms(mix, 150, 210), 0.03) << "the menu music is in it";
}

TEST_F(Recording, MoreThanAWavFileHoldsIsRefusedBeforeTheRun) {
  const fs::path wav = dir_ / "huge.wav";
  // 4 GB at 44.1 kHz stereo: 1 460 873 frames of the game.
  const auto r = sim({"--frames", "1460874", "--wav", wav.string()}, 30);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("4 GB"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1460873"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(wav));
}

}  // namespace
