/*
 * Keeps a record of each playback, which the game's calls change and a backend follows through the
 * hooks started(), ending() and moved(). play() appends a record under a rising id; later calls
 * look it up by that id and alter it only while it is playing. update() moves the clock, then the
 * ramps, then the positions that no voice keeps. Ended records stay readable until update() clears
 * them out, so a pointer to a record must not be held across play() or update(), which can move or
 * drop it.
 */
#include "platform/audio_state.hpp"

#include <algorithm>
#include <cmath>

namespace cl {

namespace {

// Ended playbacks stay readable until the record holds this many entries;
// then they are dropped, so a long session keeps it small.
constexpr std::size_t kRecordLimit = 256;

}  // namespace

// Pitches start at 1 because the array's zeros would make every playback stand still.
AudioState::AudioState() {
  pitches_.fill(1.0);
  for (int i = 0; i < kSoundCount; ++i) lengths_[i] = sound_info(static_cast<SoundId>(i)).seconds;
}

AudioState::PlaybackState* AudioState::record(Playback id) {
  // The binary search needs ascending ids: play() only appends rising ones, and the clearing in
  // update() keeps the order.
  auto it = std::lower_bound(records_.begin(), records_.end(), id,
                             [](const PlaybackState& p, Playback v) { return p.id < v; });
  return it != records_.end() && it->id == id ? &*it : nullptr;
}

const AudioState::PlaybackState* AudioState::find(Playback id) const {
  // Casting const away is sound here because record() only searches and changes nothing.
  return const_cast<AudioState*>(this)->record(id);
}

void AudioState::end(PlaybackState& p) {
  // The hook runs first, so the backend still sees the playback as playing.
  ending(p);
  p.playing = false;
}

void AudioState::set_length(SoundId sound, double seconds) {
  if (valid(sound)) lengths_[sound] = seconds;
}

double AudioState::length(SoundId sound) const { return valid(sound) ? lengths_[sound] : 0.0; }

void AudioState::load_group(int group) {
  loaded_[group] = true;
  called("load_group", snd_none, kNoPlayback, group);
}

// Not in the log of calls: what a backend holds is no part of what the game
// hears.
void AudioState::release(SoundId sound) {
  if (valid(sound)) releasing(sound);
}

void AudioState::prepare(SoundId sound) {
  if (valid(sound)) preparing(sound);
}

bool AudioState::group_loaded(int group) const {
  auto it = loaded_.find(group);
  return it != loaded_.end() && it->second;
}

Playback AudioState::play(SoundId sound, int priority, bool loop) {
  Playback id = kNoPlayback;
  if (valid(sound)) {
    PlaybackState p;
    // An id is used up only for a valid sound; otherwise the caller gets kNoPlayback, though the
    // call is still logged.
    p.id = id = next_++;
    p.sound = sound;
    p.priority = priority;
    p.loop = loop;
    p.started_at = clock_;
    records_.push_back(p);
    // The hook gets the stored record, not the local copy, so what a backend changes in it lasts.
    // It may end the playback at once; the id returned still finds the record.
    started(records_.back());
  }
  called("play", sound, id, priority, loop ? 1 : 0);
  return id;
}

void AudioState::stop(Playback p) {
  // Stopping an unknown or already ended playback changes nothing, so ending() is not called twice
  // for one playback.
  if (PlaybackState* s = record(p); s && s->playing) end(*s);
  called("stop", snd_none, p);
}

void AudioState::stop_sound(SoundId sound) {
  for (PlaybackState& s : records_)
    if (s.sound == sound && s.playing) end(s);
  called("stop_sound", sound, kNoPlayback);
}

void AudioState::stop_all() {
  for (PlaybackState& s : records_)
    if (s.playing) end(s);
  called("stop_all", snd_none, kNoPlayback);
}

bool AudioState::is_playing(SoundId sound) const {
  for (const PlaybackState& s : records_)
    if (s.sound == sound && s.playing) return true;
  return false;
}

bool AudioState::is_playing(Playback p) const {
  const PlaybackState* s = find(p);
  return s && s->playing;
}

std::vector<const AudioState::PlaybackState*> AudioState::playing(SoundId sound) const {
  std::vector<const PlaybackState*> out;
  for (const PlaybackState& s : records_)
    if (s.sound == sound && s.playing) out.push_back(&s);
  return out;
}

void AudioState::set_gain(Playback p, double gain, double ms) {
  if (PlaybackState* s = record(p); s && s->playing) s->gain.set(gain, ms);
  called("set_gain", snd_none, p, gain, ms);
}

void AudioState::set_sound_gain(SoundId sound, double gain, double ms) {
  if (valid(sound)) sound_gains_[sound].set(gain, ms);
  called("set_sound_gain", sound, kNoPlayback, gain, ms);
}

// Set every frame by the volume code: not worth a line of the log.
void AudioState::set_group_gain(int group, double gain, double ms) { groups_[group].set(gain, ms); }

double AudioState::gain(Playback p) const {
  const PlaybackState* s = find(p);
  return s ? s->gain.value : 0;
}

Ramp AudioState::gain_ramp(Playback p) const {
  const PlaybackState* s = find(p);
  return s ? s->gain : Ramp::silent();
}

const Ramp& AudioState::sound_ramp(SoundId sound) const {
  // Static, so that the reference returned for an invalid sound outlives the call.
  static const Ramp unity;
  return valid(sound) ? sound_gains_[sound] : unity;
}

const Ramp& AudioState::group_ramp(int group) const {
  static const Ramp unity;
  // Looked up with find() so that reading a group never adds it to the map.
  auto it = groups_.find(group);
  return it == groups_.end() ? unity : it->second;
}

double AudioState::sound_gain(SoundId sound) const { return sound_ramp(sound).value; }
double AudioState::group_gain(int group) const { return group_ramp(group).value; }

double AudioState::heard_gain(Playback p) const {
  const PlaybackState* s = find(p);
  return s ? heard_gain(*s) : 0;
}

double AudioState::heard_gain(const PlaybackState& p) const {
  if (!p.playing) return 0;
  // The factors are the ramps' present values: a playback at 0.5, its sound at 0.8 and its group
  // at 0.5 are heard at 0.2.
  return p.gain.value * sound_gain(p.sound) * group_gain(sound_info(p.sound).group);
}

double AudioState::heard(SoundId sound) const {
  double sum = 0;
  // Ended playbacks need no test, as heard_gain() gives 0 for them.
  for (const PlaybackState& s : records_)
    if (s.sound == sound) sum += heard_gain(s);
  return sum;
}

void AudioState::set_sound_pitch(SoundId sound, double pitch) {
  if (valid(sound)) pitches_[sound] = pitch;
  called("set_pitch", sound, kNoPlayback, pitch);
}

double AudioState::sound_pitch(SoundId sound) const { return valid(sound) ? pitches_[sound] : 1.0; }

double AudioState::position(Playback p) const {
  const PlaybackState* s = find(p);
  return s ? heard_position(*s) : 0;
}

void AudioState::set_position(Playback p, double seconds) {
  PlaybackState* s = record(p);
  if (s && s->playing) {
    const double len = length(s->sound);
    const double at = std::max(0.0, seconds);
    // With a length of 4 seconds, a position of 10 wraps to 2 on a looping playback, while a
    // one-shot ends and keeps 4. A length of 0 turns both off, and the position is taken as given.
    if (len > 0 && at >= len && !s->loop) {
      end(*s);
      // Set after end(), so that ending() still sees the position from before the call.
      s->position = len;
    } else {
      s->position = len > 0 && at >= len ? std::fmod(at, len) : at;
      moved(*s);
    }
  }
  called("set_position", snd_none, p, seconds);
}

double AudioState::sound_position(SoundId sound) const {
  // Ids ascend, so searching from the back meets the newest playback first.
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->sound == sound && it->playing) return heard_position(*it);
  return 0;
}

void AudioState::run_on(PlaybackState& p, double seconds) {
  const double len = length(p.sound);
  // Pitch scales the time covered: at pitch 2, a step of 0.1 seconds takes a position of 3.9 to
  // 4.1, which wraps to 0.1 in a loop of 4 seconds. A one-shot that runs out here stops without
  // ending(), which is kept for ends made by a call.
  p.position += seconds * std::max(0.0, sound_pitch(p.sound));
  if (len > 0 && p.position >= len) {
    if (p.loop) p.position = std::fmod(p.position, len);
    else p.playing = false;
  }
}

void AudioState::update(double seconds) {
  clock_ += seconds;
  // Ramps count in milliseconds, while the clock and positions count in seconds.
  const double ms = seconds * 1000.0;
  for (auto& [g, r] : groups_) r.advance(ms);
  for (Ramp& r : sound_gains_) r.advance(ms);
  for (PlaybackState& p : records_) {
    if (!p.playing) continue;
    p.gain.advance(ms);
    // A voice that keeps the position is not run on here as well, but its gain ramp above still
    // advances.
    if (!timed_by_backend(p)) run_on(p, seconds);
  }
  // Clearing waits until the limit is passed, then drops all ended records at once. Playing ones
  // stay, however many there are.
  if (records_.size() > kRecordLimit)
    std::erase_if(records_, [](const PlaybackState& p) { return !p.playing; });
}

}  // namespace cl
