#pragma once
// An open OpenAL device with everything the voices need on it: a context of
// its own, the effects uploaded as buffers, the sources of the effect and
// music voices and the buffers of the music queues. The loader thread opens
// one; the game thread plays on it and watches that it stays connected; the
// loader thread closes it again.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/openal/openal_audio.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::openal {

using sounds::SoundData;
using sounds::SoundTable;

// Buffers on each music voice's queue.
inline constexpr int kQueueChunks = 8;

struct Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool disconnect_ext = false;
  std::string name;
  std::array<ALuint, kSoundCount> buffers{};  // 0: the sound cannot be heard
  std::vector<ALuint> music_sources, effect_sources;
  std::vector<std::array<ALuint, kQueueChunks>> music_buffers;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device();  // on a thread where no other uses the device

  // False once the device has reported itself disconnected.
  bool connected() const;
};

// An effect's samples as a buffer of the current context: 0 for music, or
// when the context refuses it.
ALuint upload(const SoundData& sound);

// Opens the device the options ask for and uploads the effects of `sounds`;
// null with the reason in `why` when it cannot.
std::unique_ptr<Device> open_device(const OpenAlOptions& options, const SoundTable& sounds, std::string& why);

// When to try again for a device that is missing or lost: first after a
// second, then ever more seldom up to every eight (each failed try makes
// some drivers print errors).
class Retry {
 public:
  using Clock = std::chrono::steady_clock;
  // Start over: the next try one first delay from now.
  void reset() {
    delay_ = kFirst;
    next_ = Clock::now() + kFirst;
  }
  // A try failed: the next after the delay, which then doubles.
  void failed() {
    next_ = Clock::now() + delay_;
    delay_ = std::min<Clock::duration>(delay_ * 2, kLast);
  }
  // A device was opened: the next loss waits the first delay again.
  void succeeded() { delay_ = kFirst; }
  // A device was opened but could not be used: try again after the delay.
  void refused() { next_ = Clock::now() + delay_; }
  bool due() const { return Clock::now() >= next_; }
  Clock::time_point next() const { return next_; }

 private:
  static constexpr Clock::duration kFirst = std::chrono::seconds(1);
  static constexpr Clock::duration kLast = std::chrono::seconds(8);
  Clock::time_point next_{};
  Clock::duration delay_ = kFirst;
};

}  // namespace cl::openal
