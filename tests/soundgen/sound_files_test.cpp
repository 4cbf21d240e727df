// Checks the sounds the build synthesised into the assets folder: every
// catalogue sound is there in the right format and at the catalogue length,
// at a sane level, the music loops without a click, and the game tracks are
// one composition at different tempos.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The decoder itself is the game's (platform/sounds/ogg_stream.cpp), which
// the browser's sounds below load through.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "assets/catalogue.hpp"
#include "platform/sounds/sound_data.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
const fs::path kSoundDir = fs::path(CL_ASSET_DIR) / "sounds";

// Decoded 16-bit audio, interleaved.
struct Pcm {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
  double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0.0; }
  int at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
  int peak() const {
    int p = 0;
    for (auto s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
  }
  double rms() const {
    double e = 0.0;
    for (auto s : samples) e += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(e / samples.size());
  }
};

std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

// A small RIFF reader: 16-bit PCM only. Sets `error` and returns nothing on
// anything else.
std::optional<Pcm> read_wav(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return std::nullopt;
  }
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  if (le32(b, 4) + 8 != b.size()) {
    error = "RIFF size does not match the file size";
    return std::nullopt;
  }
  Pcm pcm;
  bool have_fmt = false, have_data = false;
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    const std::string id = b.substr(pos, 4);
    const std::uint32_t size = le32(b, pos + 4);
    const std::size_t body = pos + 8;
    if (body + size > b.size()) {
      error = "chunk '" + id + "' runs past the end";
      return std::nullopt;
    }
    if (id == "fmt ") {
      if (size < 16 || le16(b, body) != 1 || le16(b, body + 14) != 16) {
        error = "not 16-bit PCM";
        return std::nullopt;
      }
      pcm.channels = le16(b, body + 2);
      pcm.rate = static_cast<int>(le32(b, body + 4));
      const std::uint16_t align = le16(b, body + 12);
      if (pcm.channels < 1 || pcm.channels > 2 || align != pcm.channels * 2 ||
          le32(b, body + 8) != static_cast<std::uint32_t>(pcm.rate) * align) {
        error = "inconsistent format chunk";
        return std::nullopt;
      }
      have_fmt = true;
    } else if (id == "data") {
      if (!have_fmt || size % (2u * pcm.channels) != 0) {
        error = "data chunk before the format or not whole frames";
        return std::nullopt;
      }
      pcm.samples.resize(size / 2);
      for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<std::int16_t>(le16(b, body + 2 * i));
      have_data = true;
    }
    pos = body + size + (size & 1);
  }
  if (!have_data) {
    error = "no data chunk";
    return std::nullopt;
  }
  return pcm;
}

std::optional<Pcm> read_ogg(const fs::path& path, std::string& error) {
  int channels = 0, rate = 0;
  short* out = nullptr;
  const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
  if (frames <= 0 || !out) {
    error = "stb_vorbis cannot decode it";
    return std::nullopt;
  }
  Pcm pcm;
  pcm.channels = channels;
  pcm.rate = rate;
  pcm.samples.assign(out, out + static_cast<std::size_t>(frames) * channels);
  std::free(out);
  return pcm;
}

std::vector<cl::SoundId> all_sounds() {
  std::vector<cl::SoundId> v;
  for (int id = 1; id < cl::kSoundCount; ++id) v.push_back(static_cast<cl::SoundId>(id));
  return v;
}

fs::path file_of(const cl::SoundInfo& info) {
  return kSoundDir / (std::string(info.name) + (info.streamed ? ".ogg" : ".wav"));
}

// Decodes each file once for all the tests.
const Pcm& decoded(cl::SoundId id) {
  static std::map<cl::SoundId, Pcm> cache;
  if (auto it = cache.find(id); it != cache.end()) return it->second;
  const cl::SoundInfo& info = cl::sound_info(id);
  std::string error;
  auto pcm = info.streamed ? read_ogg(file_of(info), error) : read_wav(file_of(info), error);
  if (!pcm) ADD_FAILURE() << file_of(info) << ": " << error;
  return cache[id] = pcm.value_or(Pcm{});
}

// The tempo in a game track's name ("bgm_game105" -> 105), or 0.
int named_bpm(std::string_view name) {
  constexpr std::string_view prefix = "bgm_game";
  if (name.substr(0, prefix.size()) != prefix) return 0;
  int bpm = 0;
  const auto digits = name.substr(prefix.size());
  std::from_chars(digits.data(), digits.data() + digits.size(), bpm);
  return bpm;
}

// The game track's recordings, slowest first.
std::vector<cl::SoundId> game_tracks() { return {std::begin(cl::kGameTracks), std::end(cl::kGameTracks)}; }

// ---- every sound ---------------------------------------------------------------

class SoundFile : public testing::TestWithParam<cl::SoundId> {};

TEST_P(SoundFile, ExistsInItsFormatAtTheCatalogueLength) {
  const cl::SoundInfo& info = cl::sound_info(GetParam());
  ASSERT_TRUE(fs::is_regular_file(file_of(info))) << file_of(info) << " is missing";
  const Pcm& pcm = decoded(GetParam());
  ASSERT_GT(pcm.frames(), 0u);
  EXPECT_EQ(pcm.rate, kRate);
  if (info.streamed) {
    EXPECT_EQ(pcm.channels, 2) << "music is stereo";
    EXPECT_NEAR(pcm.seconds(), info.seconds, 0.050);
  } else {
    EXPECT_TRUE(pcm.channels == 1 || pcm.channels == 2);
    EXPECT_NEAR(pcm.seconds(), info.seconds, 0.010);
  }
}

// RMS of the loudest 50 ms, in dB under full scale.
double loudness_db(const Pcm& pcm) {
  const std::size_t window = kRate / 20, n = pcm.frames();
  double sum = 0, loudest = 0;
  auto power = [&](std::size_t i) {
    double e = 0;
    for (int c = 0; c < pcm.channels; ++c) e += static_cast<double>(pcm.at(i, c)) * pcm.at(i, c);
    return e / pcm.channels;
  };
  for (std::size_t i = 0; i < n; ++i) {
    sum += power(i);
    if (i >= window) sum -= power(i - window);
    loudest = std::max(loudest, sum);
  }
  return 10 * std::log10(loudest / static_cast<double>(std::min(window, n)) / (32768.0 * 32768.0));
}

double peak_db(const Pcm& pcm) { return 20 * std::log10(pcm.peak() / 32768.0); }

// Each sound leaves room for what plays with it, and is more than silence.
TEST_P(SoundFile, KeepsClearOfFullScaleAndIsHeard) {
  const Pcm& pcm = decoded(GetParam());
  ASSERT_GT(pcm.frames(), 0u);
  EXPECT_LT(peak_db(pcm), -3) << "too close to full scale";
  EXPECT_GT(loudness_db(pcm), -35) << "barely anything but silence";
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundFile, testing::ValuesIn(all_sounds()),
                         [](const auto& p) { return std::string(cl::sound_info(p.param).name); });

// ---- effects ----------------------------------------------------------------------

std::vector<cl::SoundId> effects() {
  std::vector<cl::SoundId> v;
  for (cl::SoundId id : all_sounds())
    if (!cl::sound_info(id).streamed) v.push_back(id);
  return v;
}

class Effect : public testing::TestWithParam<cl::SoundId> {};

// Something at least 40 dB under the peak within the first 2 ms: the silence
// before the attack has been trimmed.
TEST_P(Effect, AnswersAtOnce) {
  const Pcm& pcm = decoded(GetParam());
  ASSERT_GT(pcm.frames(), 0u);
  const int limit = pcm.peak() / 100;
  std::size_t first = 0;
  while (first < pcm.frames() && std::abs(pcm.at(first, 0)) <= limit &&
         std::abs(pcm.at(first, pcm.channels - 1)) <= limit)
    ++first;
  EXPECT_LT(first, static_cast<std::size_t>(kRate / 500)) << "leading silence of " << first << " frames";
}

// A one-shot has died away by its catalogue length instead of being cut off
// there: its last 20 ms are at least 30 dB under its peak.
TEST_P(Effect, HasDiedAwayByItsEnd) {
  const Pcm& pcm = decoded(GetParam());
  const std::size_t tail = kRate / 50;
  ASSERT_GT(pcm.frames(), tail);
  double e = 0.0;
  for (std::size_t i = pcm.frames() - tail; i < pcm.frames(); ++i)
    for (int c = 0; c < pcm.channels; ++c) e += static_cast<double>(pcm.at(i, c)) * pcm.at(i, c);
  EXPECT_LT(std::sqrt(e / (tail * pcm.channels)), pcm.peak() * 0.0316);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Effect, testing::ValuesIn(effects()),
                         [](const auto& p) { return std::string(cl::sound_info(p.param).name); });

// ---- music -----------------------------------------------------------------------

std::vector<cl::SoundId> music() {
  std::vector<cl::SoundId> v;
  for (cl::SoundId id : all_sounds())
    if (cl::sound_info(id).streamed) v.push_back(id);
  return v;
}

class Loop : public testing::TestWithParam<cl::SoundId> {};

// The jump from the last frame to the first, per channel, is no larger than
// what the track typically does from one frame to the next (the 99th
// percentile of its frame-to-frame jumps).
TEST_P(Loop, EndRunsIntoTheStart) {
  const Pcm& pcm = decoded(GetParam());
  ASSERT_GT(pcm.frames(), 1000u);
  const std::size_t n = pcm.frames();
  for (int c = 0; c < pcm.channels; ++c) {
    std::vector<int> jumps;
    for (std::size_t i = 0; i + 1 < n; ++i) jumps.push_back(std::abs(pcm.at(i + 1, c) - pcm.at(i, c)));
    std::sort(jumps.begin(), jumps.end());
    const int typical = jumps[jumps.size() * 99 / 100];
    const int seam = std::abs(pcm.at(0, c) - pcm.at(n - 1, c));
    EXPECT_LE(seam, typical) << "channel " << c << ": click at the loop point";
  }
}

INSTANTIATE_TEST_SUITE_P(Music, Loop, testing::ValuesIn(music()),
                         [](const auto& p) { return std::string(cl::sound_info(p.param).name); });

TEST(GameTracks, CoverTheTempoSteps) {
  std::vector<int> tempos;
  for (cl::SoundId id : all_sounds())
    if (const int bpm = named_bpm(cl::sound_info(id).name)) tempos.push_back(bpm);
  std::sort(tempos.begin(), tempos.end());
  EXPECT_EQ(tempos, (std::vector<int>{90, 95, 100, 105, 110, 115, 120}));
  std::vector<int> in_order;
  for (cl::SoundId id : game_tracks()) in_order.push_back(named_bpm(cl::sound_info(id).name));
  EXPECT_EQ(in_order, tempos) << "the recordings, slowest first";
}

// A step divides the position by its divisor: the whole loop of one
// recording maps onto the whole loop of the next, end onto end.
TEST(GameTracks, EachLoopMapsOntoTheNextByTheStepsDivisor) {
  const auto tracks = game_tracks();
  for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
    const Pcm& slower = decoded(tracks[i]);
    const Pcm& faster = decoded(tracks[i + 1]);
    ASSERT_GT(faster.frames(), 0u);
    EXPECT_NEAR(slower.seconds() / faster.seconds(), cl::kGameTempoDivisors[i], 2e-5)
        << cl::sound_info(tracks[i + 1]).name;
  }
}

// Loudness per sixteenth note (384 of them over 24 bars).
std::vector<double> sixteenth_envelope(const Pcm& pcm) {
  constexpr int kSlots = 24 * 16;
  std::vector<double> env(kSlots, 0.0);
  const std::size_t n = pcm.frames();
  for (int k = 0; k < kSlots; ++k) {
    const std::size_t a = n * k / kSlots, b = n * (k + 1) / kSlots;
    double e = 0.0;
    for (std::size_t i = a; i < b; ++i)
      for (int c = 0; c < pcm.channels; ++c) e += static_cast<double>(pcm.at(i, c)) * pcm.at(i, c);
    env[k] = std::sqrt(e / std::max<std::size_t>(1, b - a));
  }
  return env;
}

double correlation(const std::vector<double>& x, const std::vector<double>& y) {
  const double n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxy / std::sqrt(sxx * syy);
}

// The same bar and beat sounds the same at every tempo: the loudness per
// sixteenth note of each game track follows the slowest one closely, and much
// more closely than when shifted by an eighth note.
TEST(GameTracks, SameMusicAtEveryTempo) {
  const auto tracks = game_tracks();
  ASSERT_GE(tracks.size(), 2u);
  const auto reference = sixteenth_envelope(decoded(tracks.front()));
  for (cl::SoundId id : tracks) {
    const auto env = sixteenth_envelope(decoded(id));
    std::vector<double> shifted(env.size());
    for (std::size_t k = 0; k < env.size(); ++k) shifted[k] = env[(k + 2) % env.size()];
    const double aligned = correlation(reference, env);
    EXPECT_GT(aligned, 0.9) << cl::sound_info(id).name;
    EXPECT_GT(aligned, correlation(reference, shifted) + 0.2) << cl::sound_info(id).name;
  }
}

// ---- the mix ----------------------------------------------------------------------

// Shots and hits come many a second late in a game: each sits under every
// game track it plays over, a miss too.
TEST(Mix, ShotsHitsAndMissesSitUnderTheMusic) {
  for (cl::SoundId track : game_tracks()) {
    const double music = loudness_db(decoded(track));
    EXPECT_LT(loudness_db(decoded(cl::snd_laser)), music - 6) << cl::sound_info(track).name;
    EXPECT_LT(loudness_db(decoded(cl::snd_explosion)), music - 3) << cl::sound_info(track).name;
    EXPECT_LT(loudness_db(decoded(cl::snd_error)), music - 3) << cl::sound_info(track).name;
  }
}

// The play button starts three copies of the explosion at once; they add up
// sample by sample. The sum stands well out over the menu track and, even
// with its peak on the track's, stays 1 dB under full scale.
TEST(Mix, ThePlayButtonsThreeBangsSumLoudAndClean) {
  const Pcm& bang = decoded(cl::snd_explosion);
  const Pcm& menu = decoded(cl::bgm_menu);
  ASSERT_GT(bang.frames(), 0u);
  Pcm three = bang;
  for (auto& s : three.samples) s = static_cast<std::int16_t>(std::clamp(3 * int(s), -32768, 32767));
  EXPECT_GT(loudness_db(three), loudness_db(menu) + 3) << "not loud";
  EXPECT_LT(3 * bang.peak() + menu.peak(), 0.89 * 32768) << "the bang and the music may clip";
}

// Onset strength, one value a millisecond: the energy of the change from one
// frame to the next, which the drum hits dominate.
std::vector<double> onset_envelope(const Pcm& pcm) {
  std::vector<double> env(pcm.frames() * 1000 / kRate);
  for (std::size_t k = 0; k < env.size(); ++k) {
    const std::size_t a = std::max<std::size_t>(1, k * kRate / 1000), b = (k + 1) * kRate / 1000;
    double e = 0;
    for (std::size_t i = a; i < b; ++i)
      for (int c = 0; c < pcm.channels; ++c) {
        const double d = pcm.at(i, c) - pcm.at(i - 1, c);
        e += d * d;
      }
    env[k] = std::sqrt(e);
  }
  return env;
}

double sample(const std::vector<double>& env, double ms) {
  const auto i = static_cast<std::size_t>(ms);
  if (ms < 0 || i + 1 >= env.size()) return 0;
  const double f = ms - static_cast<double>(i);
  return env[i] * (1 - f) + env[i + 1] * f;
}

// How far, in ms, the faster recording's sound of the musical point that the
// slower one plays at `at` ms lies from `at` / `divisor`: the lag at which two
// seconds of the faster one's onsets best match the slower one's, played
// faster by the divisor. Searched over 130 ms each way (less than a
// sixteenth note at 120 BPM).
double beat_offset_ms(const std::vector<double>& slower, const std::vector<double>& faster, double at,
                      double divisor) {
  constexpr int kWindow = 2000, kSearch = 130;
  std::vector<double> x(kWindow);
  for (int t = 0; t < kWindow; ++t) x[t] = sample(slower, at + t * divisor);
  int best = 0;
  double best_r = -2;
  for (int lag = -kSearch; lag <= kSearch; ++lag) {
    std::vector<double> y(kWindow);
    for (int t = 0; t < kWindow; ++t) y[t] = sample(faster, at / divisor + t + lag);
    if (const double r = correlation(x, y); r > best_r) best_r = r, best = lag;
  }
  return best;
}

// The game's tempo steps divide the position by the step's divisor: the new
// recording must go on from the same bar and beat, wherever in the loop the
// step comes. Measured on the audio, at twelve points along each loop.
TEST(GameTracks, AStepGoesOnFromTheSameBeat) {
  const auto tracks = game_tracks();
  for (std::size_t i = 0; i + 1 < tracks.size(); ++i) {
    const auto slower = onset_envelope(decoded(tracks[i]));
    const auto faster = onset_envelope(decoded(tracks[i + 1]));
    const double divisor = cl::kGameTempoDivisors[i];
    const double span = static_cast<double>(slower.size()) - 2000 * divisor - 10;
    ASSERT_GT(span, 0);
    for (int k = 1; k <= 12; ++k) {
      const double at = span * k / 12.5;
      EXPECT_LE(std::fabs(beat_offset_ms(slower, faster, at, divisor)), 3)
          << cl::sound_info(tracks[i]).name << " at " << at / 1000 << " s into "
          << cl::sound_info(tracks[i + 1]).name;
    }
  }
}

// ---- the tool itself ---------------------------------------------------------------

const fs::path kTool = fs::path(CL_ASSET_DIR).parent_path() / "soundgen";

// Runs the tool without a shell, output discarded; returns its exit status.
int run_tool(const std::vector<std::string>& args) {
  std::vector<std::string> all{kTool.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class Tool : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(kTool)) << kTool << " is missing";
    char pattern[] = "/tmp/soundgen_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(Tool, RefusesBadArguments) {
  EXPECT_NE(run_tool({}), 0) << "no output folder";
  EXPECT_NE(run_tool({(dir_ / "out").string(), "snd_no_such_sound"}), 0) << "a name outside the catalogue";
  EXPECT_FALSE(fs::exists(dir_ / "out" / "snd_no_such_sound.wav"));
  std::ofstream(dir_ / "blocker") << "x";
  EXPECT_NE(run_tool({(dir_ / "blocker").string(), "snd_button"}), 0) << "output folder is a file";
}

// Rendering is deterministic: a second run writes the same bytes as the build
// did, and leaves no temporary files behind.
TEST_F(Tool, RerendersTheSameBytes) {
  std::vector<std::string> args{dir_.string()};
  std::vector<std::string> names;
  for (cl::SoundId id : all_sounds())
    if (!cl::sound_info(id).streamed) names.push_back(cl::sound_info(id).name);
  ASSERT_FALSE(names.empty());
  args.insert(args.end(), names.begin(), names.end());
  ASSERT_EQ(run_tool(args), 0);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const std::string& name : names) {
    const std::string file = name + ".wav";
    ASSERT_TRUE(fs::is_regular_file(dir_ / file)) << file;
    EXPECT_TRUE(bytes(dir_ / file) == bytes(kSoundDir / file)) << file << " differs from the build's";
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// The browser's sounds (--web): every one Ogg Vorbis, no WAV to download,
// and the game loads the effects from them as the same sounds as the
// desktop's: the same length and rate, the same level within a decibel, the
// same waveform but for the encoder's small loss.
TEST_F(Tool, BrowserSoundsAreOggThatLoadAsTheDesktopsEffects) {
  const std::vector<std::string> names{"snd_laser", "snd_button", "snd_explosion", "snd_rating10"};
  std::vector<std::string> args{"--web", (dir_ / "sounds").string()};
  args.insert(args.end(), names.begin(), names.end());
  ASSERT_EQ(run_tool(args), 0);
  for (const auto& entry : fs::directory_iterator(dir_ / "sounds"))
    EXPECT_EQ(entry.path().extension(), ".ogg") << entry.path();

  std::vector<std::string> problems;
  const auto log = [&](const std::string& line) { problems.push_back(line); };
  const cl::sounds::SoundTable web = cl::sounds::load_sounds(dir_.string(), log);
  const cl::sounds::SoundTable desktop = cl::sounds::load_sounds(CL_ASSET_DIR, log);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto id = [&] {
      for (cl::SoundId i : all_sounds())
        if (name == cl::sound_info(i).name) return i;
      return cl::SoundId{};
    }();
    const auto& w = web[static_cast<std::size_t>(id)];
    const auto& d = desktop[static_cast<std::size_t>(id)];
    ASSERT_TRUE(w && d);
    ASSERT_FALSE(w->streamed);
    EXPECT_EQ(w->rate, d->rate);
    ASSERT_EQ(w->frames, d->frames);
    double ee = 0, ew = 0, ed = 0;
    for (std::size_t i = 0; i < d->pcm.samples.size(); ++i) {
      const double a = w->pcm.samples[i], b = d->pcm.samples[i];
      ee += (a - b) * (a - b);
      ew += a * a;
      ed += b * b;
    }
    ASSERT_GT(ed, 0);
    EXPECT_NEAR(10 * std::log10(ew / ed), 0.0, 1.0) << "level";
    // 14 to 24 dB at the browser's quality; a shifted, swapped or
    // garbled decode is near or under 0.
    EXPECT_GT(10 * std::log10(ed / ee), 10.0) << "signal to coding noise, dB";
  }
  // Only the chosen sounds were made: every other one is reported missing.
  EXPECT_EQ(problems.size(), static_cast<std::size_t>(cl::kSoundCount - 1) - names.size());
}

}  // namespace
