#include "platform/headless/null_audio.hpp"

#include <algorithm>
#include <cmath>

namespace cl {

void NullAudio::log(const char* what, SoundId s, Playback p, double a, double b) {
  calls.push_back({clock, what, s, p, a, b});
}

void NullAudio::load_group(int group) {
  loaded_[group] = true;
  log("load_group", snd_none, kNoPlayback, group);
}

bool NullAudio::group_loaded(int group) const {
  auto it = loaded_.find(group);
  return it != loaded_.end() && it->second;
}

Playback NullAudio::play(SoundId sound, int priority, bool loop) {
  PlaybackState p;
  p.id = next_++;
  p.sound = sound;
  p.priority = priority;
  p.loop = loop;
  p.gain.set(1, 0);
  p.started_at = clock;
  playbacks.push_back(p);
  log("play", sound, p.id, priority, loop ? 1 : 0);
  return p.id;
}

NullAudio::PlaybackState* NullAudio::find_mut(Playback p) {
  for (auto& s : playbacks)
    if (s.id == p) return &s;
  return nullptr;
}

const NullAudio::PlaybackState* NullAudio::find(Playback p) const {
  for (auto& s : playbacks)
    if (s.id == p) return &s;
  return nullptr;
}

std::vector<const NullAudio::PlaybackState*> NullAudio::playing(SoundId sound) const {
  std::vector<const PlaybackState*> out;
  for (auto& s : playbacks)
    if (s.sound == sound && s.playing) out.push_back(&s);
  return out;
}

int NullAudio::plays_of(SoundId sound) const {
  int n = 0;
  for (auto& c : calls)
    if (c.what == "play" && c.sound == sound) ++n;
  return n;
}

void NullAudio::stop(Playback p) {
  if (auto* s = find_mut(p)) s->playing = false;
  log("stop", snd_none, p);
}

void NullAudio::stop_sound(SoundId sound) {
  for (auto& s : playbacks)
    if (s.sound == sound) s.playing = false;
  log("stop_sound", sound, kNoPlayback);
}

void NullAudio::stop_all() {
  for (auto& s : playbacks) s.playing = false;
  log("stop_all", snd_none, kNoPlayback);
}

bool NullAudio::is_playing(SoundId sound) const {
  for (auto& s : playbacks)
    if (s.sound == sound && s.playing) return true;
  return false;
}

bool NullAudio::is_playing(Playback p) const {
  const auto* s = find(p);
  return s && s->playing;
}

void NullAudio::set_gain(Playback p, double gain, double ms) {
  if (auto* s = find_mut(p)) s->gain.set(gain, ms);
  log("set_gain", snd_none, p, gain, ms);
}

void NullAudio::set_sound_gain(SoundId sound, double gain, double ms) {
  sound_gains_[sound].set(gain, ms);
  log("set_sound_gain", sound, kNoPlayback, gain, ms);
}

void NullAudio::set_group_gain(int group, double gain, double ms) {
  groups_[group].set(gain, ms);
}

double NullAudio::gain(Playback p) const {
  const auto* s = find(p);
  return s ? s->gain.value : 0;
}

Ramp NullAudio::gain_ramp(Playback p) const {
  const auto* s = find(p);
  return s ? s->gain : Ramp::silent();
}

const Ramp& NullAudio::sound_ramp(SoundId sound) const {
  static const Ramp unity;
  auto it = sound_gains_.find(sound);
  return it == sound_gains_.end() ? unity : it->second;
}

const Ramp& NullAudio::group_ramp(int group) const {
  static const Ramp unity;
  auto it = groups_.find(group);
  return it == groups_.end() ? unity : it->second;
}

double NullAudio::sound_gain(SoundId sound) const { return sound_ramp(sound).value; }
double NullAudio::group_gain(int group) const { return group_ramp(group).value; }

double NullAudio::heard_gain(Playback p) const {
  const auto* s = find(p);
  if (!s || !s->playing) return 0;
  return s->gain.value * sound_gain(s->sound) * group_gain(sound_info(s->sound).group);
}

double NullAudio::heard(SoundId sound) const {
  double sum = 0;
  for (const auto& p : playbacks)
    if (p.sound == sound && p.playing) sum += p.gain.value;
  return sum * sound_gain(sound) * group_gain(sound_info(sound).group);
}

void NullAudio::set_sound_pitch(SoundId sound, double pitch) {
  pitches_[sound] = pitch;
  log("set_pitch", sound, kNoPlayback, pitch);
}

double NullAudio::sound_pitch(SoundId sound) const {
  auto it = pitches_.find(sound);
  return it == pitches_.end() ? 1.0 : it->second;
}

double NullAudio::position(Playback p) const {
  const auto* s = find(p);
  return s ? s->position : 0;
}

void NullAudio::set_position(Playback p, double seconds) {
  if (auto* s = find_mut(p)) s->position = std::max(0.0, seconds);
  log("set_position", snd_none, p, seconds);
}

double NullAudio::sound_position(SoundId sound) const {
  for (auto it = playbacks.rbegin(); it != playbacks.rend(); ++it)
    if (it->sound == sound && it->playing) return it->position;
  return 0;
}

void NullAudio::update(double seconds) {
  clock += seconds;
  const double ms = seconds * 1000.0;
  for (auto& [g, r] : groups_) r.advance(ms);
  for (auto& [s, r] : sound_gains_) r.advance(ms);
  for (auto& p : playbacks) {
    if (!p.playing) continue;
    p.gain.advance(ms);
    const double length = sound_info(p.sound).seconds;
    p.position += seconds * sound_pitch(p.sound);
    if (length > 0 && p.position >= length) {
      if (p.loop) p.position = std::fmod(p.position, length);
      else p.playing = false;
    }
  }
  // Keep the record small: drop playbacks that ended long ago.
  if (playbacks.size() > 4096)
    std::erase_if(playbacks, [](const PlaybackState& p) { return !p.playing; });
}

}  // namespace cl
