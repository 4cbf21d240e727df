#pragma once
// The audio service: sounds, playbacks, gains (per playback, per sound and
// per group, set at once or ramped linearly over milliseconds), pitch,
// playback position, looping, priority and stopping.
#include <cstdint>

#include "assets/catalogue.hpp"
#include "engine/ramp.hpp"

namespace cl {

// A playback handle; kNoPlayback when nothing is playing.
using Playback = std::int64_t;
inline constexpr Playback kNoPlayback = -1;

class Audio {
 public:
  virtual ~Audio() = default;

  virtual void load_group(int group) = 0;
  // The game is done with a sound for a while (a screen that plays it is
  // over): a backend that holds its samples may let them go once nothing
  // plays it. prepare() says that it will be played before long: samples let
  // go are read again, away from the game thread. A sound played again
  // without that is read again all the same, and heard from where its
  // playback has got to once it is in.
  virtual void release(SoundId sound) = 0;
  virtual void prepare(SoundId sound) = 0;
  virtual Playback play(SoundId sound, int priority, bool loop) = 0;
  virtual void stop(Playback p) = 0;
  virtual void stop_sound(SoundId sound) = 0;  // every playback of the sound
  virtual void stop_all() = 0;
  virtual bool is_playing(SoundId sound) const = 0;
  virtual bool is_playing(Playback p) const = 0;

  // Gains reach `gain` linearly over `ms` milliseconds (0: at once).
  virtual void set_gain(Playback p, double gain, double ms) = 0;
  virtual void set_sound_gain(SoundId sound, double gain, double ms) = 0;
  virtual void set_group_gain(int group, double gain, double ms) = 0;
  virtual double gain(Playback p) const = 0;
  // A playback's gain with the ramp it is on, if any; silent when the
  // playback is unknown.
  virtual Ramp gain_ramp(Playback p) const = 0;
  virtual double sound_gain(SoundId sound) const = 0;
  virtual double group_gain(int group) const = 0;

  // Pitch of a sound, applied to its playbacks from now on and to those playing.
  virtual void set_sound_pitch(SoundId sound, double pitch) = 0;
  virtual double sound_pitch(SoundId sound) const = 0;

  // Playback position in seconds. A looping playback's wraps into
  // [0, length); a one-shot set at or past its end ends there.
  virtual double position(Playback p) const = 0;
  virtual void set_position(Playback p, double seconds) = 0;
  // Position of the newest playback of the sound that is playing; 0 if none.
  virtual double sound_position(SoundId sound) const = 0;

  // Advances ramps and playback by one frame of the game loop.
  virtual void update(double seconds) = 0;
};

}  // namespace cl
