#pragma once
// What the headless runner writes: the shared state as text, recordings as
// WAV files, and the test for a frame worth a wave's picture.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/game.hpp"

namespace cl {

// Prints the frame number, the room the frame ended in, every number of the
// shared state, the count of every kind that has instances and the colours
// of the blocks in play (blocks=rgb..., lowest first), one "name=value" a
// line, to stdout.
void print_state(const Game& g, long long frame);
// The same lines as text (the browser build's test export reads them).
std::string state_text(const Game& g, long long frame);

// A recording written as it is made, as a 16-bit stereo PCM WAV file: the
// samples go out in blocks, and after each block the header is brought up to
// the sizes the file holds, so a run cut short leaves a file that plays as
// far as it got. Memory stays one block whatever the length.
class WavWriter {
 public:
  // The most sample bytes a WAV file can hold: its RIFF size (the samples
  // and 36 bytes of header) is a 32-bit number; in whole stereo frames.
  static constexpr std::uint64_t kMaxDataBytes = (0xFFFFFFFFull - 36) / 4 * 4;

  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates the file (over one that is there) and writes the header of an
  // empty recording. False, with error() saying why, when it cannot. A limit
  // below the format's is for tests.
  bool open(const std::string& path, int rate, std::uint64_t max_data_bytes = kMaxDataBytes);
  // Appends interleaved stereo samples in [-1, 1] (clamped beyond). False,
  // with none of them taken, when they would take the file past its limit
  // (what it holds stays whole and is still written out), or when writing
  // fails.
  bool write(std::span<const float> samples);
  // Writes out the block in hand and the sizes into the header.
  bool flush();
  // Flushes and closes; false when anything failed since open().
  bool close();
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why);
  std::FILE* file_ = nullptr;
  std::string path_, error_;
  std::vector<unsigned char> block_;  // samples as the file holds them
  std::uint64_t file_bytes_ = 0;  // sample bytes in the file, besides the block
  std::uint64_t max_data_bytes_ = kMaxDataBytes;
};

// How many game frames of sound (rate / kFrameRate stereo frames each, as the runner
// records them) fit in `max_data_bytes` of WAV samples.
long long wav_frames_that_fit(int rate, std::uint64_t max_data_bytes = WavWriter::kMaxDataBytes);
// A block whose whole image, turned as it is drawn, is inside the room.
bool block_on_screen(const Game& g);

}  // namespace cl
