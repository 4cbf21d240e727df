/*
 * Playbacks of the audio state are made heard here through mixer voices, on an SDL device or, with
 * manual output, through render(). Each mixer voice has a seat that names the playback wanted
 * there (owner) and the one the voice really holds (bound). Starting, ending and moving a playback
 * mostly alters seats; commit() then compares the two and starts, adjusts, lingers or stops voices
 * under the device's lock. update() runs the whole cycle: take loaded sounds, check the device,
 * advance the state, read back what the mixer did, commit, and pump the streamer. A playback
 * without a voice keeps its place in its record and can be voiced later.
 */
#include "platform/sdl_audio/sdl_audio.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "assets/catalogue.hpp"
#include "platform/sdl_audio/mixer.hpp"
#include "platform/sdl_audio/streamer.hpp"

namespace cl {

namespace {

using sdl_audio::Mixer;
using sdl_audio::Streamer;
using sounds::SoundData;

// Seconds of game time between two looks at whether the device is still there.
constexpr double kConnectionCheck = 1.0;
// A stopped track sounds on for at most this long while its successor waits
// for its first data.
constexpr double kHandOverSeconds = 0.25;
// Frames of a device buffer: 21 ms at 48 kHz.
constexpr Uint16 kDeviceFrames = 1024;

// The device's lock, where there is a device (manual output mixes on the
// caller's thread).
class Locked {
 public:
  // Device 0 means that there is none, and then nothing is locked.
  explicit Locked(SDL_AudioDeviceID d) : d_(d) {
    if (d_) SDL_LockAudioDevice(d_);
  }
  ~Locked() {
    if (d_) SDL_UnlockAudioDevice(d_);
  }
  // A copy would unlock the device a second time.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SDL_AudioDeviceID d_;
};

}  // namespace

// Seats share their index with the mixer's voices. by_owner is the reverse of the seats' owners,
// so change an owner through give() and release(), which keep both in step.
struct SdlAudio::Impl {
  using Pb = PlaybackState;

  // A mixer voice as the game thread sees it.
  struct Seat {
    Playback owner = kNoPlayback;  // the playback to be heard
    Playback bound = kNoPlayback;  // the playback the mixer voice holds
    bool seek = false;             // the owner's position was set since the voice took it
    bool lingering = false;        // a track sounding on after its end (hand-over)
    Mixer::Reading read;           // the voice as last read
  };

  SdlAudio& state;
  const SdlAudioOptions options;
  SDL_AudioDeviceID dev = 0;
  bool audio_inited = false;
  std::string driver;
  int rate = 0;
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<Streamer> streamer;
  sounds::SoundTable sounds;
  std::vector<Seat> seats;
  std::unordered_map<Playback, int> by_owner;
  std::vector<Pb*> waiting;  // kept for its storage
  // One counter for all rings, raised for each new request and each ended ring, so a later request
  // always has the higher number.
  std::uint64_t stream_gen = 0;
  // The length of the last update that moved time on; gains glide over that span, so that one
  // glide ends about when the next begins.
  double glide_seconds = 1.0 / kFrameRate;
  double since_check = 0;
  double retry_in = 0, retry_delay = 1;
  bool lost = false;

  // The device comes first because its rate sizes the mixer. SDL opens it paused, so the callback
  // cannot run before the mixer exists; it is let go as the last step.
  Impl(SdlAudio& s, std::string dir, SdlAudioOptions o) : state(s), options(std::move(o)) {
    const int effects = std::max(0, options.effect_voices), music = std::max(0, options.music_voices);
    if (options.output == SdlAudioOptions::Output::device) {
      std::string why;
      if (!open(why, true)) {
        // A constructor that throws gets no destructor call, so SDL's audio is shut down here.
        if (audio_inited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error(why);
      }
    } else {
      rate = std::max(1000, options.rate);
    }
    mixer = std::make_unique<Mixer>(rate, effects, music, options.output_limiter);
    seats.resize(static_cast<std::size_t>(mixer->voices()));
    waiting.reserve(256);
    streamer = std::make_unique<Streamer>(std::move(dir), [this](const std::string& m) { log(m); }, *mixer,
                                          options.worker_thread);
    if (dev) SDL_PauseAudioDevice(dev, 0);
  }

  ~Impl() {
    // The device goes first, since its callback uses the mixer, and then the streamer, which was
    // handed the same mixer. The mixer itself is destroyed after both, with the members.
    close();
    streamer.reset();
    if (audio_inited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void log(const std::string& m) const {
    if (options.log) options.log(m);
    else std::fprintf(stderr, "chromalane: audio: %s\n", m.c_str());
  }

  // ---- the device ---------------------------------------------------------------
  static void callback(void* self, Uint8* stream, int len) {
    auto* impl = static_cast<Impl*>(self);
    // SDL counts bytes: 1024 stereo frames are 8192 bytes, or 2048 floats.
    impl->mixer->mix({reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float)});
  }

  // The first time at the rate the device likes; again after a loss at the
  // rate the mixer runs at, which SDL converts to.
  bool open(std::string& why, bool first) {
    if (!audio_inited) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL audio does not start: ") + SDL_GetError();
        return false;
      }
      audio_inited = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = first ? std::max(1000, options.rate) : rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kDeviceFrames;
    want.callback = &callback;
    want.userdata = this;
    // Only the rate may differ from what was asked, and only the first time; SDL converts the
    // rest. After a loss the mixer's buffers and steps are already tied to the old rate.
    dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, first ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0);
    if (!dev) {
      why = std::string("no audio device could be opened: ") + SDL_GetError();
      return false;
    }
    if (first) rate = have.freq;
    const char* d = SDL_GetCurrentAudioDriver();
    driver = d ? d : "";
    return true;
  }

  void close() {
    if (!dev) return;
    SDL_CloseAudioDevice(dev);  // waits for the callback to return
    dev = 0;
  }

  // Each playback's position is saved by unvoice() while the mixer still holds its voice; only
  // then are the voices stopped and the device closed. The playbacks stay playing, so commit()
  // voices them again from there once a device is back.
  void lose_device() {
    log("the audio device is gone; the game plays on silently until one returns");
    for (int i = 0; i < mixer->voices(); ++i) {
      Seat& s = seat(i);
      if (s.owner != kNoPlayback)
        if (Pb* p = state.record(s.owner)) unvoice(*p);
      s = Seat{};
      if (mixer->is_music(i)) streamer->end_stream(i);
      mixer->stop(i);
    }
    close();
    lost = true;
    retry_delay = 1;
    retry_in = retry_delay;
  }

  void check_device(double dt) {
    if (options.output != SdlAudioOptions::Output::device) return;
    if (dev) {
      since_check += dt;
      if (since_check < kConnectionCheck) return;
      since_check = 0;
      if (SDL_GetAudioDeviceStatus(dev) == SDL_AUDIO_STOPPED) lose_device();
      return;
    }
    // Tries to reopen come after 1 second, then 2, 4, 8 and every 8 after that, in game time.
    if ((retry_in -= dt) > 0) return;
    std::string why;
    if (open(why, false)) {
      SDL_PauseAudioDevice(dev, 0);
      log("audio device back (" + driver + ")");
      lost = false;
      since_check = 0;
    } else {
      retry_delay = std::min(retry_delay * 2, 8.0);
      retry_in = retry_delay;
    }
  }

  // Manual output counts as running although it has no device.
  bool running() const { return dev || options.output == SdlAudioOptions::Output::manual; }

  // ---- the state as the voices hear it ---------------------------------------------
  Seat& seat(int i) { return seats[static_cast<std::size_t>(i)]; }
  const Seat& seat(int i) const { return seats[static_cast<std::size_t>(i)]; }

  int of(Playback owner) const {
    auto it = by_owner.find(owner);
    return it == by_owner.end() ? -1 : it->second;
  }

  // Both the present gain and the product of the targets must be zero: a track fading in is silent
  // now but has a target, and one fading out can still be heard.
  bool silent_for_good(const Pb& p) const {
    const double target =
        p.gain.target * state.sound_ramp(p.sound).target * state.group_ramp(sound_info(p.sound).group).target;
    return state.heard_gain(p) <= 0 && target <= 0;
  }
  float gain_of(const Pb& p) const { return static_cast<float>(std::max(0.0, state.heard_gain(p))); }
  // A 44.1 kHz sound at pitch 1 on a 48 kHz output steps 0.91875 frames. The sound must be loaded,
  // which playable() has checked before a seat is given.
  double step_of(const Pb& p) const {
    return std::clamp(state.sound_pitch(p.sound), 0.0, 255.0) * sounds[p.sound]->rate / rate;
  }

  bool playable(SoundId s) const {
    const SoundData* d = sounds[s].get();
    if (!running() || !d || d->frames == 0) return false;
    return d->streamed ? d->has_music() : d->pcm.frames > 0;
  }

  // In seconds. The record's own position counts while the playback has no voice, while the voice
  // does not hold it yet, and while a seek is pending, because the mixer would still report the
  // old place.
  double live_position(const Pb& p) const {
    const int i = of(p.id);
    if (i < 0) return p.position;
    const Seat& s = seat(i);
    if (s.seek || s.bound != p.id || !sounds[p.sound]) return p.position;
    const SoundData& d = *sounds[p.sound];
    Mixer::Reading r;
    {
      Locked lock(dev);  // as the mixer has it now, not as at the last update
      r = mixer->read(i);
    }
    const double at = (r.active || r.ended ? r.frame : s.read.frame) / d.rate;
    return p.loop && d.frames > 0 ? std::fmod(at, d.seconds()) : at;
  }

  // ---- which playback each voice makes heard ------------------------------------------
  int free_seat(bool music) const {
    // A voice that holds nothing is preferred; the fallback still holds a playback that has lost
    // its seat, and commit() has to replace that one. Lingering voices are passed over, as their
    // ring is still in use.
    int fallback = -1;
    for (int i = 0; i < mixer->voices(); ++i) {
      const Seat& s = seat(i);
      if (mixer->is_music(i) != music || s.owner != kNoPlayback || s.lingering) continue;
      if (s.bound == kNoPlayback) return i;
      if (fallback < 0) fallback = i;
    }
    return fallback;
  }

  // Touches seats only. The voice starts at the next commit(), which sees that bound and owner
  // differ.
  void give(int i, Playback owner) {
    release(seat(i));
    seat(i).owner = owner;
    seat(i).seek = false;
    by_owner[owner] = i;
  }

  void release(Seat& s) {
    if (s.owner == kNoPlayback) return;
    by_owner.erase(s.owner);
    s.owner = kNoPlayback;
  }

  void unvoice(Pb& p) {
    const int i = of(p.id);
    if (i < 0) return;
    // Must come before the release: without a seat, live_position() would only give back the old
    // stored value.
    p.position = live_position(p);
    release(seat(i));
  }

  int steal(bool music, int priority) {
    const int best = voice_to_steal(state, mixer->voices(), music, priority,
                                    [&](int i) { return std::pair{mixer->is_music(i), seat(i).owner}; });
    if (best < 0) return -1;
    Pb* victim = state.record(seat(best).owner);
    if (music) unvoice(*victim);  // a track runs on silently, to be voiced again later
    else state.end(*victim);      // a one-shot is cut off
    return best;
  }

  void voice_new(Pb& p) {
    if (!playable(p.sound)) return;
    const bool music = sound_info(p.sound).streamed;
    int i = free_seat(music);
    if (i < 0) i = steal(music, p.priority);
    if (i >= 0) give(i, p.id);
    else if (!p.loop && !music) p.playing = false;  // no voice it may take
  }

  // ---- update ------------------------------------------------------------------------
  void take_sounds() {
    if (!streamer->take(sounds)) return;
    for (int i = 1; i < kSoundCount; ++i)
      if (const SoundData* d = sounds[static_cast<std::size_t>(i)].get())
        state.set_length(static_cast<SoundId>(i), d->seconds());
  }

  // What the mixer did since the last look: positions, ends, hand-overs done.
  void read_back() {
    {
      // The lock is held just for copying the readings, so the audio thread does not wait for the
      // work on the records.
      Locked lock(dev);
      for (int i = 0; i < mixer->voices(); ++i)
        if (seat(i).bound != kNoPlayback || seat(i).lingering) seat(i).read = mixer->read(i);
    }
    for (int i = 0; i < mixer->voices(); ++i) {
      Seat& s = seat(i);
      // The old track has faded out, so its seat can be given again and its stream is over.
      if (s.lingering && !s.read.active) {
        s.lingering = false;
        streamer->end_stream(i);
        continue;
      }
      // The reading tells of an end only if the voice holds the seat's owner. A pending seek also
      // counts as no end: a playback moved after it ran out is to start again.
      if (s.bound == kNoPlayback || s.bound != s.owner || s.seek || s.read.active) continue;
      // Played out (or had nothing to play).
      if (Pb* p = state.record(s.owner)) {
        p->position = state.length(p->sound);
        p->playing = false;
      }
      release(s);
      // Cleared so that commit() does not take the finished voice for one it still has to stop.
      s.bound = kNoPlayback;
      if (mixer->is_music(i)) streamer->end_stream(i);
    }
  }

  // Brings the voices in line with the playbacks.
  void commit() {
    if (!running()) return;
    // Tracks that cannot be heard give up their voices first, so that the waiting ones below can
    // have them.
    for (int i = 0; i < mixer->music_voices(); ++i)
      if (Pb* p = state.record(seat(i).owner); p && silent_for_good(*p)) unvoice(*p);
    waiting.clear();
    for (Pb& p : state.records())
      if (p.playing && of(p.id) < 0 && playable(p.sound) && !(sound_info(p.sound).streamed && silent_for_good(p)))
        waiting.push_back(&p);
    // Higher priority first, then the higher id. With two free voices and waiting ids 7 and 9 at
    // priority 5 and id 12 at priority 2, ids 9 and 7 get them. Nothing is stolen here.
    std::sort(waiting.begin(), waiting.end(), [](const Pb* a, const Pb* b) {
      return a->priority != b->priority ? a->priority > b->priority : a->id > b->id;
    });
    for (Pb* p : waiting)
      if (const int i = free_seat(sound_info(p->sound).streamed); i >= 0) give(i, p->id);

    // Worked out before the loop, because the old track's voice may come before its successor's.
    bool music_starts = false;
    for (int i = 0; i < mixer->music_voices(); ++i)
      if (seat(i).owner != kNoPlayback && seat(i).bound != seat(i).owner) music_starts = true;
    // At 48 kHz an update of 1/60 s gives 800 frames.
    const int glide = static_cast<int>(std::lround(glide_seconds * rate));

    // Held over the whole loop, so the audio thread hears a track's end and its successor's start
    // from the same buffer on.
    Locked lock(dev);
    for (int i = 0; i < mixer->voices(); ++i) {
      Seat& s = seat(i);
      const bool music = mixer->is_music(i);
      if (s.bound != kNoPlayback && s.bound != s.owner) {
        // A track may linger only if its own voice was not given away: a new owner needs that
        // voice and its ring at once.
        if (music && music_starts && s.owner == kNoPlayback && s.read.active) {
          mixer->linger(i, static_cast<int>(kHandOverSeconds * rate));
          s.lingering = true;
        } else {
          mixer->stop(i);
          if (music) end_ring(i);
        }
        s.bound = kNoPlayback;
      }
      if (s.owner == kNoPlayback) continue;
      // The result is used unchecked, so a seat's owner must still have its record; ending() frees
      // the seat for that reason.
      const Pb& p = *state.find(s.owner);
      if (s.bound == kNoPlayback || s.seek) {
        start(i, p);
        s.bound = p.id;
        s.seek = false;
        // Replaces the reading of the voice's former playback, which the hand-over test and
        // live_position() would otherwise go by.
        s.read = mixer->read(i);
      } else {
        mixer->set(i, gain_of(p), step_of(p), glide);
      }
    }
  }

  void end_ring(int i) {
    streamer->end_stream(i);
    // The number is above that of each chunk already on the ring, so all of them become stale and
    // are dropped.
    mixer->set_ring_gen(i, ++stream_gen);
  }

  void start(int i, const Pb& p) {
    const std::shared_ptr<const SoundData>& d = sounds[p.sound];
    if (mixer->is_music(i)) {
      // Position 2.5 s at 44100 Hz is frame 110250. The upper bound needs at least one frame,
      // which playable() ensures.
      const std::int64_t frame = std::clamp<std::int64_t>(std::llround(p.position * d->rate), 0, d->frames - 1);
      const std::uint64_t gen = ++stream_gen;
      streamer->stream(i, gen, d, frame, p.loop);
      // The streamer, the ring and the voice must get the same number: a lower one on the voice
      // would leave it waiting for chunks that are dropped.
      mixer->set_ring_gen(i, gen);
      mixer->start_music(i, p.id, gen, frame, gain_of(p), step_of(p));
    } else {
      // The mixer keeps a bare pointer to the samples, so the entry in the sound table must
      // outlive the voice.
      mixer->start_effect(i, p.id, &d->pcm, p.position * d->rate, p.loop, gain_of(p), step_of(p));
    }
  }

  void update(double dt) {
    take_sounds();
    check_device(dt);
    // The qualified name calls the base class's version; a plain update() would come back here
    // through the override and never end.
    state.AudioState::update(dt);
    if (dt > 0) glide_seconds = dt;
    // Reading back before commit() frees the voices that played out, so waiting playbacks can take
    // them in the same update.
    if (running()) read_back();
    commit();
    streamer->pump();  // without the worker: what was just asked for is decoded now
  }

  // Repeats until the streams are full and hold no stale chunks, or the deadline passes. Each turn
  // commits again, since sounds loaded meanwhile can start playbacks that need data of their own.
  bool settle(double timeout) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(timeout));
    for (;;) {
      take_sounds();
      commit();
      if (!streamer->wait_full(deadline)) return false;
      // Chunks of requests made since are dropped, and their room filled.
      bool stale = false;
      {
        Locked lock(dev);
        for (int i = 0; i < mixer->music_voices(); ++i) {
          const int before = mixer->ring(i).size();
          mixer->drop_stale(i);
          stale = stale || mixer->ring(i).size() != before;
        }
      }
      // Dropped chunks leave room in a ring, so what was full a moment ago has to be waited for
      // again.
      if (!stale && streamer->wait_full(deadline)) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
    }
  }
};

SdlAudio::SdlAudio(std::string asset_dir, SdlAudioOptions options)
    : impl_(std::make_unique<Impl>(*this, std::move(asset_dir), std::move(options))) {}

SdlAudio::~SdlAudio() = default;

void SdlAudio::started(PlaybackState& p) { impl_->voice_new(p); }
void SdlAudio::ending(PlaybackState& p) { impl_->unvoice(p); }

void SdlAudio::moved(PlaybackState& p) {
  // Only a mark: commit() restarts the voice from the record's position. Without a seat nothing is
  // needed, as a later start reads that position anyway.
  if (const int i = impl_->of(p.id); i >= 0) impl_->seat(i).seek = true;
}

bool SdlAudio::timed_by_backend(const PlaybackState& p) const { return impl_->of(p.id) >= 0; }
double SdlAudio::heard_position(const PlaybackState& p) const { return impl_->live_position(p); }

void SdlAudio::update(double seconds) { impl_->update(seconds); }
bool SdlAudio::settle(double timeout_seconds) { return impl_->settle(timeout_seconds); }
bool SdlAudio::has_device() const { return impl_->running(); }
std::string SdlAudio::driver() const { return impl_->dev ? impl_->driver : std::string(); }
int SdlAudio::output_rate() const { return impl_->rate; }

// Stricter than timed_by_backend(): a seat alone is not enough, the mixer voice must have taken
// the playback in commit().
bool SdlAudio::voiced(Playback p) const {
  const int i = impl_->of(p);
  return i >= 0 && impl_->seat(i).bound == p;
}

void SdlAudio::render(std::span<float> out) {
  // Only manual output is mixed here. With a device the callback mixes, and a second mix() would
  // use up music and move the voices on; the caller gets silence instead.
  if (impl_->dev || impl_->options.output != SdlAudioOptions::Output::manual) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  impl_->mixer->mix(out);
}

// Takes the same path as a real loss, so update() tries to reopen after a second. Without an open
// device it does nothing.
void SdlAudio::drop_device() {
  if (impl_->dev) impl_->lose_device();
}

namespace {

std::unique_ptr<Audio> open_on_device(const std::string& asset_dir) { return std::make_unique<SdlAudio>(asset_dir); }

// Opens no device: the caller draws the sound through render() on its own thread, at the given
// rate but no lower than 1000 Hz.
std::unique_ptr<MixingAudio> open_offline(const std::string& asset_dir, int rate, bool output_limiter) {
  SdlAudioOptions options;
  options.output = SdlAudioOptions::Output::manual;
  options.rate = rate;
  options.output_limiter = output_limiter;
  return std::make_unique<SdlAudio>(asset_dir, options);
}

}  // namespace

const AudioBackend kSdlAudioBackend{"sdl", true, open_on_device, open_offline};

}  // namespace cl
