#pragma once
// The audio service on OpenAL Soft: the audio state that every backend
// keeps, made heard. OpenAL sources are voices that make some of the
// playbacks heard; calls only change the state, and update(), once a game
// frame, brings the voices in line with it in one batch, so a playback
// started and given a gain in the same frame is first heard at that gain.
// A voiced playback's position is its voice's.
//
// A loader thread does the slow work so that no call holds up a frame: it
// reads every sound file at start-up, opens the device, uploads the effects
// and decodes the music in chunks that update() queues on the music voices.
// Until the device is up, while it is gone and when none exists, playbacks
// run on silently with their timelines (one-shots end after their length),
// and the voices take them up where they are once a device (re)appears.
//
// Voices: a pool of effect voices and a few music voices kept for the
// streamed tracks, so effects never take the music's voices. When the effect
// voices are all busy, a new playback takes the voice of the lowest-priority,
// then oldest, one-shot that plays at no higher priority than its own; with
// none such, a one-shot is not started and a looping sound waits silently
// for a voice. A music playback that is silent for good (its gain, its
// track's and its group's all at 0 with no ramp up) gives its voice back and
// runs on silently, to be voiced again when it becomes audible.
//
// The parts, by thread: openal/loader.* (the loader thread), openal/device.*
// (a device as the loader opens it), openal/voices.* (the sources, on the
// game thread); this file ties them to the state.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/audio_backend.hpp"
#include "platform/mixing_audio.hpp"

namespace cl {

struct OpenAlOptions {
  enum class Output {
    system_default,  // the default playback device
    loopback,        // no device: render() mixes on demand (tests, tools)
  };
  Output output = Output::system_default;
  int loopback_rate = 44100;  // frames a second that render() produces
  int effect_voices = 64;
  int music_voices = 4;
  // OpenAL Soft's limiter on the mixed output. The levels of the sounds leave
  // room for what plays at once, so it should almost never act; it is the
  // safety net that keeps a rare pile-up from clipping. Off only to measure
  // the mix as it is summed.
  bool output_limiter = true;
  // Receives the backend's messages (a sound file missing or unreadable, no
  // device, device lost and back), one line each, without a newline. Called
  // from the loader thread too. Empty: "chromalane: audio: ..." on stderr.
  std::function<void(const std::string&)> log;
};

class OpenAlAudio : public MixingAudio {
 public:
  // Starts loading <asset_dir>/sounds/<name>.wav for effects and .ogg for
  // music, and opening the device, on the loader thread; returns at once.
  explicit OpenAlAudio(std::string asset_dir, OpenAlOptions options = {});
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  void update(double seconds) override;

  // ---- for tests, tools and benchmarks -----------------------------------
  // Waits until the loader has nothing left to do (files read, the device
  // open or found missing, every music voice's queue filled) and hands its
  // results to the voices, without advancing time. False on timeout.
  bool settle(double timeout_seconds = 10) override;
  bool has_device() const override;
  std::string device_name() const;  // empty without a device
  // Whether the playback is heard through a voice now (not running silently).
  bool voiced(Playback p) const;
  // Loopback output: mixes the next out.size() / 2 frames as interleaved
  // stereo floats. Zeros while there is no device.
  void render(std::span<float> out) override;
  int output_rate() const override;
  // Whether the open device holds the effect's samples (Audio::release lets
  // them go, prepare and play read them again).
  bool holds(SoundId sound) const;
  // Acts as if the device had reported itself disconnected: it is closed and
  // the default (or a new loopback) device is opened again.
  void drop_device();

 protected:
  void releasing(SoundId sound) override;
  void preparing(SoundId sound) override;
  void started(PlaybackState& p) override;
  void ending(PlaybackState& p) override;
  void moved(PlaybackState& p) override;
  bool timed_by_backend(const PlaybackState& p) const override;
  double heard_position(const PlaybackState& p) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The backend's entry in the table of audio backends, "openal": the default
// device, or the loopback device for a mixer with none.
extern const AudioBackend kOpenAlBackend;

}  // namespace cl
