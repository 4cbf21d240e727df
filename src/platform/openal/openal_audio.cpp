#include "platform/openal/openal_audio.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif
#include <tuple>
#include <vector>

#include "platform/openal/ogg_stream.hpp"
#include "platform/openal/sound_data.hpp"
#include "platform/runtime/ramp.hpp"

namespace cl {

namespace {

using openal::OggStream;
using openal::SoundData;
using Clock = std::chrono::steady_clock;
using SoundTable = std::array<std::shared_ptr<const SoundData>, kSoundCount>;

// Music is queued on its voice in chunks of this many frames (93 ms at
// 44.1 kHz), up to kQueueChunks of them (0.74 s): the game loop may stall
// that long before a track runs dry.
constexpr int kChunkFrames = 4096;
constexpr int kQueueChunks = 8;
// Seconds of game time between two looks at whether the device is still there.
constexpr double kConnectionCheck = 1.0;
// At a tempo step the old track sounds on until the new one has its first
// chunk, at most this long, so the music does not drop out in between; then
// it fades out over one mix while the new one fades in, and stops.
constexpr double kHandOverSeconds = 0.25;
constexpr double kFadeOutSeconds = 0.01;
// Reopening a lost or missing device: first after a second, then ever more
// seldom up to this (each failed try makes some drivers print errors).
constexpr auto kFirstRetry = std::chrono::seconds(1);
constexpr auto kLastRetry = std::chrono::seconds(8);

// Decoded music for one voice, tagged with the request it answers.
struct Chunk {
  std::uint64_t gen = 0;
  std::int64_t start = 0;  // frame of the track where the chunk begins
  int frames = 0;
  bool last = false;  // a one-shot track ends here (frames is 0)
  std::vector<std::int16_t> pcm;
};

// What a music voice wants decoded, and what is ready for it.
struct StreamSlot {
  std::uint64_t gen = 0;
  bool active = false;
  std::shared_ptr<const SoundData> data;
  std::int64_t start = 0;
  bool loop = true;
  std::deque<Chunk> ready;
  int queued = 0;  // chunks on the voice's OpenAL queue
};

// The OpenAL objects of one open device. Made on the loader thread with a
// context of its own; destroyed where no other thread uses it.
struct Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  bool disconnect_ext = false;
  std::string name;
  std::array<ALuint, kSoundCount> buffers{};
  std::vector<ALuint> music_sources, effect_sources;
  std::vector<std::array<ALuint, kQueueChunks>> music_buffers;

  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    if (context) {
      alcSetThreadContext(context);
      if (!music_sources.empty()) alDeleteSources(static_cast<ALsizei>(music_sources.size()), music_sources.data());
      if (!effect_sources.empty())
        alDeleteSources(static_cast<ALsizei>(effect_sources.size()), effect_sources.data());
      for (auto& q : music_buffers) alDeleteBuffers(kQueueChunks, q.data());
      for (ALuint b : buffers)
        if (b) alDeleteBuffers(1, &b);
      alcSetThreadContext(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

ALuint make_source(bool direct) {
  ALuint s = 0;
  alGenSources(1, &s);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Stereo sounds heard as they are: at the listener, no distance, each
  // channel straight to its speaker.
  alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSourcef(s, AL_ROLLOFF_FACTOR, 0);
  if (direct) alSourcei(s, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return s;
}

std::unique_ptr<Device> open_device(const OpenAlOptions& o, const SoundTable& sounds, std::string& why) {
  auto d = std::make_unique<Device>();
  std::vector<ALCint> attrs;
  if (o.output == OpenAlOptions::Output::loopback) {
    d->loopback = true;
    d->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!d->device) {
      why = "cannot open a loopback device";
      return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(d->device, o.loopback_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
      why = "the loopback device cannot render " + std::to_string(o.loopback_rate) + " Hz stereo";
      return nullptr;
    }
    attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
             ALC_FREQUENCY,            o.loopback_rate, ALC_HRTF_SOFT,        ALC_FALSE};
  } else {
    d->device = alcOpenDevice(nullptr);
    if (!d->device) {
      why = "no audio device could be opened";
      return nullptr;
    }
  }
  // The same limiter in the window and in the loopback recordings, so that
  // tests hear what players hear (by default OpenAL Soft limits integer
  // output only, and a float loopback device would go unlimited).
  attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
  attrs.push_back(o.output_limiter ? ALC_TRUE : ALC_FALSE);
  attrs.push_back(0);
  d->context = alcCreateContext(d->device, attrs.data());
  if (!d->context) {
    why = "the audio device refused a context";
    return nullptr;
  }
  const ALCchar* name = alcGetString(d->device, ALC_ALL_DEVICES_SPECIFIER);
  d->name = name ? name : "";
  d->disconnect_ext = alcIsExtensionPresent(d->device, "ALC_EXT_disconnect") == ALC_TRUE;

  alcSetThreadContext(d->context);
  alGetError();
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const SoundData* s = sounds[i].get();
    if (!s || s->streamed || s->frames == 0) continue;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_STEREO16, s->pcm.samples.data(),
                 static_cast<ALsizei>(s->pcm.samples.size() * sizeof(std::int16_t)), s->rate);
    if (alGetError() != AL_NO_ERROR) {
      if (b) alDeleteBuffers(1, &b);
      b = 0;
    }
    d->buffers[i] = b;
  }
  const bool direct = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
  for (int i = 0; i < o.music_voices; ++i) {
    const ALuint s = make_source(direct);
    if (!s) break;
    std::array<ALuint, kQueueChunks> q{};
    alGenBuffers(kQueueChunks, q.data());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &s);
      break;
    }
    d->music_sources.push_back(s);
    d->music_buffers.push_back(q);
  }
  for (int i = 0; i < o.effect_voices; ++i) {
    const ALuint s = make_source(direct);
    if (!s) break;
    d->effect_sources.push_back(s);
  }
  alcSetThreadContext(nullptr);
  if (d->music_sources.empty() && d->effect_sources.empty()) {
    why = "the audio device gave no sources";
    return nullptr;
  }
  return d;
}

}  // namespace

struct OpenAlAudio::Impl {
  // ---- the game thread's state ---------------------------------------------
  struct Pb {
    Playback id = kNoPlayback;
    SoundId sound = snd_none;
    int priority = 0;
    bool loop = false;
    bool playing = true;
    Ramp gain;
    double position = 0;  // seconds; the voice's when last read, or run on silently
    int voice = -1;       // index into voices; -1: runs on silently
    bool seek = false;    // position set since the voice last took it
  };
  struct Queued {
    ALuint buffer;
    std::int64_t start;
    int frames;
  };
  struct Voice {
    bool music = false;
    ALuint source = 0;
    Playback owner = kNoPlayback;  // the playback to be heard
    Playback bound = kNoPlayback;  // the playback the source holds now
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
  struct SoundState {
    Ramp gain;
    double pitch = 1;
    std::shared_ptr<const SoundData> data;
  };

  std::string dir;
  OpenAlOptions opt;
  std::array<SoundState, kSoundCount> sounds;
  std::map<int, Ramp> groups;
  std::vector<Pb> pbs;  // ascending ids
  Playback next_id = 1;
  std::unique_ptr<Device> dev;
  std::vector<Voice> voices;
  bool data_adopted = false;
  bool lost = false;  // the device went away; say so when one is back
  double since_check = 0;
  bool suspicious = false;  // a source stopped before its time: look at the device now
  std::uint64_t stream_gen = 0;

  // ---- shared with the loader thread, under mtx ----------------------------
  std::mutex mtx;
  std::condition_variable wake_loader, wake_game;
  bool quit = false;
  bool loaded = false;
  SoundTable loaded_data;  // the loader's until `loaded`, read-only after
  std::unique_ptr<Device> incoming;
  std::vector<std::unique_ptr<Device>> graveyard;
  bool want_device = true;
  int attempts = 0;
  bool attempted = false;  // a device was tried since the start or the last loss
  bool missing_said = false;  // "no device" was logged; say when one is found
  Clock::time_point next_try{};
  Clock::duration retry_delay = kFirstRetry;
  std::vector<StreamSlot> slots;
  bool loader_idle = false;

  // ---- the loader thread's own ----------------------------------------------
  struct Decoder {
    std::uint64_t gen = 0;
    std::shared_ptr<const SoundData> data;
    std::unique_ptr<OggStream> ogg;
    std::int64_t next = 0;
    bool done = false;
  };
  std::vector<Decoder> decoders;
  std::thread loader;

  Impl(std::string d, OpenAlOptions o) : dir(std::move(d)), opt(std::move(o)) {
    opt.effect_voices = std::max(0, opt.effect_voices);
    opt.music_voices = std::max(0, opt.music_voices);
    slots.resize(static_cast<std::size_t>(opt.music_voices));
    decoders.resize(slots.size());
    loader = std::thread([this] { run_loader(); });
  }

  ~Impl() {
    {
      std::lock_guard lk(mtx);
      quit = true;
    }
    wake_loader.notify_all();
    loader.join();
    voices.clear();
    if (dev) {
      alcMakeContextCurrent(nullptr);
      dev.reset();
    }
    incoming.reset();
    graveyard.clear();
  }

  void log(const std::string& message) const {
    if (opt.log) opt.log(message);
    else std::fprintf(stderr, "chromalane: audio: %s\n", message.c_str());
  }

  // ---- loader thread ---------------------------------------------------------
  void load_all() {
    for (int i = 1; i < kSoundCount; ++i) {
      const SoundInfo& info = sound_info(static_cast<SoundId>(i));
      const std::string path = dir + "/sounds/" + info.name + (info.streamed ? ".ogg" : ".wav");
      std::error_code ec;
      if (!std::filesystem::exists(path, ec)) {
        log("sound file missing: " + path + " (the sound plays silently)");
        continue;
      }
      std::vector<std::uint8_t> bytes;
      try {
        bytes = openal::read_file(path);
      } catch (const std::exception& e) {
        log(std::string(e.what()) + " (the sound plays silently)");
        continue;
      }
      try {
        auto d = std::make_shared<SoundData>();
        d->streamed = info.streamed;
        if (info.streamed) {
          auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
          const OggStream probe(shared);
          d->rate = probe.rate();
          d->frames = probe.frames();
          d->ogg = std::move(shared);
        } else {
          d->pcm = openal::parse_wav(bytes);
          d->rate = d->pcm.rate;
          d->frames = d->pcm.frames;
        }
        loaded_data[static_cast<std::size_t>(i)] = std::move(d);
      } catch (const std::exception& e) {
        log("sound file " + path + " is unusable: " + e.what() + " (the sound plays silently)");
      }
    }
  }

  // One step of a music voice's decoding; false when it has nothing to do.
  bool service_slot(std::size_t i, std::unique_lock<std::mutex>& lk) {
    StreamSlot& s = slots[i];
    Decoder& d = decoders[i];
    if (!s.active) return false;
    if (d.gen != s.gen) {
      const std::uint64_t gen = s.gen;
      auto data = s.data;
      const std::int64_t start = s.start;
      loader_idle = false;
      lk.unlock();
      if (d.data != data || !d.ogg) {
        d.ogg.reset();
        d.data = data;
        try {
          if (data && data->ogg) d.ogg = std::make_unique<OggStream>(data->ogg);
        } catch (const std::exception&) {
          // Read once already at start-up; a failure now ends the track.
        }
      }
      d.gen = gen;
      d.next = start;
      d.done = !d.ogg || !d.ogg->seek(start);
      lk.lock();
      if (d.done && s.gen == gen) s.ready.push_back(Chunk{gen, start, 0, true, {}});
      return true;
    }
    if (d.done || static_cast<int>(s.ready.size()) + s.queued >= kQueueChunks) return false;
    const bool loop = s.loop;
    const std::uint64_t gen = d.gen;
    loader_idle = false;
    lk.unlock();
    Chunk c;
    c.gen = gen;
    c.pcm.resize(static_cast<std::size_t>(kChunkFrames) * 2);
    int n = d.ogg->read(c.pcm.data(), kChunkFrames);
    if (n == 0 && loop && d.next > 0 && d.ogg->seek(0)) {
      d.next = 0;  // a chunk never runs across the loop's seam
      n = d.ogg->read(c.pcm.data(), kChunkFrames);
    }
    c.start = d.next;
    c.frames = n;
    c.last = n == 0;
    c.pcm.resize(static_cast<std::size_t>(n) * 2);
    d.next += n;
    d.done = c.last;
    lk.lock();
    if (s.active && s.gen == gen) s.ready.push_back(std::move(c));
    return true;
  }

  void run_loader() {
#ifdef __linux__
    // Woken by the game thread, the loader must not take the game thread's
    // CPU there and then (that cost a tempo step 1-2 ms): a batch thread
    // waits its turn instead of preempting.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    load_all();
    std::unique_lock lk(mtx);
    loaded = true;
    wake_game.notify_all();
    while (!quit) {
      if (!graveyard.empty()) {
        std::unique_ptr<Device> d = std::move(graveyard.back());
        graveyard.pop_back();
        lk.unlock();
        d.reset();
        lk.lock();
        continue;
      }
      if (want_device && !incoming && Clock::now() >= next_try) {
        loader_idle = false;
        lk.unlock();
        std::string why;
        std::unique_ptr<Device> d = open_device(opt, loaded_data, why);
        lk.lock();
        ++attempts;
        attempted = true;
        if (d) {
          incoming = std::move(d);
          want_device = false;
          retry_delay = kFirstRetry;
        } else {
          if (attempts == 1) {
            log(why + "; the game plays on silently until one appears");
            missing_said = true;
          }
          next_try = Clock::now() + retry_delay;
          retry_delay = std::min<Clock::duration>(retry_delay * 2, kLastRetry);
        }
        wake_game.notify_all();
        continue;
      }
      bool worked = false;
      for (std::size_t i = 0; i < slots.size() && !quit; ++i) worked = service_slot(i, lk) || worked;
      if (worked) continue;
      loader_idle = true;
      wake_game.notify_all();
      if (want_device && !incoming) wake_loader.wait_until(lk, next_try);
      else wake_loader.wait(lk);
    }
    lk.unlock();
    decoders.clear();
  }

  // ---- game thread: lookups --------------------------------------------------
  Pb* find(Playback id) {
    auto it = std::lower_bound(pbs.begin(), pbs.end(), id, [](const Pb& p, Playback v) { return p.id < v; });
    return it != pbs.end() && it->id == id ? &*it : nullptr;
  }
  const Pb* find(Playback id) const { return const_cast<Impl*>(this)->find(id); }

  static bool valid(SoundId s) { return s > snd_none && s < kSoundCount; }

  const Ramp& group(int g) const {
    static const Ramp unity;
    auto it = groups.find(g);
    return it == groups.end() ? unity : it->second;
  }

  double length(SoundId s) const {
    const SoundData* d = sounds[s].data.get();
    return d ? d->seconds() : sound_info(s).seconds;
  }

  double heard(const Pb& p) const {
    return p.gain.value * sounds[p.sound].gain.value * group(sound_info(p.sound).group).value;
  }
  // Silent now and staying so: no ramp on the way up.
  bool silent_for_good(const Pb& p) const {
    return heard(p) <= 0 &&
           p.gain.target * sounds[p.sound].gain.target * group(sound_info(p.sound).group).target <= 0;
  }

  // Whether the open device can make the sound heard.
  bool playable(SoundId s) const {
    const SoundData* d = sounds[s].data.get();
    if (!dev || !d || d->frames == 0) return false;
    return d->streamed ? static_cast<bool>(d->ogg) : dev->buffers[s] != 0;
  }

  // A voice nobody is to be heard from; one that is quiet already first, so
  // that a track stopped this frame can sound on until its successor starts.
  int free_voice(bool music) const {
    int fallback = -1;
    for (std::size_t i = 0; i < voices.size(); ++i) {
      const Voice& v = voices[i];
      if (v.music != music || v.owner != kNoPlayback || v.lingering) continue;
      if (v.bound == kNoPlayback) return static_cast<int>(i);
      if (fallback < 0) fallback = static_cast<int>(i);
    }
    return fallback;
  }

  // ---- game thread: positions -------------------------------------------------
  std::int64_t wrap(const Pb& p, std::int64_t frame) const {
    const SoundData* d = sounds[p.sound].data.get();
    return p.loop && d && d->frames > 0 ? frame % d->frames : frame;
  }

  double stream_position(const Voice& v, const Pb& p) const {
    const double rate = sounds[p.sound].data->rate;
    if (v.queued.empty()) return static_cast<double>(wrap(p, v.next_frame)) / rate;
    ALint state = 0, offset = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return static_cast<double>(wrap(p, v.next_frame)) / rate;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    for (const Queued& q : v.queued) {
      if (offset < q.frames) return static_cast<double>(q.start + offset) / rate;
      offset -= q.frames;
    }
    return static_cast<double>(wrap(p, v.next_frame)) / rate;
  }

  double live_position(const Pb& p) const {
    if (p.voice < 0 || p.seek || !dev) return p.position;
    const Voice& v = voices[static_cast<std::size_t>(p.voice)];
    if (v.bound != p.id) return p.position;
    if (v.music) return stream_position(v, p);
    ALint state = 0, offset = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return p.position;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return static_cast<double>(offset) / sounds[p.sound].data->rate;
  }

  // ---- game thread: voices -----------------------------------------------------
  void unvoice(Pb& p) {
    if (p.voice < 0) return;
    p.position = live_position(p);
    voices[static_cast<std::size_t>(p.voice)].owner = kNoPlayback;
    p.voice = -1;
  }

  void end(Pb& p) {
    unvoice(p);
    p.playing = false;
  }

  // The voice a new playback may take from another; -1 when none may go.
  int steal(bool music, int priority) {
    int best = -1;
    std::tuple<int, int, Playback> best_key{};
    for (std::size_t i = 0; i < voices.size(); ++i) {
      const Voice& v = voices[i];
      if (v.music != music || v.owner == kNoPlayback) continue;
      const Pb* o = find(v.owner);
      if (!o || o->priority > priority || (!music && o->loop)) continue;
      // Music: a silent track goes first, then the least important, oldest.
      const std::tuple<int, int, Playback> key{music && heard(*o) > 0 ? 1 : 0, o->priority, o->id};
      if (best < 0 || key < best_key) {
        best = static_cast<int>(i);
        best_key = key;
      }
    }
    if (best < 0) return -1;
    Pb* victim = find(voices[static_cast<std::size_t>(best)].owner);
    if (music) unvoice(*victim);  // a track runs on silently, to be voiced again later
    else end(*victim);            // a one-shot is cut off
    return best;
  }

  void assign(Pb& p, int v) {
    voices[static_cast<std::size_t>(v)].owner = p.id;
    p.voice = v;
  }

  void deactivate(Voice& v) {
    if (v.slot < 0) return;
    std::lock_guard lk(mtx);
    StreamSlot& s = slots[static_cast<std::size_t>(v.slot)];
    s.active = false;
    s.data.reset();
    s.ready.clear();
    s.queued = 0;
  }

  void clear_queue(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    for (const Queued& q : v.queued) v.free_buffers.push_back(q.buffer);
    v.queued.clear();
  }

  void silence(Voice& v) {
    if (v.music) {
      clear_queue(v);
      deactivate(v);
    } else {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
    }
    v.bound = kNoPlayback;
    v.lingering = false;
  }

  void start_stream(Voice& v, const Pb& p) {
    clear_queue(v);
    const SoundData& d = *sounds[p.sound].data;
    const auto frame = std::clamp<std::int64_t>(std::llround(p.position * d.rate), 0, d.frames - 1);
    v.gen = ++stream_gen;
    v.next_frame = frame;
    v.last_queued = false;
    v.started = false;
    {
      std::lock_guard lk(mtx);
      StreamSlot& s = slots[static_cast<std::size_t>(v.slot)];
      s.gen = v.gen;
      s.active = true;
      s.data = sounds[p.sound].data;
      s.start = frame;
      s.loop = p.loop;
      s.ready.clear();
      s.queued = 0;
      loader_idle = false;
    }
    wake_loader.notify_one();
  }

  void apply(Voice& v, const Pb& p, bool force) {
    const auto g = static_cast<float>(std::max(0.0, heard(p)));
    const auto pitch = static_cast<float>(std::clamp(sounds[p.sound].pitch, 0.0, 255.0));
    if (force || g != v.gain_set) alSourcef(v.source, AL_GAIN, g);
    if (force || pitch != v.pitch_set) alSourcef(v.source, AL_PITCH, pitch);
    v.gain_set = g;
    v.pitch_set = pitch;
  }

  void start(Voice& v, Pb& p) {
    apply(v, p, true);
    if (v.music) {
      start_stream(v, p);
    } else {
      const SoundData& d = *sounds[p.sound].data;
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, static_cast<ALint>(dev->buffers[p.sound]));
      alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
      const auto frame = std::clamp<std::int64_t>(std::llround(p.position * d.rate), 0, d.frames - 1);
      alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
      alSourcePlay(v.source);
    }
    v.bound = p.id;
    p.seek = false;
  }

  void seek(Voice& v, Pb& p) {
    if (v.music) {
      start_stream(v, p);
    } else {
      const SoundData& d = *sounds[p.sound].data;
      const auto frame = std::clamp<std::int64_t>(std::llround(p.position * d.rate), 0, d.frames - 1);
      alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }
    p.seek = false;
  }

  // The new track sounds: the old ones fade out (OpenAL smooths a gain
  // change over one mix) and stop at the next update.
  void end_hand_over() {
    for (Voice& v : voices) {
      if (!v.lingering) continue;
      alSourcef(v.source, AL_GAIN, 0);
      v.linger_left = std::min(v.linger_left, kFadeOutSeconds);
    }
  }

  // Queues what the loader decoded for a music voice and keeps it playing.
  void feed(Voice& v) {
    if (v.bound == kNoPlayback || v.bound != v.owner) return;
    Pb* p = find(v.bound);
    if (!p) return;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    const bool room_made = processed > 0;
    for (; processed > 0 && !v.queued.empty(); --processed) {
      ALuint b = 0;
      alSourceUnqueueBuffers(v.source, 1, &b);
      v.free_buffers.push_back(b);
      v.queued.pop_front();
    }
    std::vector<Chunk> fresh;
    {
      std::lock_guard lk(mtx);
      StreamSlot& s = slots[static_cast<std::size_t>(v.slot)];
      const std::size_t room = v.free_buffers.size();
      while (!s.ready.empty() && fresh.size() < room) {
        if (s.ready.front().gen == v.gen) fresh.push_back(std::move(s.ready.front()));
        s.ready.pop_front();
      }
      s.queued = static_cast<int>(v.queued.size() + fresh.size());
      if (!fresh.empty() || room_made) loader_idle = false;
    }
    if (!fresh.empty() || room_made) wake_loader.notify_one();
    const int rate = sounds[p->sound].data->rate;
    for (Chunk& c : fresh) {
      if (c.last) v.last_queued = true;
      if (c.frames == 0) continue;
      const ALuint b = v.free_buffers.back();
      v.free_buffers.pop_back();
      alBufferData(b, AL_FORMAT_STEREO16, c.pcm.data(), c.frames * 4, rate);
      alSourceQueueBuffers(v.source, 1, &b);
      v.queued.push_back({b, c.start, c.frames});
      v.next_frame = c.start + c.frames;
    }
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
      if (!v.queued.empty()) {
        if (v.started) suspicious = true;  // ran dry: a stall, or the device went away
        alSourcePlay(v.source);
        if (!v.started) {
          v.started = true;
          end_hand_over();
        }
      } else if (v.last_queued) {
        p->position = length(p->sound);
        p->playing = false;
        p->voice = -1;
        v.owner = kNoPlayback;
        silence(v);
        return;
      }
    }
    p->position = stream_position(v, *p);
  }

  // Brings the voices in line with the playbacks.
  void commit() {
    if (!dev) return;
    // Tracks silent for good give their voices back.
    for (Voice& v : voices) {
      if (!v.music || v.owner == kNoPlayback) continue;
      if (Pb* p = find(v.owner); p && silent_for_good(*p)) unvoice(*p);
    }
    // Voices for those waiting, the most important and newest first.
    std::vector<Pb*> waiting;
    for (Pb& p : pbs)
      if (p.playing && p.voice < 0 && playable(p.sound) && !(sound_info(p.sound).streamed && silent_for_good(p)))
        waiting.push_back(&p);
    std::sort(waiting.begin(), waiting.end(), [](const Pb* a, const Pb* b) {
      return a->priority != b->priority ? a->priority > b->priority : a->id > b->id;
    });
    for (Pb* p : waiting)
      if (const int v = free_voice(sound_info(p->sound).streamed); v >= 0) assign(*p, v);

    alDeferUpdatesSOFT();
    bool music_starts = false;
    for (const Voice& v : voices)
      if (v.music && v.owner != kNoPlayback && v.bound != v.owner) music_starts = true;
    for (Voice& v : voices) {
      if (v.bound == kNoPlayback || v.bound == v.owner) continue;
      if (v.music && music_starts && v.owner == kNoPlayback && !v.queued.empty()) {
        v.lingering = true;  // until the new track sounds
        v.linger_left = kHandOverSeconds;
        v.bound = kNoPlayback;
        deactivate(v);
      } else {
        silence(v);
      }
    }
    for (Voice& v : voices) {
      if (v.owner == kNoPlayback) continue;
      Pb* p = find(v.owner);
      if (v.bound == kNoPlayback) {
        start(v, *p);
      } else {
        if (p->seek) seek(v, *p);
        apply(v, *p, false);
      }
    }
    alProcessUpdatesSOFT();

    alDeferUpdatesSOFT();
    for (Voice& v : voices)
      if (v.music) feed(v);
    alProcessUpdatesSOFT();
  }

  // Reads where the effect voices are and which have ended.
  void poll(double dt) {
    for (Voice& v : voices) {
      if (v.music || v.owner == kNoPlayback || v.bound != v.owner) continue;
      Pb* p = find(v.owner);
      if (!p || p->seek) continue;
      ALint state = 0;
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      if (state == AL_STOPPED) {
        const double len = length(p->sound);
        if (p->loop || p->position + dt * sounds[p->sound].pitch < len - 0.1) {
          // Stopped before its end: the device may be gone. If not, the
          // voice takes it up again where it was.
          suspicious = true;
          v.bound = kNoPlayback;
          continue;
        }
        p->position = len;
        p->playing = false;
        p->voice = -1;
        v.owner = kNoPlayback;
      } else {
        ALint offset = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        p->position = static_cast<double>(offset) / sounds[p->sound].data->rate;
      }
    }
  }

  void lose_device() {
    log("the audio device is gone; the game plays on silently until one returns");
    for (Pb& p : pbs) p.voice = -1;  // positions as last read
    for (Voice& v : voices) deactivate(v);
    voices.clear();
    alcMakeContextCurrent(nullptr);
    {
      std::lock_guard lk(mtx);
      graveyard.push_back(std::move(dev));
      want_device = true;
      attempted = false;
      next_try = Clock::now() + kFirstRetry;
      retry_delay = kFirstRetry;
      loader_idle = false;
    }
    wake_loader.notify_one();
    lost = true;
  }

  void check_device(double dt) {
    since_check += dt;
    if (!suspicious && since_check < kConnectionCheck) return;
    since_check = 0;
    suspicious = false;
    if (!dev->disconnect_ext) return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(dev->device, ALC_CONNECTED, 1, &connected);
    if (!connected) lose_device();
  }

  void adopt(std::unique_ptr<Device> d) {
    if (!alcMakeContextCurrent(d->context)) {
      std::lock_guard lk(mtx);
      graveyard.push_back(std::move(d));
      want_device = true;
      next_try = Clock::now() + retry_delay;
      return;
    }
    dev = std::move(d);
    voices.clear();
    for (std::size_t i = 0; i < dev->music_sources.size(); ++i) {
      Voice v;
      v.music = true;
      v.source = dev->music_sources[i];
      v.slot = static_cast<int>(i);
      v.free_buffers.assign(dev->music_buffers[i].begin(), dev->music_buffers[i].end());
      voices.push_back(std::move(v));
    }
    for (ALuint s : dev->effect_sources) {
      Voice v;
      v.source = s;
      voices.push_back(std::move(v));
    }
    bool found;
    {
      std::lock_guard lk(mtx);
      found = missing_said;
      missing_said = false;
    }
    if (lost) log("audio device back: " + dev->name);
    else if (found) log("audio device found: " + dev->name);
    lost = false;
    since_check = 0;
  }

  // Takes what the loader has finished: the sound files, a device.
  void take_from_loader() {
    std::unique_ptr<Device> fresh;
    {
      std::lock_guard lk(mtx);
      if (loaded && !data_adopted) {
        for (std::size_t i = 0; i < sounds.size(); ++i) sounds[i].data = loaded_data[i];
        data_adopted = true;
      }
      fresh = std::move(incoming);
    }
    if (fresh) adopt(std::move(fresh));
  }

  void run_silently(Pb& p, double dt) {
    const double len = length(p.sound);
    p.position += dt * std::max(0.0, sounds[p.sound].pitch);
    if (len > 0 && p.position >= len) {
      if (p.loop) p.position = std::fmod(p.position, len);
      else p.playing = false;
    }
  }

  void update(double dt) {
    take_from_loader();
    if (dev) {
      poll(dt);
      check_device(dt);
    }
    const double ms = dt * 1000.0;
    for (auto& [g, r] : groups) r.advance(ms);
    for (SoundState& s : sounds) s.gain.advance(ms);
    for (Pb& p : pbs) {
      if (!p.playing) continue;
      p.gain.advance(ms);
      if (p.voice < 0) run_silently(p, dt);
    }
    for (Voice& v : voices)
      if (v.lingering && (v.linger_left -= dt) <= 0) silence(v);
    commit();
    std::erase_if(pbs, [](const Pb& p) { return !p.playing; });
  }

  bool settle(double timeout) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    for (;;) {
      take_from_loader();
      commit();
      std::unique_lock lk(mtx);
      if (loaded && attempted && !incoming && loader_idle) {
        bool waiting = false;  // decoded music that a voice has room for
        for (const Voice& v : voices)
          if (v.music && v.bound != kNoPlayback && !v.free_buffers.empty() &&
              !slots[static_cast<std::size_t>(v.slot)].ready.empty())
            waiting = true;
        if (!waiting) return true;
        continue;
      }
      if (wake_game.wait_until(lk, deadline) == std::cv_status::timeout && Clock::now() >= deadline) return false;
    }
  }
};

OpenAlAudio::OpenAlAudio(std::string asset_dir, OpenAlOptions options)
    : impl_(std::make_unique<Impl>(std::move(asset_dir), std::move(options))) {}

OpenAlAudio::~OpenAlAudio() = default;

void OpenAlAudio::load_group(int) {}

Playback OpenAlAudio::play(SoundId sound, int priority, bool loop) {
  Impl& m = *impl_;
  if (!Impl::valid(sound)) return kNoPlayback;
  Impl::Pb p;
  p.id = m.next_id++;
  p.sound = sound;
  p.priority = priority;
  p.loop = loop;
  m.pbs.push_back(p);
  if (m.playable(sound)) {
    const bool music = sound_info(sound).streamed;
    int v = m.free_voice(music);
    if (v < 0) v = m.steal(music, priority);  // ends or unvoices another; pbs keeps its storage
    if (v >= 0) m.assign(m.pbs.back(), v);
    else if (!loop && !music) m.pbs.back().playing = false;  // no voice it may take
  }
  return p.id;
}

void OpenAlAudio::stop(Playback p) {
  if (auto* s = impl_->find(p)) impl_->end(*s);
}

void OpenAlAudio::stop_sound(SoundId sound) {
  for (auto& s : impl_->pbs)
    if (s.sound == sound && s.playing) impl_->end(s);
}

void OpenAlAudio::stop_all() {
  for (auto& s : impl_->pbs)
    if (s.playing) impl_->end(s);
}

bool OpenAlAudio::is_playing(SoundId sound) const {
  for (const auto& s : impl_->pbs)
    if (s.sound == sound && s.playing) return true;
  return false;
}

bool OpenAlAudio::is_playing(Playback p) const {
  const auto* s = impl_->find(p);
  return s && s->playing;
}

void OpenAlAudio::set_gain(Playback p, double gain, double ms) {
  if (auto* s = impl_->find(p)) s->gain.set(gain, ms);
}

void OpenAlAudio::set_sound_gain(SoundId sound, double gain, double ms) {
  if (Impl::valid(sound)) impl_->sounds[sound].gain.set(gain, ms);
}

void OpenAlAudio::set_group_gain(int group, double gain, double ms) { impl_->groups[group].set(gain, ms); }

double OpenAlAudio::gain(Playback p) const {
  const auto* s = impl_->find(p);
  return s ? s->gain.value : 0;
}

Ramp OpenAlAudio::gain_ramp(Playback p) const {
  const auto* s = impl_->find(p);
  return s ? s->gain : Ramp::silent();
}

double OpenAlAudio::sound_gain(SoundId sound) const {
  return Impl::valid(sound) ? impl_->sounds[sound].gain.value : 1.0;
}

double OpenAlAudio::group_gain(int group) const { return impl_->group(group).value; }

void OpenAlAudio::set_sound_pitch(SoundId sound, double pitch) {
  if (Impl::valid(sound)) impl_->sounds[sound].pitch = pitch;
}

double OpenAlAudio::sound_pitch(SoundId sound) const {
  return Impl::valid(sound) ? impl_->sounds[sound].pitch : 1.0;
}

double OpenAlAudio::position(Playback p) const {
  const auto* s = impl_->find(p);
  return s ? impl_->live_position(*s) : 0;
}

void OpenAlAudio::set_position(Playback p, double seconds) {
  Impl::Pb* s = impl_->find(p);
  if (!s || !s->playing) return;
  const double len = impl_->length(s->sound);
  seconds = std::max(0.0, seconds);
  if (len > 0 && seconds >= len) {
    if (s->loop) {
      seconds = std::fmod(seconds, len);
    } else {
      impl_->end(*s);
      s->position = seconds;
      return;
    }
  }
  s->position = seconds;
  s->seek = true;
}

double OpenAlAudio::sound_position(SoundId sound) const {
  const auto& pbs = impl_->pbs;
  for (auto it = pbs.rbegin(); it != pbs.rend(); ++it)
    if (it->sound == sound && it->playing) return impl_->live_position(*it);
  return 0;
}

void OpenAlAudio::update(double seconds) { impl_->update(seconds); }

bool OpenAlAudio::settle(double timeout_seconds) { return impl_->settle(timeout_seconds); }

bool OpenAlAudio::has_device() const { return impl_->dev != nullptr; }

double OpenAlAudio::heard(SoundId sound) const {
  double sum = 0;
  for (const auto& s : impl_->pbs)
    if (s.sound == sound && s.playing) sum += impl_->heard(s);
  return sum;
}

std::string OpenAlAudio::device_name() const { return impl_->dev ? impl_->dev->name : std::string(); }

bool OpenAlAudio::voiced(Playback p) const {
  const auto* s = impl_->find(p);
  return s && s->voice >= 0 && impl_->voices[static_cast<std::size_t>(s->voice)].bound == p;
}

void OpenAlAudio::render(std::span<float> out) {
  const Device* d = impl_->dev.get();
  if (!d || !d->loopback) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  alcRenderSamplesSOFT(d->device, out.data(), static_cast<ALCsizei>(out.size() / 2));
}

int OpenAlAudio::output_rate() const {
  const Device* d = impl_->dev.get();
  if (!d) return 0;
  ALCint rate = 0;
  alcGetIntegerv(d->device, ALC_FREQUENCY, 1, &rate);
  return rate;
}

void OpenAlAudio::drop_device() {
  if (impl_->dev) impl_->lose_device();
}

}  // namespace cl
