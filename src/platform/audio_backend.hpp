#pragma once
// An audio backend as the game picks it: its name and how to open it. Each
// backend defines its own entry beside its code; the build puts the entries
// in order (platform/audio_backends/).
#include <memory>
#include <string>

#include "platform/audio.hpp"
#include "platform/mixing_audio.hpp"

namespace cl {

struct AudioBackend {
  const char* name;
  // Whether it makes sound at all (the null backend does not).
  bool heard;
  // The backend on the system's default device. Throws (a std::exception)
  // when it cannot start.
  std::unique_ptr<Audio> (*open)(const std::string& asset_dir);
  // Its mixer with no device, mixing on demand at `rate` frames a second,
  // the output limiter on or off; null for a backend without a mixer.
  std::unique_ptr<MixingAudio> (*open_offline)(const std::string& asset_dir, int rate, bool output_limiter);
};

}  // namespace cl
