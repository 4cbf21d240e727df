// Reading the sound files: RIFF/WAVE files as SDL reads them, what a path
// that is no sound file gives, and the Ogg Vorbis stream the music voices
// decode from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/sound_helpers.hpp"
#include "platform/asset_files/asset_file.hpp"
#include "platform/sounds/ogg_stream.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::test {
namespace {

using sounds::parse_wav;

// The test files are composed as strings, since those concatenate easily, and become the byte
// vector parse_wav takes only at the end. fmt_body and the sample strings go into chunk, and riff
// wraps the joined chunks.
std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Least significant byte first, whatever the host's own order: 1000 (0x3E8) becomes E8 03 00 00.
std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}
// Negative samples pass through as their two's complement: -300 is 0xFED4 and is written D4 FE.
std::string le16(std::uint16_t v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }

// The size field counts the body alone, not the pad byte that brings an odd body to an even
// length. "odd" gives size 3 but takes 12 bytes: 8 of header, 3 of body, 1 of padding.
std::string chunk(const std::string& id, const std::string& body) {
  std::string c = id + le32(static_cast<std::uint32_t>(body.size())) + body;
  if (body.size() % 2) c += '\0';
  return c;
}
// The 16-byte format body. Block is the bytes in one frame, and the byte rate follows from it:
// 16-bit stereo at 44100 gives 4 and 176400.
std::string fmt_body(int tag, int channels, int rate, int bits) {
  const int block = channels * bits / 8;
  return le16(static_cast<std::uint16_t>(tag)) + le16(static_cast<std::uint16_t>(channels)) +
         le32(static_cast<std::uint32_t>(rate)) + le32(static_cast<std::uint32_t>(rate * block)) +
         le16(static_cast<std::uint16_t>(block)) + le16(static_cast<std::uint16_t>(bits));
}
// The RIFF size leaves out the 8 bytes before "WAVE", hence 4 plus the chunks. A 24-byte fmt chunk
// and a 20-byte data chunk give 48 in a 56-byte file.
std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// Three stereo frames: (1, -1), (2, -2), (300, -300).
const std::string kStereo = le16(1) + le16(0xffff) + le16(2) + le16(0xfffe) + le16(300) + le16(static_cast<std::uint16_t>(-300));

// One file and its expected outcome. The rate matters only when error is empty; otherwise error is
// a piece of text the exception must contain.
struct WavCase {
  const char* name;
  std::string file;
  std::string error;  // empty: reads, as three frames starting (1, -1) or (1, 1) for mono
  int rate = 44100;
};

class WavTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavTest, ReadsOrNamesTheFault) {
  const WavCase& c = GetParam();
  const auto b = bytes(c.file);
  if (!c.error.empty()) {
    try {
      parse_wav(b);
      // FAIL returns from the test, so reaching it cannot fall through to the checks for readable
      // files.
      FAIL() << "read a file that should be refused";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
    return;
  }
  const sounds::Pcm pcm = parse_wav(b);
  EXPECT_EQ(pcm.rate, c.rate);
  ASSERT_EQ(pcm.frames, 3);
  // Three frames make six samples for mono input too, because parse_wav returns both channels
  // interleaved.
  ASSERT_EQ(pcm.samples.size(), 6u);
  EXPECT_EQ(pcm.samples[0], 1);
  // Index 4 is the left side of the third frame, 300 in both kStereo and kMono, so one check
  // serves both layouts.
  EXPECT_EQ(pcm.samples[4], 300);
}

// The same values as the left side of kStereo, so that mono cases pass the shared checks.
const std::string kMono = le16(1) + le16(2) + le16(300);
// KSDATAFORMAT_SUBTYPE_PCM, the sub-format of an extensible 16-bit file.
const std::string kPcmGuid = le32(1) + le16(0) + le16(0x10) + std::string("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8);

// Each case departs from a plain 16-bit file in one respect. In the cut-short one the data chunk
// claims 1000 bytes but holds 13: three 4-byte frames are kept and the odd "x" is dropped. The
// names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, WavTest,
    ::testing::Values(
        WavCase{"stereo", riff(chunk("fmt ", fmt_body(1, 2, 44100, 16)) + chunk("data", kStereo)), ""},
        WavCase{"mono_spread_to_both_sides", riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + chunk("data", kMono)), "",
                22050},
        WavCase{"other_chunks_and_padding_skipped",
                riff(chunk("LIST", "odd") + chunk("fmt ", fmt_body(1, 2, 44100, 16)) + chunk("fact", "1234") +
                     chunk("data", kStereo)),
                ""},
        WavCase{"extensible_pcm",
                riff(chunk("fmt ", fmt_body(0xFFFE, 2, 44100, 16) + le16(22) + le16(16) + le32(3) + kPcmGuid) +
                     chunk("data", kStereo)),
                ""},
        // Streaming writers leave the RIFF size 0: the file's end is the limit.
        WavCase{"zero_riff_size_tolerated",
                "RIFF" + le32(0) + "WAVE" + chunk("fmt ", fmt_body(1, 2, 44100, 16)) + chunk("data", kStereo), ""},
        // A data chunk cut short plays the whole frames it has.
        WavCase{"data_cut_short_keeps_its_frames",
                riff(chunk("fmt ", fmt_body(1, 2, 44100, 16)) + "data" + le32(1000) + kStereo + "x"), ""},
        WavCase{"not_riff", "OggS" + std::string(40, '\0'), "RIFF"},
        WavCase{"too_short", "RIFF", "RIFF"},
        WavCase{"unknown_format", riff(chunk("fmt ", fmt_body(0x55, 2, 44100, 16)) + chunk("data", kStereo)), "format"},
        WavCase{"three_channels", riff(chunk("fmt ", fmt_body(1, 3, 44100, 16)) + chunk("data", kStereo)),
                "only mono and stereo"},
        WavCase{"no_fmt", riff(chunk("data", kStereo)), "fmt chunk"},
        WavCase{"no_data", riff(chunk("fmt ", fmt_body(1, 2, 44100, 16))), "data chunk"},
        WavCase{"short_fmt", riff(chunk("fmt ", "abcd") + chunk("data", kStereo)), "too small"},
        WavCase{"zero_rate", riff(chunk("fmt ", fmt_body(1, 2, 0, 16)) + chunk("data", kStereo)), "sample rate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares all six samples, including the right side, which the table-driven test leaves
// unchecked.
TEST(WavFile, MonoIsSpreadToBothChannels) {
  const auto b = bytes(riff(chunk("fmt ", fmt_body(1, 1, 22050, 16)) + chunk("data", kMono)));
  const sounds::Pcm pcm = parse_wav(b);
  const std::vector<std::int16_t> want{1, 1, 2, 2, 300, 300};
  EXPECT_EQ(pcm.samples, want);
}

// Other sample formats come as 16-bit: 8-bit unsigned, 32-bit float.
TEST(WavFile, OtherSampleFormatsAreReadAs16Bits) {
  // The length is given because the literal contains a zero byte, which would otherwise end the
  // string after two samples.
  const std::string eight("\x80\xff\x00\x80", 4);  // (0, max), (min, 0)
  std::string floats;
  for (float v : {0.5f, -0.25f, 1.0f, 0.0f}) {
    // The float's bits are copied unchanged into an integer so that le32 can write them in file
    // order.
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    floats += le32(u);
  }
  // 8-bit samples are centred on 128: 255 gives (255 - 128) * 256 = 32512, and 0 gives -32768.
  // Floats scale by about 32768, so 0.5 gives 16384, while 1.0 has to stop at 32767. The tolerance
  // of 1 below allows for scaling by 32767 instead.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::int16_t> want;
  } cases[] = {
      {"8-bit", riff(chunk("fmt ", fmt_body(1, 2, 44100, 8)) + chunk("data", eight)), {0, 32512, -32768, 0}},
      {"float", riff(chunk("fmt ", fmt_body(3, 2, 44100, 32)) + chunk("data", floats)), {16384, -8192, 32767, 0}},
  };
  for (const Case& c : cases) {
    const sounds::Pcm pcm = parse_wav(bytes(c.file));
    ASSERT_EQ(pcm.samples.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(pcm.samples[i], c.want[i], 1) << c.name << " " << i;
  }
}

// A path that is no readable sound file of a sane size is refused before
// anything reads it, with an error naming it and why.
TEST(WavFile, WhatIsNoFileIsRefusedByName) {
  TempAssets assets;
  namespace fs = std::filesystem;
  // Three different sounds lend their paths, so the folder, the device link and the oversized file
  // can exist side by side.
  const fs::path folder = assets.sound_path(snd_laser), device = assets.sound_path(snd_tick),
                 huge = assets.sound_path(snd_button);
  fs::create_directories(folder);
  // /dev/zero never ends, so a reader that started on it without checking the file type would not
  // reach an end.
  fs::create_symlink("/dev/zero", device);
  // The file must exist before resize_file can stretch it to one byte over the limit.
  assets.raw(snd_button, "RIFF");
  fs::resize_file(huge, kMaxAssetBytes + 1);  // sparse: takes no room
  const struct {
    std::string path, why;
  } cases[] = {
      {"/nonexistent/cl/snd_laser.wav", "No such file"},
      {folder.string(), "a folder"},
      {device.string(), "not a regular file"},
      {huge.string(), "more than the"},
  };
  for (const auto& c : cases) {
    try {
      sounds::read_file(c.path);
      // ADD_FAILURE, unlike FAIL, lets the loop go on to the remaining paths.
      ADD_FAILURE() << c.path << ": read";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

// Seeking must land on the very frame: decoding from a seek gives the same
// samples as decoding the whole track up to there.
TEST(OggStream, SeekLandsOnTheFrame) {
  TempAssets assets;
  // A rising sweep, so every stretch differs from the next.
  Samples sweep(kRate * 3 * 2);
  double phase = 0;
  for (std::size_t i = 0; i < sweep.size() / 2; ++i) {
    // Adding up the phase keeps the wave unbroken while its frequency climbs from 200 Hz by 600 Hz
    // a second, to 2000 Hz at the end of the three seconds.
    phase += 2 * std::numbers::pi * (200.0 + 600.0 * static_cast<double>(i) / kRate) / kRate;
    sweep[i * 2] = sweep[i * 2 + 1] = static_cast<std::int16_t>(12000 * std::sin(phase));
  }
  assets.ogg(bgm_menu, sweep);
  const std::string file = assets.sound_path(bgm_menu).string();
  sounds::OggStream whole(file);
  EXPECT_EQ(whole.rate(), kRate);
  EXPECT_EQ(whole.channels(), 2);
  ASSERT_EQ(whole.frames(), kRate * 3);
  std::vector<std::int16_t> all(static_cast<std::size_t>(whole.frames()) * 2);
  // read counts frames, not samples, so the buffer holds twice as many values as the number
  // passed.
  ASSERT_EQ(whole.read(all.data(), static_cast<int>(whole.frames())), whole.frames());
  std::int16_t extra[8];
  // At the end of the track read returns 0 instead of wrapping round to the start.
  EXPECT_EQ(whole.read(extra, 4), 0);

  // One stream serves all the positions, so each later seek starts from where the previous read
  // stopped.
  sounds::OggStream s(file);
  for (const std::int64_t at : {std::int64_t{0}, std::int64_t{1}, std::int64_t{4095}, std::int64_t{44100},
                                std::int64_t{100003}, whole.frames() - 500}) {
    ASSERT_TRUE(s.seek(at)) << at;
    std::vector<std::int16_t> got(2048, 0);
    const int n = s.read(got.data(), 1024);
    // The last position is 500 frames from the end, so a request for 1024 must return just 500.
    ASSERT_EQ(n, std::min<std::int64_t>(1024, whole.frames() - at)) << at;
    int worst = 0;
    for (int i = 0; i < n * 2; ++i)
      worst = std::max(worst, std::abs(got[static_cast<std::size_t>(i)] - all[static_cast<std::size_t>(at * 2 + i)]));
    // A landing one frame off would show clearly: at 44100 Hz even the slowest part of the sweep
    // moves by up to about 340 between frames, far above 2.
    EXPECT_LE(worst, 2) << "seek to " << at;
  }
  // Valid positions run from 0 to frames() - 1; the end itself is refused.
  EXPECT_FALSE(s.seek(whole.frames()));
  EXPECT_FALSE(s.seek(-1));
}

TEST(OggStream, RefusesWhatIsNotVorbis) {
  TempAssets assets;
  // Begins with the real Ogg page marker, so matching those four bytes is not enough to accept the
  // file.
  assets.raw(bgm_menu, "OggS but not really a vorbis stream");
  EXPECT_THROW(sounds::OggStream{assets.sound_path(bgm_menu).string()}, std::runtime_error);
  assets.raw(bgm_menu, "");
  EXPECT_THROW(sounds::OggStream{assets.sound_path(bgm_menu).string()}, std::runtime_error);
}

}  // namespace
}  // namespace cl::test
