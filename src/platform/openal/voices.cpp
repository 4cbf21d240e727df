/*
 * Turns decisions about which playback each voice should sound into calls on OpenAL sources.
 * Ownership (`owner`, mirrored in `by_owner_`) changes without touching a source; starting,
 * seeking and silencing then act on the source, and `bound` records what it holds. Music goes
 * through a loader stream that feed() must keep draining, call after call, since it recycles
 * played buffers and starts the source. A replaced track can linger until feed() gets its
 * successor playing.
 */
#include "platform/openal/voices.hpp"

#include <algorithm>
#include <cmath>

namespace cl::openal {

namespace {

// At a tempo step the old track sounds on until the new one has its first
// chunk, at most this long, so the music does not drop out in between; then
// it fades out over one mix while the new one fades in, and stops.
constexpr double kHandOverSeconds = 0.25;
constexpr double kFadeOutSeconds = 0.01;

// Positions past the end land on the last frame: with 44100 frames at 44100 Hz, 0.5 s gives 22050
// and 2 s gives 44099. The sound must have at least one frame, or the clamp's bounds cross.
std::int64_t frame_at(const SoundData& d, double seconds) {
  return std::clamp<std::int64_t>(std::llround(seconds * d.rate), 0, d.frames - 1);
}

}  // namespace

void Voices::attach(const Device& d) {
  all_.clear();
  by_owner_.clear();
  for (std::size_t i = 0; i < d.music_sources.size(); ++i) {
    Voice v;
    v.music = true;
    v.source = d.music_sources[i];
    v.slot = static_cast<int>(i);
    v.free_buffers.assign(d.music_buffers[i].begin(), d.music_buffers[i].end());
    all_.push_back(std::move(v));
  }
  for (ALuint s : d.effect_sources) {
    Voice v;
    v.source = s;
    all_.push_back(std::move(v));
  }
}

// No source is touched here, only the loader's streams are ended; effect voices have slot -1 and
// are passed over.
void Voices::clear() {
  for (Voice& v : all_) end_stream(v);
  all_.clear();
  by_owner_.clear();
}

int Voices::of(Playback owner) const {
  auto it = by_owner_.find(owner);
  return it == by_owner_.end() ? -1 : it->second;
}

// An unowned voice may still be bound to a track that has not been silenced. If voice 0 is such a
// one and voice 1 is unbound, 1 is returned; 0 is only the fallback.
int Voices::free_voice(bool music) const {
  int fallback = -1;
  for (std::size_t i = 0; i < all_.size(); ++i) {
    const Voice& v = all_[i];
    if (v.music != music || v.owner != kNoPlayback || v.lingering) continue;
    if (v.bound == kNoPlayback) return static_cast<int>(i);
    if (fallback < 0) fallback = static_cast<int>(i);
  }
  return fallback;
}

// `bound` is left alone: its difference from `owner` shows that a start is still due.
void Voices::give(int voice, Playback owner) {
  Voice& v = (*this)[voice];
  release(v);
  v.owner = owner;
  v.seek = false;
  by_owner_[owner] = voice;
}

void Voices::release(Voice& v) {
  if (v.owner == kNoPlayback) return;
  by_owner_.erase(v.owner);
  v.owner = kNoPlayback;
}

bool Voices::music_starts() const {
  for (const Voice& v : all_)
    if (v.music && v.owner != kNoPlayback && v.bound != v.owner) return true;
  return false;
}

// Unchanged values cost no OpenAL call. start() forces both, because end_hand_over() sets a
// source's gain to 0 without recording it in `gain_set`.
void Voices::apply(Voice& v, float gain, float pitch, bool force) {
  if (force || gain != v.gain_set) alSourcef(v.source, AL_GAIN, gain);
  if (force || pitch != v.pitch_set) alSourcef(v.source, AL_PITCH, pitch);
  v.gain_set = gain;
  v.pitch_set = pitch;
}

void Voices::start(Voice& v, const Part& p, float gain, float pitch) {
  apply(v, gain, pitch, true);
  if (v.music) {
    start_stream(v, p);
  } else {
    // OpenAL refuses a new buffer on a playing source, so the stop comes first; the offset then
    // applies to the new buffer when play begins.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(p.buffer));
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame_at(*p.data, p.position)));
    alSourcePlay(v.source);
  }
  v.bound = p.id;
  v.seek = false;
}

// A music seek is a whole new stream: the queue is dropped and sound resumes when feed() gets the
// first chunk.
void Voices::seek(Voice& v, const Part& p) {
  if (v.music) start_stream(v, p);
  else alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame_at(*p.data, p.position)));
  v.seek = false;
}

void Voices::end_stream(Voice& v) {
  if (v.slot >= 0) loader_.end_stream(static_cast<std::size_t>(v.slot));
}

// Buffer 0 detaches the entire queue at once, which OpenAL allows only on a stopped source; after
// that the buffers can be reused.
void Voices::clear_queue(Voice& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  for (const Voice::Queued& q : v.queued) v.free_buffers.push_back(q.buffer);
  v.queued.clear();
}

void Voices::silence(Voice& v) {
  if (v.music) {
    clear_queue(v);
    end_stream(v);
  } else {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
  }
  v.bound = kNoPlayback;
  v.lingering = false;
}

// The loader's stream ends but the queue stays, so the source plays on with what it already has.
void Voices::linger(Voice& v) {
  v.lingering = true;
  v.linger_left = kHandOverSeconds;
  v.bound = kNoPlayback;
  end_stream(v);
}

void Voices::age(double seconds) {
  for (Voice& v : all_)
    if (v.lingering && (v.linger_left -= seconds) <= 0) silence(v);
}

// The new track sounds: the old ones fade out (OpenAL smooths a gain
// change over one mix) and stop at the next update.
void Voices::end_hand_over() {
  for (Voice& v : all_) {
    if (!v.lingering) continue;
    alSourcef(v.source, AL_GAIN, 0);
    // At 60 updates a second a step is about 0.017 s, more than 0.01 s, so the next age() silences
    // the voice. The minimum keeps a shorter remainder from being extended.
    v.linger_left = std::min(v.linger_left, kFadeOutSeconds);
  }
}

void Voices::start_stream(Voice& v, const Part& p) {
  clear_queue(v);
  const std::int64_t frame = frame_at(*p.data, p.position);
  v.gen = ++stream_gen_;
  v.next_frame = frame;
  v.last_queued = false;
  // Makes feed() treat the first play as a start and not as a stall.
  v.started = false;
  loader_.stream(static_cast<std::size_t>(v.slot), v.gen, p.data, frame, p.loop);
}

Voices::Fed Voices::feed(Voice& v, const SoundData& d) {
  Fed fed = Fed::sounding;
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  const bool room_made = processed > 0;
  // Played buffers leave before the source can be restarted, since playing a stopped source begins
  // again at the head of its queue. `queued` mirrors OpenAL's order, so both drop their front.
  for (; processed > 0 && !v.queued.empty(); --processed) {
    ALuint b = 0;
    alSourceUnqueueBuffers(v.source, 1, &b);
    v.free_buffers.push_back(b);
    v.queued.pop_front();
  }
  std::vector<Chunk> fresh = loader_.take_chunks(static_cast<std::size_t>(v.slot), v.gen, v.free_buffers.size(),
                                                 v.queued.size(), room_made);
  for (Chunk& c : fresh) {
    // Noted before the empty check, so that a final chunk without frames still marks the end.
    if (c.last) v.last_queued = true;
    if (c.frames == 0) continue;
    const ALuint b = v.free_buffers.back();
    v.free_buffers.pop_back();
    alBufferData(b, AL_FORMAT_STEREO16, c.pcm.data(), c.frames * 4, d.rate);
    alSourceQueueBuffers(v.source, 1, &b);
    v.queued.push_back({b, c.start, c.frames});
    v.next_frame = c.start + c.frames;
  }
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) {
    if (!v.queued.empty()) {
      if (v.started) fed = Fed::stalled;
      alSourcePlay(v.source);
      if (!v.started) {
        v.started = true;
        end_hand_over();
      }
    } else if (v.last_queued) {
      // An empty queue means the end only once the last chunk was queued; otherwise the loader is
      // merely late and the voice waits.
      silence(v);
      return Fed::ended;
    }
  }
  return fed;
}

// The offset counts from the head of the queue. With chunks of 500 frames starting at 1000 and
// 1500, offset 600 passes the first and gives frame 1600. Wrapping turns a looping track's end
// into frame 0.
double Voices::stream_position(const Voice& v, const SoundData& d, bool loop) const {
  const double rate = d.rate;
  const auto wrapped = [&](std::int64_t frame) {
    return static_cast<double>(loop && d.frames > 0 ? frame % d.frames : frame) / rate;
  };
  if (v.queued.empty()) return wrapped(v.next_frame);
  ALint state = 0, offset = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  // A stopped source reports offset 0, which would throw the position back to the head of the
  // queue.
  if (state == AL_STOPPED) return wrapped(v.next_frame);
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  for (const Voice::Queued& q : v.queued) {
    if (offset < q.frames) return static_cast<double>(q.start + offset) / rate;
    offset -= q.frames;
  }
  return wrapped(v.next_frame);
}

std::optional<double> Voices::effect_position(const Voice& v, int rate) const {
  ALint state = 0, offset = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (state == AL_STOPPED) return std::nullopt;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  return static_cast<double>(offset) / rate;
}

}  // namespace cl::openal
