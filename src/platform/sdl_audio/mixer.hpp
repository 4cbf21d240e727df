#pragma once
// The mixer of the SDL backend: voices summed into interleaved stereo floats
// at the output's rate. Effect voices play 16-bit stereo held in memory;
// music voices play what a decoder thread puts on their stream's ring. Each
// voice is resampled by its step (pitch × the sound's rate / the output's,
// linear interpolation) and heard at its gain, which glides to a new value
// over the frames it is given, so a ramp of the state is heard as a ramp.
// An output limiter (1 ms late) keeps the sum under full scale; without it
// the sum goes out as it is, clamped to full scale.
//
// Threads: mix() runs on the audio thread; every other call is the game
// thread's and must hold the device's lock (SDL_LockAudioDevice), except
// the rings' producer side, which is lock-free (one decoder thread). Nothing
// here allocates after construction.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio.hpp"
#include "platform/sounds/sound_data.hpp"

namespace cl::sdl_audio {

// Music is decoded in chunks of this many frames (93 ms at 44.1 kHz), and a
// ring holds kRingChunks of them (0.74 s): the decoder may fall that far
// behind before a track runs dry.
inline constexpr int kChunkFrames = 4096;
inline constexpr int kRingChunks = 8;

// Decoded music on its way from the decoder thread to the audio thread: one
// producer, one consumer, no locks.
class MusicRing {
 public:
  struct Chunk {
    std::uint64_t gen = 0;   // the stream request it answers
    std::int64_t start = 0;  // frame of the track where it begins
    int frames = 0;
    bool last = false;  // a one-shot track ends here (frames is 0)
    std::array<std::int16_t, kChunkFrames * 2> pcm{};
  };

  // Producer: the chunk to fill next, or null when the ring is full; push()
  // hands it over.
  Chunk* back();
  void push();
  // Consumer: the oldest chunk, or null when empty; pop() frees it.
  const Chunk* front() const;
  void pop();
  int size() const;

 private:
  std::array<Chunk, kRingChunks> chunks_;
  std::atomic<std::uint64_t> head_{0}, tail_{0};
};

class Mixer {
 public:
  Mixer(int rate, int effect_voices, int music_voices, bool limiter = true);

  int rate() const { return rate_; }
  int voices() const { return static_cast<int>(voices_.size()); }
  int music_voices() const { return static_cast<int>(rings_.size()); }
  bool is_music(int voice) const { return voice < music_voices(); }
  // Voice i < music_voices() streams from ring i.
  MusicRing& ring(int slot) { return *rings_[static_cast<std::size_t>(slot)]; }

  // ---- the game thread's side (under the device's lock) --------------------
  // Starts an effect voice at a frame of its sound.
  void start_effect(int voice, Playback id, const sounds::Pcm* pcm, double frame, bool loop, float gain, double step);
  // Starts a music voice on the stream request `gen` of its ring; frame is
  // where that request starts.
  void start_music(int voice, Playback id, std::uint64_t gen, std::int64_t frame, float gain, double step);
  // The gain glides to `gain` over `glide` frames; the step is taken at once.
  void set(int voice, float gain, double step, int glide);
  void stop(int voice);
  // A music voice sounds on after its playback ended, for at most `frames`,
  // until no other music voice waits for its first data; then it fades out
  // and stops.
  void linger(int voice, int frames);
  // Chunks of requests older than `gen` on the ring are dropped.
  void set_ring_gen(int slot, std::uint64_t gen);
  void drop_stale(int slot);

  struct Reading {
    bool active = false;  // sounding, or waiting for music
    bool ended = false;   // a one-shot played out (the voice has stopped)
    double frame = 0;     // where it is in its sound, in the sound's frames
  };
  Reading read(int voice) const;

  // ---- the audio thread ------------------------------------------------------
  // Mixes the next out.size() / 2 frames into out (overwritten).
  void mix(std::span<float> out);

 private:
  struct Voice {
    bool active = false;
    bool ended = false;
    Playback id = kNoPlayback;
    bool music = false;
    bool loop = false;
    double step = 1;
    float gain = 0, target = 0, delta = 0;
    int glide = 0;
    // An effect: its samples and where it is, in frames.
    const sounds::Pcm* pcm = nullptr;
    double pos = 0;
    // Music: the request played, the two frames interpolated between (a at
    // frame a_at of the track), how far between them, and whether the track
    // has ended after b.
    std::uint64_t gen = 0;
    bool primed = false;
    bool tail = false;
    std::int64_t a_at = 0, b_at = 0;
    float a[2]{}, b[2]{};
    double frac = 0;
    int offset = 0;  // into the ring's front chunk
    bool lingering = false;
    bool fading = false;
    int linger_left = 0;
  };

  int next_music_frame(Voice& v, int slot, float out[2], std::int64_t& at);
  void prime(Voice& v, int slot);
  void mix_voice(Voice& v, int index, std::span<float> out, bool music_waiting);

  const int rate_;
  std::vector<Voice> voices_;
  std::vector<std::unique_ptr<MusicRing>> rings_;
  std::vector<std::uint64_t> ring_gen_;
  void limit(std::span<float> out);
  const bool limiter_;
  float limit_gain_ = 1;
  float release_ = 0;
  std::vector<float> delay_;  // the limiter's look-ahead, stereo frames
  std::size_t delay_at_ = 0;
  std::vector<float> peaks_;  // of the frames in it and the newest
  std::size_t peak_at_ = 0;
};

}  // namespace cl::sdl_audio
