#pragma once
// An audio backend with a mixer of its own, which mixes on demand where it
// has no device: what the runner records (--wav) and the tests hear. The
// backends that make sound are such; the null backend is not.
#include <span>

#include "platform/audio_state.hpp"

namespace cl {

class MixingAudio : public AudioState {
 public:
  // Waits until the sound files are read and the music is decoded ahead,
  // without advancing time. False on timeout.
  virtual bool settle(double timeout_seconds = 10) = 0;
  virtual bool has_device() const = 0;
  // Frames a second the mix is made at.
  virtual int output_rate() const = 0;
  // Mixing on demand (no device): the next out.size() / 2 frames as
  // interleaved stereo floats.
  virtual void render(std::span<float> out) = 0;
};

}  // namespace cl
