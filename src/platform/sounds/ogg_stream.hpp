#pragma once
// A streaming Ogg Vorbis decoder (stb_vorbis) over a file, read as it
// decodes: the loader thread opens one per music voice and decodes a chunk
// at a time.
#include <cstdint>
#include <string>

struct stb_vorbis;

namespace cl::sounds {

class OggStream {
 public:
  // The path in UTF-8. Throws std::runtime_error when the file cannot be
  // opened or is not Ogg Vorbis.
  explicit OggStream(const std::string& path);
  ~OggStream();
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;

  int rate() const { return rate_; }
  int channels() const { return channels_; }  // of the file; read() always gives stereo
  std::int64_t frames() const { return frames_; }

  // Moves to a frame of the track; false when it lies outside.
  bool seek(std::int64_t frame);
  // Decodes up to `frames` frames as interleaved stereo into out (2 values a
  // frame; mono is spread to both sides); 0 at the end of the track.
  int read(std::int16_t* out, int frames);

 private:
  stb_vorbis* v_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace cl::sounds
