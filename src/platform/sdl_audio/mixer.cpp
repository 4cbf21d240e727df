/*
 * Voices are summed in two passes: mix() first drops stale chunks and primes the music voices,
 * then adds each active voice to the buffer and sends the sum through the limiter. Music goes from
 * a ring through next_music_frame() into the pair of frames a and b, between which mix_voice()
 * interpolates. Voice i below music_voices() reads ring i, so the index ties the two together.
 * Voice fields are plain data that both threads touch, which is why the game thread's calls need
 * the device's lock. A request number (gen) on each chunk keeps data of an earlier request from
 * being heard.
 */
#include "platform/sdl_audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace cl::sdl_audio {

namespace {

// The limiter holds the sum's peaks at -1 dBFS. It looks 1 ms ahead: the
// output is that much late, and the gain is down to what the loudest frame
// of the coming millisecond allows before that frame is heard, so a peak is
// scaled, never squared off; it comes back up over about 50 ms. The mix
// leaves several dB of room, so it acts only on a rare pile-up.
constexpr float kCeiling = 0.891f;
constexpr double kLookAheadSeconds = 0.001;
constexpr double kReleaseSeconds = 0.05;
// A lingering track fades out over this long once its successor sounds.
constexpr double kFadeOutSeconds = 0.01;
// Maps -32768 to exactly -1 and 32767 to just under 1.
constexpr float kScale = 1.0f / 32768.0f;

}  // namespace

// ---- the ring ------------------------------------------------------------------

MusicRing::Chunk* MusicRing::back() {
  // Both counters only grow and are reduced modulo the ring's size for indexing alone, so a full
  // ring (tail 11, head 3) differs from an empty one (both 3) and all slots are usable. The
  // acquire on head pairs with pop(): the consumer is done with a slot before it is filled again.
  const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
  if (tail - head_.load(std::memory_order_acquire) >= kRingChunks) return nullptr;
  return &chunks_[tail % kRingChunks];
}

// The release makes the chunk's contents visible before the new count. A plain load and store is
// enough because one thread alone moves the tail.
void MusicRing::push() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

const MusicRing::Chunk* MusicRing::front() const {
  const std::uint64_t head = head_.load(std::memory_order_relaxed);
  if (head == tail_.load(std::memory_order_acquire)) return nullptr;
  return &chunks_[head % kRingChunks];
}

// Call it only after front() returned a chunk: head is not checked, and past tail the unsigned
// difference would wrap and make the ring look full. The chunk's pointer is dead afterwards, since
// the producer may refill the slot.
void MusicRing::pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

int MusicRing::size() const {
  return static_cast<int>(tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire));
}

// ---- the game thread's side ------------------------------------------------------

Mixer::Mixer(int rate, int effect_voices, int music_voices, bool limiter)
    : rate_(rate),
      voices_(static_cast<std::size_t>(std::max(0, effect_voices) + std::max(0, music_voices))),
      limiter_(limiter) {
  for (int i = 0; i < music_voices; ++i) rings_.push_back(std::make_unique<MusicRing>());
  ring_gen_.assign(rings_.size(), 0);
  for (int i = 0; i < music_voices; ++i) voices_[static_cast<std::size_t>(i)].music = true;
  // The share of the gap to full gain that is regained per frame: at 48 kHz about 1/2400, so 63%
  // of a gap closes in 2400 frames.
  release_ = static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * rate)));
  const auto ahead = static_cast<std::size_t>(std::max(1.0, kLookAheadSeconds * rate));
  delay_.assign(ahead * 2, 0.0f);
  // One entry more than the delay has frames (49 against 48 at 48 kHz), so that a frame's peak is
  // still in the window at the moment the frame goes out.
  peaks_.assign(ahead + 1, 0.0f);
}

void Mixer::start_effect(int i, Playback id, const sounds::Pcm* pcm, double frame, bool loop, float gain,
                         double step) {
  Voice& v = voices_[static_cast<std::size_t>(i)];
  v = Voice{};
  v.active = pcm && pcm->frames > 0;
  v.id = id;
  v.pcm = pcm;
  if (v.active) {
    const auto len = static_cast<double>(pcm->frames);
    v.pos = std::max(0.0, frame);
    // In a sound of 100 frames, a start at 250 becomes 50 when looped and 99, the last frame, when
    // not.
    if (v.pos >= len) v.pos = loop ? std::fmod(v.pos, len) : len - 1;
  }
  v.loop = loop;
  v.gain = v.target = gain;
  v.step = step;
}

void Mixer::start_music(int i, Playback id, std::uint64_t gen, std::int64_t frame, float gain, double step) {
  Voice& v = voices_[static_cast<std::size_t>(i)];
  v = Voice{};
  v.music = true;
  v.active = true;
  v.id = id;
  v.gen = gen;
  // Until the first chunk arrives, read() reports this frame as the position.
  v.a_at = v.b_at = frame;
  v.gain = v.target = gain;
  v.step = step;
}

void Mixer::set(int i, float gain, double step, int glide) {
  Voice& v = voices_[static_cast<std::size_t>(i)];
  v.step = step;
  // A fade-out under way must not be turned back up, and a repeated target must not restart a
  // glide that is still running.
  if (v.fading || gain == v.target) return;
  v.target = gain;
  if (glide <= 0) {
    v.gain = gain;
    v.glide = 0;
  } else {
    v.glide = glide;
    // Measured from the gain reached so far, not from the old target, so a change in mid-glide
    // makes no jump.
    v.delta = (gain - v.gain) / static_cast<float>(glide);
  }
}

void Mixer::stop(int i) {
  Voice& v = voices_[static_cast<std::size_t>(i)];
  const bool music = v.music;
  v = Voice{};
  v.music = music;
}

void Mixer::linger(int i, int frames) {
  Voice& v = voices_[static_cast<std::size_t>(i)];
  if (!v.active) return;
  v.id = kNoPlayback;
  v.lingering = true;
  v.linger_left = frames;
}

void Mixer::set_ring_gen(int slot, std::uint64_t gen) {
  ring_gen_[static_cast<std::size_t>(slot)] = gen;
  drop_stale(slot);
}

void Mixer::drop_stale(int slot) {
  MusicRing& r = ring(slot);
  // Relies on chunks lying in rising order of request. It pops, so it acts as the ring's consumer
  // and must not run beside mix().
  while (const MusicRing::Chunk* c = r.front()) {
    if (c->gen >= ring_gen_[static_cast<std::size_t>(slot)]) break;
    r.pop();
  }
}

Mixer::Reading Mixer::read(int i) const {
  const Voice& v = voices_[static_cast<std::size_t>(i)];
  Reading r;
  r.active = v.active;
  r.ended = v.ended;
  // A frac of 1 or more means that the move to the next frame is still due, so it is left out of
  // the position.
  if (v.music) r.frame = static_cast<double>(v.a_at) + (v.primed && v.frac < 1 ? v.frac : 0);
  else r.frame = v.pos;
  return r;
}

// ---- the audio thread ----------------------------------------------------------------

// 1: a frame; 0: none yet (the decoder is behind); -1: the track has ended.
int Mixer::next_music_frame(Voice& v, int slot, float out[2], std::int64_t& at) {
  drop_stale(slot);
  MusicRing& r = ring(slot);
  const MusicRing::Chunk* c = r.front();
  // A chunk of another request counts as no data yet and stays on the ring.
  if (!c || c->gen != v.gen) return 0;
  // The end marker is not popped, so asking again gives the same answer; it goes once a newer
  // request makes it stale.
  if (c->last) return -1;
  const std::size_t k = static_cast<std::size_t>(v.offset) * 2;
  out[0] = c->pcm[k] * kScale;
  out[1] = c->pcm[k + 1] * kScale;
  at = c->start + v.offset;
  if (++v.offset >= c->frames) {
    v.offset = 0;
    r.pop();
  }
  return 1;
}

void Mixer::prime(Voice& v, int slot) {
  std::int64_t at = 0;
  const int got = next_music_frame(v, slot, v.b, at);
  if (got < 0) {
    v.active = false;
    v.ended = true;
  } else if (got > 0) {
    v.primed = true;
    v.b_at = at;
    v.frac = 1;  // the first frame moves to a before the first output
  }
}

void Mixer::mix_voice(Voice& v, int index, std::span<float> out, bool music_waiting) {
  const std::size_t frames = out.size() / 2;
  // The hand-over ends when no new track is waiting any more, or when the time is up. That time is
  // counted in whole buffers, so the fade may begin up to a buffer late.
  if (v.lingering && !v.fading && (!music_waiting || v.linger_left <= 0)) {
    v.fading = true;
    v.target = 0;
    v.glide = std::max(1, static_cast<int>(kFadeOutSeconds * rate_));
    v.delta = -v.gain / static_cast<float>(v.glide);
  }
  if (v.lingering) v.linger_left -= static_cast<int>(frames);
  const auto glide = [&v] {
    if (v.glide > 0) {
      v.gain += v.delta;
      if (--v.glide == 0) v.gain = v.target;
    }
  };

  if (!v.music) {
    const sounds::Pcm& p = *v.pcm;
    const std::int64_t len = p.frames;
    const std::int16_t* s = p.samples.data();
    for (std::size_t n = 0; n < frames; ++n) {
      const auto i = static_cast<std::int64_t>(v.pos);
      const auto f = static_cast<float>(v.pos - static_cast<double>(i));
      std::int64_t j = i + 1;
      // After the last frame a loop blends into frame 0, and a one-shot (j = -1) into silence.
      if (j >= len) j = v.loop ? 0 : -1;
      const float l0 = s[i * 2], r0 = s[i * 2 + 1];
      const float l1 = j < 0 ? 0.0f : s[j * 2], r1 = j < 0 ? 0.0f : s[j * 2 + 1];
      const float g = v.gain * kScale;
      out[n * 2] += g * (l0 + (l1 - l0) * f);
      out[n * 2 + 1] += g * (r0 + (r1 - r0) * f);
      glide();
      v.pos += v.step;
      if (v.pos >= static_cast<double>(len)) {
        if (!v.loop) {
          v.pos = static_cast<double>(len);
          v.active = false;
          v.ended = true;
          return;
        }
        // A remainder rather than one subtraction, because a large step can pass a short loop's
        // length more than once.
        v.pos = std::fmod(v.pos, static_cast<double>(len));
      }
    }
    return;
  }

  if (!v.primed) return;
  for (std::size_t n = 0; n < frames; ++n) {
    // A step above 1 can use up several frames: frac 0.4 plus step 2.5 is 2.9, which takes two
    // frames and leaves 0.9.
    while (v.frac >= 1) {
      if (v.tail) {
        v.active = false;
        v.ended = true;
        return;
      }
      float next[2];
      std::int64_t at = 0;
      const int got = next_music_frame(v, index, next, at);
      // Nothing has been changed yet, so the voice resumes at this very point in a later buffer.
      if (got == 0) return;  // the decoder is behind: wait here for it
      v.a[0] = v.b[0];
      v.a[1] = v.b[1];
      v.a_at = v.b_at;
      if (got < 0) {
        // The last real frame is now in a and blends into silence over one frame; the voice ends
        // when that is played.
        v.tail = true;
        v.b[0] = v.b[1] = 0;
        v.b_at = v.a_at + 1;
      } else {
        v.b[0] = next[0];
        v.b[1] = next[1];
        v.b_at = at;
      }
      v.frac -= 1;
    }
    const auto f = static_cast<float>(v.frac);
    out[n * 2] += v.gain * (v.a[0] + (v.b[0] - v.a[0]) * f);
    out[n * 2 + 1] += v.gain * (v.a[1] + (v.b[1] - v.a[1]) * f);
    glide();
    v.frac += v.step;
    if (v.fading && v.glide == 0) {
      v.active = false;  // faded out after its hand-over
      return;
    }
  }
}

void Mixer::mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  bool music_waiting = false;
  // A separate pass, because a lingering voice must know about every waiting track before it is
  // mixed, whatever their order.
  for (int i = 0; i < music_voices(); ++i) {
    Voice& v = voices_[static_cast<std::size_t>(i)];
    drop_stale(i);
    if (v.active && !v.primed) prime(v, i);
    if (v.active && !v.primed && !v.lingering) music_waiting = true;
  }
  for (int i = 0; i < voices(); ++i) {
    Voice& v = voices_[static_cast<std::size_t>(i)];
    if (v.active) mix_voice(v, i, out, music_waiting);
  }
  if (limiter_) limit(out);
  else
    for (float& x : out) x = std::clamp(x, -1.0f, 1.0f);
}

void Mixer::limit(std::span<float> out) {
  const std::size_t ahead = delay_.size() / 2;
  for (std::size_t n = 0; n + 1 < out.size(); n += 2) {
    peaks_[peak_at_] = std::max(std::fabs(out[n]), std::fabs(out[n + 1]));
    peak_at_ = (peak_at_ + 1) % peaks_.size();
    const float loudest = *std::max_element(peaks_.begin(), peaks_.end());
    const float wanted = loudest > kCeiling ? kCeiling / loudest : 1.0f;
    // The gain falls at once but rises gradually: a peak of 1.782 gives 0.5 straight away. One
    // gain serves both channels, which keeps the stereo balance.
    limit_gain_ = std::min(wanted, limit_gain_ + (1.0f - limit_gain_) * release_);
    // The frame of a millisecond ago goes out; this one waits its turn.
    float* late = &delay_[delay_at_ * 2];
    const float l = late[0], r = late[1];
    late[0] = out[n];
    late[1] = out[n + 1];
    delay_at_ = (delay_at_ + 1) % ahead;
    out[n] = std::clamp(l * limit_gain_, -1.0f, 1.0f);
    out[n + 1] = std::clamp(r * limit_gain_, -1.0f, 1.0f);
  }
}

}  // namespace cl::sdl_audio
