#pragma once
// The voices: OpenAL sources on the open device, each making one playback
// heard. Effect voices play an uploaded buffer; music voices play a queue of
// chunks that the loader decodes. The game thread alone uses them: it says
// which playback each voice is to make heard (its owner), and these calls
// bring the sources in line.
#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/audio.hpp"
#include "platform/openal/device.hpp"
#include "platform/openal/loader.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::openal {

// A playback as a voice starts it.
struct Part {
  Playback id = kNoPlayback;
  std::shared_ptr<const SoundData> data;
  ALuint buffer = 0;  // an effect's upload
  double position = 0;
  bool loop = false;
};

struct Voice {
  struct Queued {
    ALuint buffer;
    std::int64_t start;
    int frames;
  };
  bool music = false;
  ALuint source = 0;
  Playback owner = kNoPlayback;  // the playback to be heard (set by Voices::give and release)
  Playback bound = kNoPlayback;  // the playback the source holds now
  bool seek = false;             // the owner's position was set since the source took it
  float gain_set = -1, pitch_set = -1;
  // Music: the queue, in track frames.
  int slot = -1;
  std::uint64_t gen = 0;
  std::vector<ALuint> free_buffers;
  std::deque<Queued> queued;
  std::int64_t next_frame = 0;  // where the data after the queue starts
  bool last_queued = false;     // a one-shot track's end is on the queue
  bool started = false;
  bool lingering = false;  // sounding on after its playback ended (hand-over)
  double linger_left = 0;
};

class Voices {
 public:
  explicit Voices(Loader& loader) : loader_(loader) {}

  // The device's sources as voices, music first.
  void attach(const Device& device);
  // Every voice gone with its device; their streams end.
  void clear();

  std::vector<Voice>::iterator begin() { return all_.begin(); }
  std::vector<Voice>::iterator end() { return all_.end(); }
  std::vector<Voice>::const_iterator begin() const { return all_.begin(); }
  std::vector<Voice>::const_iterator end() const { return all_.end(); }
  Voice& operator[](int i) { return all_[static_cast<std::size_t>(i)]; }
  const Voice& operator[](int i) const { return all_[static_cast<std::size_t>(i)]; }

  // The voice the playback owns; -1 when it has none.
  int of(Playback owner) const;
  // A voice nobody is to be heard from; one that is quiet already first, so
  // that a track stopped this frame can sound on until its successor starts.
  int free_voice(bool music) const;
  void give(int voice, Playback owner);
  void release(Voice& v);  // the voice's owner is to be heard no more
  // Whether a music voice is about to start a track.
  bool music_starts() const;

  void start(Voice& v, const Part& p, float gain, float pitch);
  void seek(Voice& v, const Part& p);
  void apply(Voice& v, float gain, float pitch, bool force);
  void silence(Voice& v);
  // A music voice whose track has stopped as another starts sounds on, for
  // at most a moment, until the new one does.
  void linger(Voice& v);
  // Time passes for the lingering voices.
  void age(double seconds);

  enum class Fed { sounding, stalled, ended };
  // Queues what the loader decoded for a music voice and keeps it playing:
  // `stalled` when it had run dry (a stall, or the device went away),
  // `ended` when a one-shot track has played out (the voice is silenced).
  Fed feed(Voice& v, const SoundData& d);
  // Where a music voice is in its track, in seconds.
  double stream_position(const Voice& v, const SoundData& d, bool loop) const;
  // Where an effect voice is, in seconds; none once its source has stopped.
  std::optional<double> effect_position(const Voice& v, int rate) const;

 private:
  void end_hand_over();
  void clear_queue(Voice& v);
  void end_stream(Voice& v);
  void start_stream(Voice& v, const Part& p);

  Loader& loader_;
  std::vector<Voice> all_;
  std::unordered_map<Playback, int> by_owner_;  // a playback's voice, for the state's many lookups
  std::uint64_t stream_gen_ = 0;
};

}  // namespace cl::openal
