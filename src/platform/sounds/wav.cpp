// Effects as SDL reads them from RIFF/WAVE files, converted to the 16-bit
// stereo the voices play.
#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/asset_files/asset_file.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::sounds {

namespace {

[[noreturn]] void bad(const std::string& why) { throw std::runtime_error(why); }

}  // namespace

Pcm parse_wav(std::span<const std::uint8_t> bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) bad(SDL_GetError());
  SDL_AudioSpec format_in{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &format_in, &buf, &len)) bad(SDL_GetError());
  struct Free {
    Uint8*& p;
    ~Free() { SDL_FreeWAV(p); }
  } free_wav{buf};
  if (format_in.freq < 1000 || format_in.freq > 384000) bad("unusable sample rate " + std::to_string(format_in.freq));
  if (format_in.channels < 1 || format_in.channels > 2)
    bad(std::to_string(format_in.channels) + " channels: only mono and stereo are read");

  // Only the sample format is converted (16-bit PCM, the game's own, is
  // taken as it is): SDL spreads mono over stereo through floats, which
  // moves samples by one step.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format_in.format, format_in.channels, format_in.freq, AUDIO_S16SYS, format_in.channels,
                        format_in.freq) < 0)
    bad(SDL_GetError());
  const int frame_bytes = SDL_AUDIO_BITSIZE(format_in.format) / 8 * format_in.channels;
  const std::size_t in_bytes = len / Uint32(frame_bytes) * Uint32(frame_bytes);  // whole frames
  std::vector<Uint8> work(in_bytes * std::size_t(cvt.len_mult));
  if (in_bytes > 0) std::memcpy(work.data(), buf, in_bytes);
  cvt.buf = work.data();
  cvt.len = int(in_bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) bad(SDL_GetError());
  const std::size_t out_bytes = cvt.needed ? std::size_t(cvt.len_cvt) : in_bytes;

  Pcm pcm;
  pcm.rate = format_in.freq;
  pcm.frames = std::int64_t(out_bytes / 2 / format_in.channels);
  pcm.samples.resize(std::size_t(pcm.frames) * 2);
  const auto* in = reinterpret_cast<const std::int16_t*>(work.data());
  for (std::size_t i = 0; i < std::size_t(pcm.frames); ++i) {
    pcm.samples[i * 2] = in[i * format_in.channels];
    pcm.samples[i * 2 + 1] = in[i * format_in.channels + format_in.channels - 1];
  }
  return pcm;
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  return read_asset("read sound", path);
}

void check_file(const std::string& path) { SDL_RWclose(open_asset("read sound", path)); }

}  // namespace cl::sounds
