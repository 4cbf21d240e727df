#pragma once
// A streaming Ogg Vorbis decoder (stb_vorbis) over a file, or over bytes
// held in memory: the loader thread opens one per music voice and decodes a
// chunk at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace cl::sounds {

class OggStream {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;
  // Throws std::runtime_error when the bytes are not Ogg Vorbis.
  explicit OggStream(Bytes bytes);
  // Reads the file as it decodes (the path in UTF-8); throws
  // std::runtime_error when it cannot be opened or is not Ogg Vorbis.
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
  void check();  // the stream's format, once open

  Bytes bytes_;
  stb_vorbis* v_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace cl::sounds
