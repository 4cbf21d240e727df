#pragma once
// Listening to the OpenAL backend: the loopback mix rendered frame by frame
// with the game's update.
#include <functional>
#include <vector>

#include "platform/openal/openal_audio.hpp"
#include "support/sound_helpers.hpp"

namespace cl::test {

// Plays `seconds` of game frames: update, let the loader catch up (the test
// renders far faster than real time), then one frame of audio.
inline void run(OpenAlAudio& a, Mix& m, double seconds, const std::function<void(double)>& each_frame = {}) {
  const int frames = static_cast<int>(std::lround(seconds * 60));
  std::vector<float> block(kFrameSamples * 2);
  for (int i = 0; i < frames; ++i) {
    if (each_frame) each_frame(m.seconds());
    a.update(1.0 / 60);
    a.settle();
    a.render(block);
    m.s.insert(m.s.end(), block.begin(), block.end());
  }
}

}  // namespace cl::test
