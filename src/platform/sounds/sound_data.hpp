#pragma once
// Sound data as the audio backends hold it: effects as 16-bit stereo PCM
// read from RIFF/WAVE files, music as an Ogg Vorbis file that a decoder
// streams from the disk.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"

namespace cl::sounds {

// Interleaved stereo 16-bit samples: frames * 2 values, left first.
struct Pcm {
  int rate = 0;
  std::int64_t frames = 0;
  std::vector<std::int16_t> samples;
};

// Reads a RIFF/WAVE file, mono or stereo, of any sample format SDL reads
// (PCM of 8 to 32 bits, float, ADPCM, A-law, mu-law), as 16-bit stereo (mono
// is spread to both channels). Throws std::runtime_error naming what is
// wrong with anything else.
Pcm parse_wav(std::span<const std::uint8_t> bytes);

// An Ogg Vorbis file decoded whole, as 16-bit stereo (mono spread to both
// channels). Throws std::runtime_error naming what is wrong.
Pcm decode_ogg(const std::string& path);

// The whole file, which must be a regular file of a sane size; throws
// std::runtime_error (an AssetError) naming the path and the reason.
std::vector<std::uint8_t> read_file(const std::string& path);
// The same checks, reading nothing.
void check_file(const std::string& path);

// One loaded sound.
struct SoundData {
  bool streamed = false;
  int rate = 0;
  std::int64_t frames = 0;
  Pcm pcm;                                                // effects
  std::string ogg_path;                                   // music: its file, read as it plays
  bool has_music() const { return streamed && !ogg_path.empty(); }
  double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0.0; }
};

// Every sound of the catalogue, by id; null where a file is missing or unusable.
using SoundTable = std::array<std::shared_ptr<const SoundData>, kSoundCount>;

// Reads every sound of the catalogue from <dir>/sounds/: <name>.wav for
// effects (or, where there is none, <name>.ogg decoded whole), <name>.ogg for music (checked by opening a decoder, then read
// from the disk as it plays: OggStream over ogg_path). What is missing or unusable is said through `log`, one line
// each, and left null: it plays silently.
SoundTable load_sounds(const std::string& dir, const std::function<void(const std::string&)>& log);
// One sound of the catalogue, read the same way; null where it is missing or unusable.
std::shared_ptr<const SoundData> load_sound(const std::string& dir, SoundId id,
                                            const std::function<void(const std::string&)>& log);

}  // namespace cl::sounds
