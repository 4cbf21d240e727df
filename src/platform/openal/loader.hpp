#pragma once
// The loader thread: everything slow, so that no call holds up a frame. It
// reads every sound file at start-up, opens the device (and again after a
// loss, on a schedule), closes devices the game thread is done with, reads
// again the effects whose samples the device let go, and decodes the music
// for each music voice in chunks. The game thread takes
// its results through the calls below; all of them are quick.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/openal/device.hpp"
#include "platform/openal/openal_audio.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::openal {

// Music is decoded in chunks of this many frames (93 ms at 44.1 kHz); with
// kQueueChunks of them on a voice (0.74 s) the game loop may stall that
// long before a track runs dry.
inline constexpr int kChunkFrames = 4096;

// Decoded music for one voice, tagged with the request it answers.
struct Chunk {
  std::uint64_t gen = 0;
  std::int64_t start = 0;  // frame of the track where the chunk begins
  int frames = 0;
  bool last = false;  // a one-shot track ends here (frames is 0)
  std::vector<std::int16_t> pcm;
};

class Loader {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts the thread: the files of <dir>/sounds/, then the device. One
  // stream slot for each of the options' music voices.
  Loader(std::string dir, OpenAlOptions options);
  ~Loader();  // stops the thread and closes the devices left with it
  void stop();  // stops the thread
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  void log(const std::string& message) const;

  // ---- the game thread's side --------------------------------------------
  // What is ready: every sound file, once all are read (the first time it
  // is asked after that), and the device opened since it was last asked.
  struct Ready {
    bool sounds = false;  // `sounds` is filled
    std::unique_ptr<Device> device;
    // Effects read again (read_again), with their samples; null where the
    // file could not be read.
    std::vector<std::pair<SoundId, std::shared_ptr<const SoundData>>> read;
  };
  Ready take(SoundTable& sounds);
  // Whether it said that no device could be opened since the last device
  // was taken; asking clears it.
  bool take_missing_said();
  // A device taken but not usable: closed here, another tried after the
  // schedule's delay.
  void refuse(std::unique_ptr<Device> device);
  // The device went away: closed here, the default one tried again from a
  // second on.
  void lose(std::unique_ptr<Device> device);

  // The effect's file is to be read again, samples and all, for a device
  // that let them go; take() hands it over.
  void read_again(SoundId sound);

  // Stream slot `slot` is to decode `data` from frame `start`, for the
  // request `gen` (chunks of earlier requests are dropped).
  void stream(std::size_t slot, std::uint64_t gen, std::shared_ptr<const SoundData> data, std::int64_t start,
              bool loop);
  void end_stream(std::size_t slot);
  // The decoded chunks of request `gen` for the slot, at most `room`; its
  // voice then holds `queued` chunks and those taken. `room_made`: the voice
  // played some out, so there is more to decode.
  std::vector<Chunk> take_chunks(std::size_t slot, std::uint64_t gen, std::size_t room, std::size_t queued,
                                 bool room_made);

  // Waits for the loader, at most until `deadline`. `idle`: the files are
  // read, a device was tried, none waits to be taken, nothing is left to
  // read again or to decode, and no slot whose voice has room (`room[slot]`)
  // has chunks waiting. `more`: there is something to take; take it and ask
  // again.
  enum class Progress { idle, more, timeout };
  Progress wait(Clock::time_point deadline, const std::vector<bool>& room);

 private:
  // What a music voice wants decoded, and what is ready for it.
  struct Slot {
    std::uint64_t gen = 0;
    bool active = false;
    std::shared_ptr<const SoundData> data;
    std::int64_t start = 0;
    bool loop = true;
    std::deque<Chunk> ready;
    int queued = 0;  // chunks on the voice's OpenAL queue
  };
  // The loader thread's own decoder for a slot.
  struct Decoder;

  void run();
  bool service(std::size_t slot, std::unique_lock<std::mutex>& lk);

  const std::string dir_;
  const OpenAlOptions options_;

  // Shared with the game thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_loader_, wake_game_;
  bool quit_ = false;
  bool loaded_ = false;
  bool handed_ = false;     // the game thread has the sounds
  SoundTable sounds_;       // the loader's until loaded_, read-only after
  std::unique_ptr<Device> incoming_;
  std::vector<std::unique_ptr<Device>> graveyard_;
  bool want_device_ = true;
  int attempts_ = 0;
  bool attempted_ = false;     // a device was tried since the start or the last loss
  bool missing_said_ = false;  // "no device" was logged; say when one is found
  Retry retry_;
  std::vector<Slot> slots_;
  std::vector<SoundId> to_read_;
  std::vector<std::pair<SoundId, std::shared_ptr<const SoundData>>> read_;
  bool idle_ = false;

  std::vector<std::unique_ptr<Decoder>> decoders_;  // the loader thread's
  std::thread thread_;
};

}  // namespace cl::openal
