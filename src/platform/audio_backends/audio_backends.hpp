#pragma once
// The audio backends of this build in the order the game tries them, and the
// one place that opens them. Which backends a build has is the build's
// choice (CMakeLists.txt); the null backend, which always opens, is last.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_backend.hpp"

namespace cl {

using AudioBackends = std::vector<const AudioBackend*>;

// First choice first.
const AudioBackends& audio_backends();

// A backend that did not start, why, and the one tried next.
using AudioFailure = std::function<void(const AudioBackend& failed, const std::string& why, const AudioBackend& next)>;

// The first of `backends` that starts on the default device; each one that
// cannot is told to `failed`. The last one is opened as it is, so it must be
// one that always opens. `backends` is not empty.
std::unique_ptr<Audio> open_audio(const std::string& asset_dir, const AudioFailure& failed,
                                  const AudioBackends& backends = audio_backends());

// The game's failure report: a line on stderr for each backend that does not
// start ("no sound through X: why; trying Y", or "no sound: why" when only
// the silent one is left).
void tell_audio_failure(const AudioBackend& failed, const std::string& why, const AudioBackend& next);

// The mixer of the first of `backends` that has one, with no device, mixing
// on demand at `rate` frames a second (recordings); null when none has one.
std::unique_ptr<MixingAudio> open_offline_mixer(const std::string& asset_dir, int rate, bool output_limiter,
                                                const AudioBackends& backends = audio_backends());

}  // namespace cl
