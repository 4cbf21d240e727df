// The stb_vorbis decoder is compiled here, once for the game.
#include "platform/sounds/ogg_stream.hpp"

#include <climits>
#include <cstdio>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include <stb_vorbis.h>

namespace cl::sounds {

OggStream::OggStream(Bytes bytes) : bytes_(std::move(bytes)) {
  if (!bytes_ || bytes_->empty()) throw std::runtime_error("empty file");
  if (bytes_->size() > static_cast<std::size_t>(INT_MAX)) throw std::runtime_error("file too large");
  int error = 0;
  v_ = stb_vorbis_open_memory(bytes_->data(), static_cast<int>(bytes_->size()), &error, nullptr);
  if (!v_) throw std::runtime_error("not an Ogg Vorbis file (decoder error " + std::to_string(error) + ")");
  check();
}

namespace {

// fopen for a UTF-8 path, also on Windows, where fopen takes the ANSI code page.
std::FILE* open_utf8(const std::string& path) {
#ifdef _WIN32
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  if (n <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  return _wfopen(wide.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

OggStream::OggStream(const std::string& path) {
  std::FILE* f = open_utf8(path);
  if (!f) throw std::runtime_error("cannot open " + path);
  int error = 0;
  // The decoder closes the file with itself.
  v_ = stb_vorbis_open_file(f, 1, &error, nullptr);
  if (!v_) {
    std::fclose(f);
    throw std::runtime_error("not an Ogg Vorbis file (decoder error " + std::to_string(error) + ")");
  }
  check();
}

void OggStream::check() {
  const stb_vorbis_info info = stb_vorbis_get_info(v_);
  rate_ = static_cast<int>(info.sample_rate);
  channels_ = info.channels;
  frames_ = stb_vorbis_stream_length_in_samples(v_);
  if (rate_ < 1000 || rate_ > 384000 || channels_ < 1 || channels_ > 6 || frames_ <= 0) {
    stb_vorbis_close(v_);
    v_ = nullptr;
    throw std::runtime_error("unusable Ogg Vorbis stream (" + std::to_string(channels_) + " channels, " +
                             std::to_string(rate_) + " Hz, " + std::to_string(frames_) + " frames)");
  }
}

OggStream::~OggStream() {
  if (v_) stb_vorbis_close(v_);
}

bool OggStream::seek(std::int64_t frame) {
  if (frame < 0 || frame >= frames_) return false;
  if (frame == 0) return stb_vorbis_seek_start(v_) != 0;
  return stb_vorbis_seek(v_, static_cast<unsigned>(frame)) != 0;
}

int OggStream::read(std::int16_t* out, int frames) {
  int done = 0;
  while (done < frames) {
    const int n = stb_vorbis_get_samples_short_interleaved(v_, 2, out + done * 2, (frames - done) * 2);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace cl::sounds
