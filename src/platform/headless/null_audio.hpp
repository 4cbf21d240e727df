#pragma once
// An audio backend that plays nothing: the audio state alone (every playback
// with its gain, ramp, pitch, position and looping, the gains of sounds and
// groups, one-shots ending after their catalogue length as update() moves
// time on) and a log of the calls.
#include <deque>
#include <string_view>

#include "platform/audio_state.hpp"

namespace cl {

class NullAudio : public AudioState {
 public:
  struct Call {
    double time;  // audio clock, seconds
    std::string_view what;  // always a literal
    SoundId sound;
    Playback playback;
    double a, b;
  };

  int plays_of(SoundId sound) const;  // play() calls so far

  std::deque<Call> calls;  // a deque: a long session never copies the whole log

 protected:
  void called(std::string_view what, SoundId s, Playback p, double a, double b) override;
};

}  // namespace cl
