// The stb_vorbis decoder is compiled here, once for the game.
#include "platform/sounds/ogg_stream.hpp"

#include "platform/sounds/sound_data.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <stb_vorbis.h>

namespace cl::sounds {

OggStream::OggStream(const std::string& path) {
  // fopen takes the ANSI code page on Windows; the wide path takes any name.
#ifdef _WIN32
  std::FILE* f = _wfopen(std::filesystem::path(std::u8string(path.begin(), path.end())).c_str(), L"rb");
#else
  std::FILE* f = std::fopen(path.c_str(), "rb");
#endif
  // The message carries the path as given; load_sound logs it as the reason the sound stays
  // silent.
  if (!f) throw std::runtime_error("cannot open " + path);
  int error = 0;
  // The decoder closes the file with itself, and also when it refuses it.
  v_ = stb_vorbis_open_file(f, 1, &error, nullptr);
  if (!v_) throw std::runtime_error("not an Ogg Vorbis file (decoder error " + std::to_string(error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(v_);
  rate_ = static_cast<int>(info.sample_rate);
  channels_ = info.channels;
  frames_ = stb_vorbis_stream_length_in_samples(v_);
  // A throwing constructor never reaches the destructor, so the decoder is closed here by hand,
  // and its file with it. Refusing a length of zero means every stream that opens has at least
  // frame 0 to seek to.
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
  // Frame numbers end one before the length: a track of 1000 frames takes 0 to 999, and 1000
  // returns false.
  if (frame < 0 || frame >= frames_) return false;
  if (frame == 0) return stb_vorbis_seek_start(v_) != 0;
  return stb_vorbis_seek(v_, static_cast<unsigned>(frame)) != 0;
}

int OggStream::read(std::int16_t* out, int frames) {
  int done = 0;
  while (done < frames) {
    // The decoder is told the room left in 16-bit values but answers in frames. With 4096 frames
    // asked and 1000 done, it writes from out + 2000 with room for 6192 values. A count below the
    // one asked therefore means that the decoder had no more to give.
    const int n = stb_vorbis_get_samples_short_interleaved(v_, 2, out + done * 2, (frames - done) * 2);
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Pcm decode_ogg(const std::string& path) {
  OggStream in(path);
  Pcm pcm;
  pcm.rate = in.rate();
  pcm.samples.resize(static_cast<std::size_t>(in.frames()) * 2);
  std::int64_t done = 0;
  while (done < in.frames()) {
    // Steps of at most 65536 frames keep the count within int: 150000 frames are read as 65536,
    // 65536 and 18928.
    const int want = static_cast<int>(std::min<std::int64_t>(in.frames() - done, 1 << 16));
    const int n = in.read(pcm.samples.data() + done * 2, want);
    if (n <= 0) break;
    done += n;
  }
  // A stream that stops short of its stated length is refused whole, so the buffer sized from that
  // length never keeps a silent, undecoded tail.
  if (done != in.frames())
    throw std::runtime_error("the Ogg Vorbis stream ends after " + std::to_string(done) + " of its " +
                             std::to_string(in.frames()) + " frames");
  pcm.frames = done;
  return pcm;
}

}  // namespace cl::sounds
