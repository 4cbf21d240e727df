#include "platform/openal/openal_audio.hpp"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>
#include <vector>

#include "platform/openal/device.hpp"
#include "platform/openal/loader.hpp"
#include "platform/openal/quiet.hpp"
#include "platform/sounds/sound_data.hpp"
#include "platform/openal/voices.hpp"

namespace cl {

namespace {

using openal::Device;
using openal::Loader;
using openal::SoundData;
using openal::Voice;
using openal::Voices;
using Clock = std::chrono::steady_clock;

// Seconds of game time between two looks at whether the device is still there.
constexpr double kConnectionCheck = 1.0;

// Also quiets the system's sound libraries before the loader's first OpenAL call.
OpenAlOptions checked(OpenAlOptions o) {
  openal::quiet_system_logs();
  o.effect_voices = std::max(0, o.effect_voices);
  o.music_voices = std::max(0, o.music_voices);
  return o;
}

}  // namespace

// The game thread's side: which playback each voice makes heard, the device
// in use, and what the loader has handed over.
struct OpenAlAudio::Impl {
  using Pb = PlaybackState;

  OpenAlAudio& state;
  Loader loader;
  Voices voices{loader};
  std::unique_ptr<Device> dev;
  openal::SoundTable sounds;
  bool lost = false;  // the device went away; say so when one is back
  double since_check = 0;
  bool suspicious = false;  // a voice stopped before its time: look at the device now
  // Effects the game let go (Audio::release), whose buffers go once nothing
  // plays them; those whose buffers went; those asked of the loader again,
  // not yet in.
  std::array<bool, kSoundCount> released{};
  std::array<bool, kSoundCount> freed{};
  std::array<bool, kSoundCount> reading{};

  Impl(OpenAlAudio& s, std::string dir, OpenAlOptions o) : state(s), loader(std::move(dir), checked(std::move(o))) {}

  ~Impl() {
    loader.stop();
    if (dev) {
      alcMakeContextCurrent(nullptr);
      dev.reset();
    }
  }

  // ---- the state as the voices hear it ------------------------------------
  // Silent now and staying so: no ramp on the way up.
  bool silent_for_good(const Pb& p) const {
    const double target =
        p.gain.target * state.sound_ramp(p.sound).target * state.group_ramp(sound_info(p.sound).group).target;
    return state.heard_gain(p) <= 0 && target <= 0;
  }
  float gain_of(const Pb& p) const { return static_cast<float>(std::max(0.0, state.heard_gain(p))); }
  float pitch_of(const Pb& p) const { return static_cast<float>(std::clamp(state.sound_pitch(p.sound), 0.0, 255.0)); }
  openal::Part part(const Pb& p) const { return {p.id, sounds[p.sound], dev->buffers[p.sound], p.position, p.loop}; }

  // Whether the open device can make the sound heard.
  bool playable(SoundId s) const {
    const SoundData* d = sounds[s].get();
    if (!dev || !d || d->frames == 0) return false;
    return d->streamed ? d->has_music() : dev->buffers[s] != 0;
  }

  double live_position(const Pb& p) const {
    const int i = voices.of(p.id);
    if (i < 0 || !dev) return p.position;
    const Voice& v = voices[i];
    if (v.seek || v.bound != p.id) return p.position;
    const SoundData& d = *sounds[p.sound];
    if (v.music) return voices.stream_position(v, d, p.loop);
    return voices.effect_position(v, d.rate).value_or(p.position);
  }

  // ---- which playback each voice makes heard --------------------------------
  void unvoice(Pb& p) {
    const int i = voices.of(p.id);
    if (i < 0) return;
    p.position = live_position(p);
    voices.release(voices[i]);
  }

  // The voice a new playback may take from another; -1 when none may go.
  int steal(bool music, int priority) {
    const int best = voice_to_steal(state, int(voices.end() - voices.begin()), music, priority,
                                    [&](int i) { return std::pair{voices[i].music, voices[i].owner}; });
    if (best < 0) return -1;
    Pb* victim = state.record(voices[best].owner);
    if (music) unvoice(*victim);  // a track runs on silently, to be voiced again later
    else state.end(*victim);      // a one-shot is cut off
    return best;
  }

  void voice_new(Pb& p) {
    if (!playable(p.sound)) return;
    const bool music = sound_info(p.sound).streamed;
    int v = voices.free_voice(music);
    if (v < 0) v = steal(music, p.priority);  // ends or unvoices another; the record keeps its storage
    if (v >= 0) voices.give(v, p.id);
    else if (!p.loop && !music) p.playing = false;  // no voice it may take
  }

  void feed(Voice& v) {
    if (v.bound == kNoPlayback || v.bound != v.owner) return;
    Pb* p = state.record(v.bound);
    if (!p) return;
    const SoundData& d = *sounds[p->sound];
    switch (voices.feed(v, d)) {
      case Voices::Fed::ended:
        p->position = state.length(p->sound);
        p->playing = false;
        voices.release(v);
        return;
      case Voices::Fed::stalled:
        suspicious = true;
        break;
      case Voices::Fed::sounding:
        break;
    }
    p->position = voices.stream_position(v, d, p->loop);
  }

  // Brings the voices in line with the playbacks.
  void commit() {
    if (!dev) return;
    // Tracks silent for good give their voices back.
    for (Voice& v : voices) {
      if (!v.music || v.owner == kNoPlayback) continue;
      if (Pb* p = state.record(v.owner); p && silent_for_good(*p)) unvoice(*p);
    }
    // Voices for those waiting, the most important and newest first.
    std::vector<Pb*> waiting;
    for (Pb& p : state.records())
      if (p.playing && voices.of(p.id) < 0 && playable(p.sound) &&
          !(sound_info(p.sound).streamed && silent_for_good(p)))
        waiting.push_back(&p);
    std::sort(waiting.begin(), waiting.end(), [](const Pb* a, const Pb* b) {
      return a->priority != b->priority ? a->priority > b->priority : a->id > b->id;
    });
    for (Pb* p : waiting)
      if (const int v = voices.free_voice(sound_info(p->sound).streamed); v >= 0) voices.give(v, p->id);

    alDeferUpdatesSOFT();
    const bool music_starts = voices.music_starts();
    for (Voice& v : voices) {
      if (v.bound == kNoPlayback || v.bound == v.owner) continue;
      if (v.music && music_starts && v.owner == kNoPlayback && !v.queued.empty()) voices.linger(v);
      else voices.silence(v);
    }
    for (Voice& v : voices) {
      if (v.owner == kNoPlayback) continue;
      const Pb& p = *state.find(v.owner);
      if (v.bound == kNoPlayback) {
        voices.start(v, part(p), gain_of(p), pitch_of(p));
      } else {
        if (v.seek) voices.seek(v, part(p));
        voices.apply(v, gain_of(p), pitch_of(p), false);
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
      Pb* p = state.record(v.owner);
      if (!p || v.seek) continue;
      if (const auto at = voices.effect_position(v, sounds[p->sound]->rate)) {
        p->position = *at;
        continue;
      }
      const double len = state.length(p->sound);
      if (p->loop || p->position + dt * state.sound_pitch(p->sound) < len - 0.1) {
        // Stopped before its end: the device may be gone. If not, the
        // voice takes it up again where it was.
        suspicious = true;
        v.bound = kNoPlayback;
        continue;
      }
      p->position = len;
      p->playing = false;
      voices.release(v);
    }
  }

  // ---- the device -------------------------------------------------------------
  void lose_device() {
    loader.log("the audio device is gone; the game plays on silently until one returns");
    voices.clear();  // the playbacks keep their positions as last read
    alcMakeContextCurrent(nullptr);
    loader.lose(std::move(dev));
    lost = true;
  }

  void check_device(double dt) {
    since_check += dt;
    if (!suspicious && since_check < kConnectionCheck) return;
    since_check = 0;
    suspicious = false;
    if (!dev->connected()) lose_device();
  }

  void adopt(std::unique_ptr<Device> d) {
    if (!alcMakeContextCurrent(d->context)) {
      loader.refuse(std::move(d));
      return;
    }
    dev = std::move(d);
    voices.attach(*dev);
    freed.fill(false);  // it has every sound; those let go go again
    const bool found = loader.take_missing_said();
    if (lost) loader.log("audio device back: " + dev->name);
    else if (found) loader.log("audio device found: " + dev->name);
    lost = false;
    since_check = 0;
  }

  // Takes what the loader has finished: the sound files, a device, effects
  // read again.
  void take_from_loader() {
    Loader::Ready ready = loader.take(sounds);
    if (ready.sounds)
      for (int i = 1; i < kSoundCount; ++i)
        if (const SoundData* d = sounds[static_cast<std::size_t>(i)].get())
          state.set_length(static_cast<SoundId>(i), d->seconds());
    if (ready.device) adopt(std::move(ready.device));
    for (const auto& [s, data] : ready.read) {
      reading[s] = false;
      // A device opened since has it already; one let go again waits.
      if (!dev || !data || !freed[s] || released[s]) continue;
      dev->buffers[s] = openal::upload(*data);
      freed[s] = !dev->buffers[s];
    }
  }

  // ---- effects let go and read again ----------------------------------------
  void let_go(SoundId s) {
    if (!sound_info(s).streamed) released[s] = true;
  }
  // A sound to be played: read again if its samples went. Without a device
  // there is nothing to do: the next one gets every sound.
  void want(SoundId s) {
    released[s] = false;
    if (!dev || !freed[s] || reading[s]) return;
    reading[s] = true;
    loader.read_again(s);
  }
  // Deletes the buffers of the effects let go that nothing plays or holds.
  void free_released() {
    if (!dev) return;
    for (int i = 1; i < kSoundCount; ++i) {
      const auto s = static_cast<SoundId>(i);
      if (!released[s] || !dev->buffers[s]) continue;
      const bool plays = std::any_of(state.records().begin(), state.records().end(),
                                     [&](const Pb& p) { return p.playing && p.sound == s; });
      const bool held = std::any_of(voices.begin(), voices.end(), [&](const Voice& v) {
        const Pb* p = v.music || v.bound == kNoPlayback ? nullptr : state.find(v.bound);
        return p && p->sound == s;
      });
      if (plays || held) continue;
      alDeleteBuffers(1, &dev->buffers[s]);
      dev->buffers[s] = 0;
      freed[s] = true;
    }
  }

  void update(double dt) {
    take_from_loader();
    if (dev) {
      poll(dt);
      check_device(dt);
    }
    state.AudioState::update(dt);
    voices.age(dt);
    commit();
    free_released();
  }

  bool settle(double timeout) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    for (;;) {
      take_from_loader();
      commit();
      // The slots whose voices could take more music.
      std::vector<bool> room;
      for (const Voice& v : voices)
        if (v.music) {
          room.resize(std::max(room.size(), static_cast<std::size_t>(v.slot) + 1));
          room[static_cast<std::size_t>(v.slot)] = v.bound != kNoPlayback && !v.free_buffers.empty();
        }
      switch (loader.wait(deadline, room)) {
        case Loader::Progress::idle:
          return true;
        case Loader::Progress::timeout:
          return false;
        case Loader::Progress::more:
          break;
      }
    }
  }
};

OpenAlAudio::OpenAlAudio(std::string asset_dir, OpenAlOptions options)
    : impl_(std::make_unique<Impl>(*this, std::move(asset_dir), std::move(options))) {}

OpenAlAudio::~OpenAlAudio() = default;

void OpenAlAudio::releasing(SoundId sound) { impl_->let_go(sound); }
void OpenAlAudio::preparing(SoundId sound) { impl_->want(sound); }
void OpenAlAudio::started(PlaybackState& p) {
  if (impl_->released[p.sound] || impl_->freed[p.sound]) impl_->want(p.sound);
  impl_->voice_new(p);
}
void OpenAlAudio::ending(PlaybackState& p) { impl_->unvoice(p); }

void OpenAlAudio::moved(PlaybackState& p) {
  if (const int v = impl_->voices.of(p.id); v >= 0) impl_->voices[v].seek = true;
}

bool OpenAlAudio::timed_by_backend(const PlaybackState& p) const { return impl_->voices.of(p.id) >= 0; }
double OpenAlAudio::heard_position(const PlaybackState& p) const { return impl_->live_position(p); }

void OpenAlAudio::update(double seconds) { impl_->update(seconds); }
bool OpenAlAudio::settle(double timeout_seconds) { return impl_->settle(timeout_seconds); }
bool OpenAlAudio::has_device() const { return impl_->dev != nullptr; }
std::string OpenAlAudio::device_name() const { return impl_->dev ? impl_->dev->name : std::string(); }

bool OpenAlAudio::voiced(Playback p) const {
  const int v = impl_->voices.of(p);
  return v >= 0 && impl_->voices[v].bound == p;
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

bool OpenAlAudio::holds(SoundId sound) const {
  return impl_->dev && valid(sound) && impl_->dev->buffers[sound] != 0;
}
void OpenAlAudio::drop_device() {
  if (impl_->dev) impl_->lose_device();
}

namespace {

std::unique_ptr<Audio> open_on_device(const std::string& asset_dir) { return std::make_unique<OpenAlAudio>(asset_dir); }

std::unique_ptr<MixingAudio> open_offline(const std::string& asset_dir, int rate, bool output_limiter) {
  OpenAlOptions options;
  options.output = OpenAlOptions::Output::loopback;
  options.loopback_rate = rate;
  options.output_limiter = output_limiter;
  return std::make_unique<OpenAlAudio>(asset_dir, options);
}

}  // namespace

const AudioBackend kOpenAlBackend{"openal", true, open_on_device, open_offline};

}  // namespace cl
