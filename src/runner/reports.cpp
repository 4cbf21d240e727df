#include "runner/reports.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gameplay/lanes.hpp"
#include "platform/storage.hpp"

namespace cl {

std::string state_text(const Game& g, long long frame) {
  std::string out = "frame=" + std::to_string(frame) + "\n";
  // The room the frame ended in: a room change is the last phase of a frame.
  out += "room=" + g.world.room().name + "\n";
  g.state.each_number([&](const char* name, double v) {
    out += name;
    out += '=';
    out += format_real(v);
    out += '\n';
  });
  for (KindId k = 0; k < KindId(Kind::kCount); ++k) {
    const int n = g.world.count(k);
    if (n > 0) out += std::string("count.") + kind_name(k) + "=" + std::to_string(n) + "\n";
  }
  // What the seed chose: the colours of the blocks in play, r, g or b, the
  // lowest (the next to reach the cannon) first.
  std::vector<const Instance*> blocks;
  for (const Instance* i : g.world.snapshot())
    if (i->kind() == id(Kind::enemy)) blocks.push_back(i);
  std::stable_sort(blocks.begin(), blocks.end(), [](const Instance* a, const Instance* b) { return a->y > b->y; });
  out += "blocks=";
  for (const Instance* b : blocks) {
    const int f = colour_frame(b->tint);
    out += f >= 0 ? "rgb"[f] : '?';
  }
  out += '\n';
  return out;
}

void print_state(const Game& g, long long frame) {
  std::fputs(state_text(g, frame).c_str(), stdout);
  std::fflush(stdout);
}


namespace {

// Stereo samples a block holds: 0.74 s at 44.1 kHz, 256 KB.
constexpr std::size_t kBlockSamples = std::size_t(1) << 16;

void put_u32(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void put_u16(unsigned char* at, std::uint16_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  return false;
}

bool WavWriter::open(const std::string& path, int rate, std::uint64_t max_data_bytes) {
  close();
  path_ = path;
  error_.clear();
  file_bytes_ = 0;
  max_data_bytes_ = std::min(max_data_bytes, kMaxDataBytes) / 4 * 4;
  block_.clear();
  block_.reserve(kBlockSamples * 2);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return fail("cannot write '" + path + "': " + std::strerror(errno));
  unsigned char h[44] = {};
  std::memcpy(h, "RIFF", 4);
  put_u32(h + 4, 36);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put_u32(h + 16, 16);
  put_u16(h + 20, 1);  // PCM
  put_u16(h + 22, 2);
  put_u32(h + 24, std::uint32_t(rate));
  put_u32(h + 28, std::uint32_t(rate) * 4);
  put_u16(h + 32, 4);
  put_u16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put_u32(h + 40, 0);
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0)
    return fail("cannot write '" + path + "': " + std::strerror(errno));
  return true;
}

bool WavWriter::write(std::span<const float> samples) {
  if (!file_) return fail("'" + path_ + "' is not open");
  const std::uint64_t held = file_bytes_ + block_.size(), bytes = std::uint64_t(samples.size()) * 2;
  if (bytes > max_data_bytes_ - held)
    return fail("'" + path_ + "' is full: a WAV file holds at most " + std::to_string(max_data_bytes_) +
                " bytes of sound");
  for (float v : samples) {
    const float c = v < -1.f ? -1.f : (v > 1.f ? 1.f : v);
    const auto u = std::uint16_t(std::int16_t(std::lround(c * 32767.f)));
    // Little-endian on the disk whatever the machine.
    block_.push_back(static_cast<unsigned char>(u));
    block_.push_back(static_cast<unsigned char>(u >> 8));
    if (block_.size() == kBlockSamples * 2 && !flush()) return false;
  }
  return true;
}

bool WavWriter::flush() {
  if (!file_) return false;
  if (std::fwrite(block_.data(), 1, block_.size(), file_) != block_.size())
    return fail("cannot write '" + path_ + "': " + std::strerror(errno));
  file_bytes_ += block_.size();
  block_.clear();
  // The sizes of what the file now holds, then back to its end.
  unsigned char riff[4], data[4];
  put_u32(riff, std::uint32_t(36 + file_bytes_));
  put_u32(data, std::uint32_t(file_bytes_));
  if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(riff, 1, 4, file_) != 4 ||
      std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(data, 1, 4, file_) != 4 ||
      std::fseek(file_, 0, SEEK_END) != 0 || std::fflush(file_) != 0)
    return fail("cannot write '" + path_ + "': " + std::strerror(errno));
  return true;
}

bool WavWriter::close() {
  if (!file_) return error_.empty();
  const bool flushed = flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) fail("cannot write '" + path_ + "': " + std::strerror(errno));
  return flushed && closed && error_.empty();
}

long long wav_frames_that_fit(int rate, std::uint64_t max_data_bytes) {
  // Frame f ends at stereo frame f * rate / kFrameRate (rounded down), 4 bytes each.
  const std::uint64_t frames = max_data_bytes / 4;
  return (long long)((kFrameRate * (frames + 1) - 1) / std::uint64_t(rate));
}

bool block_on_screen(const Game& g) {
  bool found = false;
  for (const Instance* i : g.world.snapshot()) {
    if (i->kind() != id(Kind::enemy) || i->sprite == spr_none) continue;
    const SpriteInfo& s = sprite_info(i->sprite);
    const double w = s.width / 2.0 * std::abs(i->xscale);
    const double h = s.height / 2.0 * std::abs(i->yscale);
    const double a = i->angle * 3.14159265358979323846 / 180;
    const double hw = w * std::abs(std::cos(a)) + h * std::abs(std::sin(a));
    const double hh = w * std::abs(std::sin(a)) + h * std::abs(std::cos(a));
    if (i->x - hw >= 0 && i->x + hw <= W && i->y - hh >= 0 && i->y + hh <= H) found = true;
  }
  return found;
}

}  // namespace cl
