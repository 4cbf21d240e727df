// The runner's recordings on disk: a WAV file written while the run plays,
// whose header gives at every block what the file holds, up to the format's
// limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/reports.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::uint32_t u32_at(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}

std::int16_t sample_at(const std::string& b, std::size_t i) {
  const auto lo = static_cast<unsigned char>(b[44 + 2 * i]), hi = static_cast<unsigned char>(b[45 + 2 * i]);
  return static_cast<std::int16_t>(std::uint16_t(lo | hi << 8));
}

// The header's two sizes agree with the file's length; returns the samples.
std::size_t samples_if_whole(const std::string& b) {
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return 0;
  EXPECT_EQ(b.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(b.compare(8, 8, "WAVEfmt "), 0);
  EXPECT_EQ(b.compare(36, 4, "data"), 0);
  EXPECT_EQ(u32_at(b, 4), b.size() - 8) << "RIFF size";
  EXPECT_EQ(u32_at(b, 40), b.size() - 44) << "data size";
  return (b.size() - 44) / 2;
}

class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cl_wav_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(WavFile, HoldsTheSamplesAsSixteenBitsAndItsHeaderKeepsUpWhileItGrows) {
  const fs::path path = dir / "r.wav";
  cl::WavWriter w;
  ASSERT_TRUE(w.open(path.string(), 44100)) << w.error();
  {
    const std::string b = read_all(path);
    EXPECT_EQ(samples_if_whole(b), 0u) << "an empty recording from the start";
    EXPECT_EQ(u32_at(b, 24), 44100u) << "rate";
    EXPECT_EQ(u32_at(b, 28), 44100u * 4) << "bytes a second";
  }
  // Values past full scale are clamped; the rest round to the nearest step.
  struct Case {
    float in;
    std::int16_t out;
  };
  const Case cases[] = {{0.f, 0},          {1.f, 32767},       {-1.f, -32767}, {2.5f, 32767}, {-7.f, -32767},
                        {0.5f, 16384},     {-0.5f, -16384},    {0.25f, 8192},  {1e-5f, 0},    {-3.0518e-5f, -1}};
  std::vector<float> first;
  for (const Case& c : cases) first.push_back(c.in);
  ASSERT_TRUE(w.write(first));
  // A frame of sound at a time, as the runner writes, for a few seconds: the
  // file is read back while it is still being written.
  std::vector<float> frame(735 * 2);
  std::size_t written = first.size(), seen_growing = 0;
  for (int f = 0; f < 300; ++f) {
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = float((written + i) % 1000) / 1000.f;
    ASSERT_TRUE(w.write(frame)) << w.error();
    written += frame.size();
    const std::string b = read_all(path);
    const std::size_t n = samples_if_whole(b);
    ASSERT_LE(n, written);
    EXPECT_LT(written - n, std::size_t(1) << 17) << "more than a block held back";
    seen_growing = std::max(seen_growing, n);
  }
  EXPECT_GT(seen_growing, 0u) << "nothing reached the file before it was closed";
  ASSERT_TRUE(w.close()) << w.error();
  const std::string b = read_all(path);
  ASSERT_EQ(samples_if_whole(b), written);
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sample_at(b, i), cases[i].out) << cases[i].in;
}

TEST_F(WavFile, StopsAtItsLimitWithAMessageAndKeepsWhatItHolds) {
  const fs::path path = dir / "full.wav";
  cl::WavWriter w;
  ASSERT_TRUE(w.open(path.string(), 44100, 4000)) << w.error();
  const std::vector<float> half(1000, 0.5f), two(2, 0.5f);
  ASSERT_TRUE(w.write(half));
  ASSERT_TRUE(w.write(half)) << "exactly the limit still fits";
  EXPECT_FALSE(w.write(two));
  EXPECT_NE(w.error().find("at most 4000 bytes"), std::string::npos) << w.error();
  w.close();
  const std::string b = read_all(path);
  EXPECT_EQ(samples_if_whole(b), 2000u);
  EXPECT_EQ(sample_at(b, 1999), 16384);
}

TEST_F(WavFile, TheFormatsLimitIsFourGigabytesOfWholeFrames) {
  // 735 stereo frames of 4 bytes a game frame at 44.1 kHz.
  EXPECT_EQ(cl::wav_frames_that_fit(44100), 1460873);
  EXPECT_LE(1460873ull * 735 * 4, cl::WavWriter::kMaxDataBytes);
  EXPECT_GT(1460874ull * 735 * 4, cl::WavWriter::kMaxDataBytes);
  // At 48 kHz a frame is 800 stereo frames.
  EXPECT_EQ(cl::wav_frames_that_fit(48000, 800 * 4 * 10), 10);
  EXPECT_EQ(cl::wav_frames_that_fit(48000, 800 * 4 * 10 - 4), 9);
}

TEST_F(WavFile, APathThatCannotBeWrittenIsNamed) {
  cl::WavWriter w;
  EXPECT_FALSE(w.open((dir / "no" / "such" / "folder.wav").string(), 44100));
  EXPECT_NE(w.error().find("folder.wav"), std::string::npos) << w.error();
  EXPECT_FALSE(w.open(dir.string(), 44100)) << "a folder";
}

}  // namespace
