/*
 * Counts plays per sound and logs calls on request, both from the called() hook.
 */
#include "platform/headless/null_audio.hpp"

#include <memory>

namespace cl {

void NullAudio::called(std::string_view what, SoundId s, Playback p, double a, double b) {
  // The check keeps an invalid id from indexing past the array; such a call is still logged.
  if (what == "play" && valid(s)) ++plays_[s];
  if (log_ == Log::on) calls.push_back({clock(), what, s, p, a, b});
}

int NullAudio::plays_of(SoundId sound) const { return valid(sound) ? plays_[sound] : 0; }

namespace {

std::unique_ptr<Audio> open_null(const std::string&) { return std::make_unique<NullAudio>(); }

}  // namespace

const AudioBackend kNullAudioBackend{"null", false, open_null, nullptr};

}  // namespace cl
