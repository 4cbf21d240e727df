// The table of audio backends; see audio_backends.hpp.
#include "platform/audio_backends/audio_backends.hpp"

#include <cstdio>
#include <exception>
#include <functional>

namespace cl {

// The build names the entries of its backends, first choice first, in
// CL_AUDIO_BACKENDS (a list of names separated by commas); each is defined
// in its backend's own folder.
extern const AudioBackend CL_AUDIO_BACKENDS;

const AudioBackends& audio_backends() {
  static const AudioBackends table = [] {
    const std::reference_wrapper<const AudioBackend> entries[] = {CL_AUDIO_BACKENDS};
    AudioBackends out;
    for (const AudioBackend& b : entries) out.push_back(&b);
    return out;
  }();
  return table;
}

std::unique_ptr<Audio> open_audio(const std::string& asset_dir, const AudioFailure& failed,
                                  const AudioBackends& backends) {
  for (std::size_t i = 0; i + 1 < backends.size(); ++i) {
    try {
      return backends[i]->open(asset_dir);
    } catch (const std::exception& e) {
      if (failed) failed(*backends[i], e.what(), *backends[i + 1]);
    }
  }
  return backends.back()->open(asset_dir);
}

void tell_audio_failure(const AudioBackend& failed, const std::string& why, const AudioBackend& next) {
  if (next.heard)
    std::fprintf(stderr, "chromalane: no sound through %s: %s; trying %s\n", failed.name, why.c_str(), next.name);
  else
    std::fprintf(stderr, "chromalane: no sound: %s\n", why.c_str());
}

std::unique_ptr<MixingAudio> open_offline_mixer(const std::string& asset_dir, int rate, bool output_limiter,
                                                const AudioBackends& backends) {
  for (const AudioBackend* b : backends)
    if (b->open_offline) return b->open_offline(asset_dir, rate, output_limiter);
  return nullptr;
}

}  // namespace cl
