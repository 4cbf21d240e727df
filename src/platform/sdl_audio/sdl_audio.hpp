#pragma once
// The audio service on SDL's own audio: the audio state every backend keeps,
// made heard through a mixer of its own in SDL's audio callback (float
// stereo at the device's rate). It answers as the other mixer does: calls
// change only the state, and update(), once a game frame, brings the voices
// in line in one batch under the device's lock; a voiced playback's position
// is its voice's.
//
// Voices: a pool of effect voices and a few music voices kept for the
// streamed tracks. When the effect voices are all busy, a new playback takes
// the voice of the lowest-priority, then oldest, one-shot that plays at no
// higher priority than its own; with none such, a one-shot is not started
// and a looping sound waits silently for a voice. A track that is silent for
// good gives its voice back and runs on silently. At a tempo step the old
// track sounds on until the new one has data, then fades out.
//
// A worker thread reads the sound files (until it is done, playbacks run on
// silently and are taken up where they are) and decodes the music ahead onto
// lock-free rings; in a build without threads the files are read as the
// backend opens and update() tops the rings up. A lost device is closed and the default one opened again
// after 1, 2, 4 and then every 8 seconds; meanwhile everything plays on
// silently.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/audio_backend.hpp"
#include "platform/mixing_audio.hpp"
#include "platform/threads.hpp"

namespace cl {

struct SdlAudioOptions {
  enum class Output {
    device,  // the default playback device, through SDL_OpenAudioDevice
    manual,  // no device: render() mixes on demand (tests, tools)
  };
  Output output = Output::device;
  // Frames a second asked of the device, which may give its own; what
  // render() produces.
  int rate = 48000;
  int effect_voices = 64;
  int music_voices = 4;
  // The mixer's output limiter, as the other mixer's: off only to measure
  // the mix as it is summed.
  bool output_limiter = true;
  // Off: no worker thread; the files are read at once and the music is
  // decoded on the game thread in update() (the browser, which has no
  // threads; tests).
  bool worker_thread = kThreads;
  // Receives the backend's messages, one line each, without a newline; also
  // from the worker thread. Empty: "chromalane: audio: ..." on stderr.
  std::function<void(const std::string&)> log;
};

class SdlAudio : public MixingAudio {
 public:
  // Opens the device and starts loading <asset_dir>/sounds/ on the worker.
  // Throws std::runtime_error when no device opens.
  explicit SdlAudio(std::string asset_dir, SdlAudioOptions options = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void update(double seconds) override;

  // ---- for tests, tools and benchmarks -----------------------------------
  // Waits until the files are read and every music voice's ring is full,
  // without advancing time. False on timeout.
  bool settle(double timeout_seconds = 10) override;
  bool has_device() const override;
  std::string driver() const;  // SDL's audio driver; empty without a device
  int output_rate() const override;
  bool voiced(Playback p) const;
  // Manual output: mixes the next out.size() / 2 frames, interleaved stereo.
  void render(std::span<float> out) override;
  // Acts as if the device had gone away (device output only).
  void drop_device();

 protected:
  void started(PlaybackState& p) override;
  void ending(PlaybackState& p) override;
  void moved(PlaybackState& p) override;
  bool timed_by_backend(const PlaybackState& p) const override;
  double heard_position(const PlaybackState& p) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The backend's entry in the table of audio backends, "sdl": the default
// device, or manual output for a mixer with none.
extern const AudioBackend kSdlAudioBackend;

}  // namespace cl
