#include "platform/headless/null_audio.hpp"

namespace cl {

void NullAudio::called(std::string_view what, SoundId s, Playback p, double a, double b) {
  calls.push_back({clock(), what, s, p, a, b});
}

int NullAudio::plays_of(SoundId sound) const {
  int n = 0;
  for (const Call& c : calls)
    if (c.what == "play" && c.sound == sound) ++n;
  return n;
}

}  // namespace cl
