#pragma once
// An audio backend that plays nothing and keeps the exact state the game
// asked for: every playback with its gain, ramp, pitch, position and looping,
// the gains of sounds and groups, and a log of the calls. Time advances with
// update(), so one-shot sounds end after their catalogue length.
#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"
#include "platform/runtime/ramp.hpp"

namespace cl {

class NullAudio : public Audio {
 public:
  struct PlaybackState {
    Playback id = kNoPlayback;
    SoundId sound = snd_none;
    int priority = 0;
    bool loop = false;
    bool playing = true;
    Ramp gain;
    double position = 0;  // seconds
    double started_at = 0;  // audio clock, seconds
  };
  struct Call {
    double time;  // audio clock, seconds
    std::string_view what;  // always a literal
    SoundId sound;
    Playback playback;
    double a, b;
  };

  void load_group(int group) override;
  Playback play(SoundId sound, int priority, bool loop) override;
  void stop(Playback p) override;
  void stop_sound(SoundId sound) override;
  void stop_all() override;
  bool is_playing(SoundId sound) const override;
  bool is_playing(Playback p) const override;
  void set_gain(Playback p, double gain, double ms) override;
  void set_sound_gain(SoundId sound, double gain, double ms) override;
  void set_group_gain(int group, double gain, double ms) override;
  double gain(Playback p) const override;
  Ramp gain_ramp(Playback p) const override;
  double sound_gain(SoundId sound) const override;
  double group_gain(int group) const override;
  void set_sound_pitch(SoundId sound, double pitch) override;
  double sound_pitch(SoundId sound) const override;
  double position(Playback p) const override;
  void set_position(Playback p, double seconds) override;
  double sound_position(SoundId sound) const override;
  void update(double seconds) override;

  // ---- inspection -------------------------------------------------------
  const PlaybackState* find(Playback p) const;
  std::vector<const PlaybackState*> playing(SoundId sound) const;
  int plays_of(SoundId sound) const;  // play() calls so far
  // Effective gain heard from a playback: its own × its sound's × its group's.
  double heard_gain(Playback p) const;
  // The same summed over the sound's playing playbacks.
  double heard(SoundId sound) const;
  const Ramp& group_ramp(int group) const;
  const Ramp& sound_ramp(SoundId sound) const;
  bool group_loaded(int group) const;

  std::vector<PlaybackState> playbacks;
  std::deque<Call> calls;  // a deque: a long session never copies the whole log
  double clock = 0;

 private:
  PlaybackState* find_mut(Playback p);
  void log(const char* what, SoundId s, Playback p, double a = 0, double b = 0);
  Playback next_ = 1;
  std::map<int, Ramp> groups_;
  std::map<int, bool> loaded_;
  std::map<SoundId, Ramp> sound_gains_;
  std::map<SoundId, double> pitches_;
};

}  // namespace cl
