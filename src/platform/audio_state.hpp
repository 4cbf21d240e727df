#pragma once
// What every audio backend keeps: the playbacks with their gains and ramps,
// the gains of sounds and groups, pitch, positions, looping, priority and
// stopping, on a clock that update() advances. The null backend is this
// state and nothing more; the backends that play make it heard through
// voices, so all answer every call alike:
// - a playback's position runs at its sound's pitch (a pitch below 0 stands
//   still); a looping playback wraps into [0, length), a one-shot ends at
//   its length;
// - set_position wraps a looping playback the same way and ends a one-shot
//   set at or past its end, which has nothing left to play; below 0 is 0;
// - an ended playback keeps its last gain and position for reading and takes
//   no further changes;
// - playing snd_none or an id outside the catalogue plays nothing.
// The length of a sound is the catalogue's until a backend knows its file's.
#include <array>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio.hpp"
#include "engine/ramp.hpp"

namespace cl {

class AudioState;

// Which voice a new playback may take from another, for the backends that
// pool voices: among the voices of its kind (music or effects) held by a
// playback no more important than `priority` (and, for effects, not
// looping), a silent track goes first, then the least important, oldest.
// voice_at(i) gives voice i's kind and owner as {is_music, owner}. -1 when
// none may go.
template <class VoiceAt>
int voice_to_steal(const AudioState& state, int voices, bool music, int priority, VoiceAt voice_at);

class AudioState : public Audio {
 public:
  struct PlaybackState {
    Playback id = kNoPlayback;
    SoundId sound = snd_none;
    int priority = 0;
    bool loop = false;
    bool playing = true;
    Ramp gain;
    double position = 0;    // seconds; a voiced playback's as its voice last told
    double started_at = 0;  // audio clock, seconds
  };

  AudioState();

  void load_group(int group) final;
  void release(SoundId sound) final;
  void prepare(SoundId sound) final;
  Playback play(SoundId sound, int priority, bool loop) final;
  void stop(Playback p) final;
  void stop_sound(SoundId sound) final;
  void stop_all() final;
  bool is_playing(SoundId sound) const final;
  bool is_playing(Playback p) const final;
  void set_gain(Playback p, double gain, double ms) final;
  void set_sound_gain(SoundId sound, double gain, double ms) final;
  void set_group_gain(int group, double gain, double ms) final;
  double gain(Playback p) const final;
  Ramp gain_ramp(Playback p) const final;
  double sound_gain(SoundId sound) const final;
  double group_gain(int group) const final;
  void set_sound_pitch(SoundId sound, double pitch) final;
  double sound_pitch(SoundId sound) const final;
  double position(Playback p) const final;
  void set_position(Playback p, double seconds) final;
  double sound_position(SoundId sound) const final;
  // Advances the clock, the ramps and the positions the backend does not
  // read from a voice. A backend adds its own work around it.
  void update(double seconds) override;

  // ---- reading the state -------------------------------------------------
  const PlaybackState* find(Playback p) const;  // null when unknown or long ended
  std::vector<const PlaybackState*> playing(SoundId sound) const;
  // The gain a playback is heard at: its own × its sound's × its group's; 0
  // when it has ended.
  double heard_gain(Playback p) const;
  double heard_gain(const PlaybackState& p) const;
  // The same summed over the sound's playing playbacks.
  double heard(SoundId sound) const;
  const Ramp& group_ramp(int group) const;
  const Ramp& sound_ramp(SoundId sound) const;
  bool group_loaded(int group) const;
  double length(SoundId sound) const;  // seconds
  double clock() const { return clock_; }

  static bool valid(SoundId s) { return s > snd_none && s < kSoundCount; }

 protected:
  // ---- for a backend -----------------------------------------------------
  // The game let a sound go, or wants it soon (Audio::release, prepare);
  // only sounds of the catalogue.
  virtual void releasing(SoundId) {}
  virtual void preparing(SoundId) {}
  // A playback has just been made (it may end it at once).
  virtual void started(PlaybackState&) {}
  // A playing playback is about to end by a call: stopped, or set past its end.
  virtual void ending(PlaybackState&) {}
  // A playing playback's position has been set.
  virtual void moved(PlaybackState&) {}
  // Whether the backend keeps the playback's position (from a voice); the
  // state then leaves it alone in update().
  virtual bool timed_by_backend(const PlaybackState&) const { return false; }
  // Where the playback is heard now; the position kept, unless a voice knows better.
  virtual double heard_position(const PlaybackState& p) const { return p.position; }
  // Every call that changes the state, after it is done (a log for tests).
  virtual void called(std::string_view /*what*/, SoundId, Playback, double /*a*/ = 0, double /*b*/ = 0) {}

  PlaybackState* record(Playback p);
  std::vector<PlaybackState>& records() { return records_; }
  const std::vector<PlaybackState>& records() const { return records_; }
  void end(PlaybackState& p);  // ending(), then no longer playing
  void set_length(SoundId sound, double seconds);

 private:
  void run_on(PlaybackState& p, double seconds);

  std::vector<PlaybackState> records_;  // ascending ids
  Playback next_ = 1;
  double clock_ = 0;
  std::map<int, Ramp> groups_;
  std::map<int, bool> loaded_;
  std::array<Ramp, kSoundCount> sound_gains_{};
  std::array<double, kSoundCount> pitches_{};
  std::array<double, kSoundCount> lengths_{};
};

template <class VoiceAt>
int voice_to_steal(const AudioState& state, int voices, bool music, int priority, VoiceAt voice_at) {
  int best = -1;
  std::tuple<int, int, Playback> best_key{};
  for (int i = 0; i < voices; ++i) {
    const auto [is_music, owner] = voice_at(i);
    if (is_music != music || owner == kNoPlayback) continue;
    const AudioState::PlaybackState* o = state.find(owner);
    if (!o || o->priority > priority || (!music && o->loop)) continue;
    const std::tuple<int, int, Playback> key{music && state.heard_gain(*o) > 0 ? 1 : 0, o->priority, o->id};
    if (best < 0 || key < best_key) {
      best = i;
      best_key = key;
    }
  }
  return best;
}

}  // namespace cl
