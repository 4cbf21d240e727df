#pragma once
// The SDL backend's worker thread: it reads every sound file at start-up,
// then decodes the music of each music voice ahead onto the voice's ring,
// a chunk at a time, so that the audio thread only copies samples and the
// game thread only says what to stream. Without a thread (a build that has
// none) the files are read as it starts, and pump() fills the rings on the
// game thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_audio/mixer.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::sdl_audio {

class Streamer {
 public:
  using Log = std::function<void(const std::string&)>;
  // Starts the thread on the sounds of <dir>/sounds/; it decodes onto the
  // mixer's rings, one for each music voice. Without `thread`, reads the
  // files at once and decodes only in pump().
  Streamer(std::string dir, Log log, Mixer& mixer, bool thread = true);
  ~Streamer();
  Streamer(const Streamer&) = delete;
  Streamer& operator=(const Streamer&) = delete;

  // Every sound file, once all are read (the first time it is asked after that).
  bool take(sounds::SoundTable& sounds);
  // Ring `slot` is to get `data` from frame `start` for request `gen`.
  void stream(int slot, std::uint64_t gen, std::shared_ptr<const sounds::SoundData> data, std::int64_t start,
              bool loop);
  void end_stream(int slot);
  // Waits until the files are read and every stream's ring is full or holds
  // its track's end; false on timeout (tests and tools).
  bool wait_full(std::chrono::steady_clock::time_point deadline);
  // Without the thread: decodes onto every stream's ring until it is full
  // or holds its track's end. With it, nothing (the thread does that).
  void pump();

 private:
  struct Slot;
  void run();
  bool work(std::unique_lock<std::mutex>& lk);  // one pass over the rings; false when none had work
  void fill(std::unique_lock<std::mutex>& lk);  // without the thread: passes until the rings are full
  bool service(Slot& s, MusicRing& ring, std::unique_lock<std::mutex>& lk);
  bool full() const;  // under mutex_

  const std::string dir_;
  const Log log_;
  Mixer& mixer_;
  mutable std::mutex mutex_;
  std::condition_variable wake_worker_, wake_game_;
  bool quit_ = false;
  bool loaded_ = false, handed_ = false;
  sounds::SoundTable sounds_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::thread thread_;
};

}  // namespace cl::sdl_audio
