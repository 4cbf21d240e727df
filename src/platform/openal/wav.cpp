/*
 * Reads a whole file into memory and turns WAV bytes into interleaved 16-bit stereo samples. The
 * parser first walks the chunks, remembering where format and data lie, and checks and decodes
 * only afterwards, so the two may come in either order. Whatever it cannot use ends in a
 * std::runtime_error carrying the reason.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/openal/sound_data.hpp"

namespace cl::openal {

namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters. The
// casts come before the shifts to keep the top byte out of a signed int.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

}  // namespace

Pcm parse_wav(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* b = bytes.data();
  if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    bad("not a RIFF/WAVE file");
  // Some writers leave the RIFF size wrong; the file's own end is the limit.
  const std::size_t end = bytes.size();

  const std::uint8_t* fmt = nullptr;
  std::uint32_t fmt_size = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t data_size = 0;
  std::size_t pos = 12;
  while (pos + 8 <= end) {
    const std::uint8_t* id = b + pos;
    const std::uint32_t size = le32(b + pos + 4);
    const std::size_t body = pos + 8;
    // Compared with the bytes left, as adding an untrusted size to `body` could wrap where
    // std::size_t has 32 bits.
    if (size > end - body) {
      if (std::memcmp(id, "data", 4) == 0) bad("the data chunk is cut short");
      break;  // a broken trailing chunk after the data does no harm
    }
    // The first chunk of each kind counts; later duplicates are skipped.
    if (std::memcmp(id, "fmt ", 4) == 0 && !fmt) {
      fmt = b + body;
      fmt_size = size;
    } else if (std::memcmp(id, "data", 4) == 0 && !data) {
      data = b + body;
      data_size = size;
    }
    // A 5-byte chunk takes 6 bytes, so the next header is found 6 after `body`.
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!fmt) bad("no fmt chunk");
  if (fmt_size < 16) bad("the fmt chunk is too short");
  if (!data) bad("no data chunk");

  std::uint16_t tag = le16(fmt);
  const int channels = le16(fmt + 2);
  const std::uint32_t rate = le32(fmt + 4);
  const int block = le16(fmt + 12);
  const int bits = le16(fmt + 14);
  if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the sub-format says what it is
    if (fmt_size < 40) bad("the extensible fmt chunk is too short");
    // The sub-format's first two bytes hold the ordinary format tag.
    tag = le16(fmt + 24);
  }
  if (tag != 1 || bits != 16)
    bad("unsupported sample format (format " + std::to_string(tag) + ", " + std::to_string(bits) +
        " bits): only 16-bit PCM is read");
  if (channels != 1 && channels != 2) bad(std::to_string(channels) + " channels: only mono and stereo are read");
  if (rate < 1000 || rate > 384000) bad("unusable sample rate " + std::to_string(rate));
  // With channels already limited to 1 or 2, this leaves a block of 2 or 4 bytes, so the division
  // below cannot be by zero.
  if (block != channels * 2) bad("block size " + std::to_string(block) + " does not match the channels");

  Pcm pcm;
  pcm.rate = static_cast<int>(rate);
  // A partial frame at the end is dropped: 10 data bytes in blocks of 4 give 2 frames.
  pcm.frames = data_size / static_cast<std::uint32_t>(block);
  pcm.samples.resize(static_cast<std::size_t>(pcm.frames) * 2);
  for (std::int64_t i = 0; i < pcm.frames; ++i) {
    const std::uint8_t* f = data + i * block;
    const auto l = static_cast<std::int16_t>(le16(f));
    // Mono is copied to both sides, so the output has two samples a frame either way.
    const auto r = channels == 2 ? static_cast<std::int16_t>(le16(f + 2)) : l;
    pcm.samples[static_cast<std::size_t>(i) * 2] = l;
    pcm.samples[static_cast<std::size_t>(i) * 2 + 1] = r;
  }
  return pcm;
}

// Opening at the end lets tellg() give the size. An empty file yields an empty vector without a
// read.
std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) throw std::runtime_error("cannot read " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace cl::openal
