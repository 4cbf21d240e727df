#pragma once
// An audio backend that plays nothing: the audio state alone (every playback
// with its gain, ramp, pitch, position and looping, the gains of sounds and
// groups, one-shots ending after their catalogue length as update() moves
// time on), a count of the plays of each sound and, when asked for, a log of
// the calls.
#include <array>
#include <deque>
#include <string_view>

#include "platform/audio_backend.hpp"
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

  // The log is for tests. The runner and the game (when no device opens)
  // play for millions of frames and keep none, so their memory stays flat.
  enum class Log { off, on };
  explicit NullAudio(Log log = Log::off) : log_(log) {}

  int plays_of(SoundId sound) const;  // play() calls so far, logged or not

  std::deque<Call> calls;  // with Log::on; a deque: a long test never copies the whole log

 protected:
  void called(std::string_view what, SoundId s, Playback p, double a, double b) override;

 private:
  Log log_;
  std::array<int, kSoundCount> plays_{};
};

// The backend's entry in the table of audio backends, "null": it always
// opens, so it comes last; it has no mixer.
extern const AudioBackend kNullAudioBackend;

}  // namespace cl
