#include "platform/openal/loader.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/sounds/ogg_stream.hpp"

namespace cl::openal {

namespace {

// The same sounds with the effects' samples left out (their rate and length
// stay); the music entries are shared.
SoundTable without_samples(const SoundTable& full) {
  SoundTable lean;
  for (std::size_t i = 0; i < full.size(); ++i) {
    const auto& s = full[i];
    if (!s || s->streamed) {
      lean[i] = s;
      continue;
    }
    auto d = std::make_shared<sounds::SoundData>();
    d->streamed = false;
    d->rate = s->rate;
    d->frames = s->frames;
    d->pcm.rate = s->pcm.rate;
    d->pcm.frames = s->pcm.frames;
    lean[i] = std::move(d);
  }
  return lean;
}

}  // namespace

using sounds::OggStream;

struct Loader::Decoder {
  std::uint64_t gen = 0;
  std::shared_ptr<const SoundData> data;
  std::unique_ptr<OggStream> ogg;
  std::int64_t next = 0;
  bool done = false;
};

Loader::Loader(std::string dir, OpenAlOptions options) : dir_(std::move(dir)), options_(std::move(options)) {
  slots_.resize(static_cast<std::size_t>(std::max(0, options_.music_voices)));
  for (std::size_t i = 0; i < slots_.size(); ++i) decoders_.push_back(std::make_unique<Decoder>());
  thread_ = std::thread([this] { run(); });
}

Loader::~Loader() { stop(); }

void Loader::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lk(mutex_);
    quit_ = true;
  }
  wake_loader_.notify_all();
  thread_.join();
}

void Loader::log(const std::string& message) const {
  if (options_.log) options_.log(message);
  else std::fprintf(stderr, "chromalane: audio: %s\n", message.c_str());
}

// ---- the game thread's side ----------------------------------------------

Loader::Ready Loader::take(SoundTable& sounds) {
  std::lock_guard lk(mutex_);
  Ready r;
  if (loaded_ && !handed_) {
    sounds = sounds_;
    handed_ = r.sounds = true;
  }
  r.device = std::move(incoming_);
  r.read.swap(read_);
  return r;
}

void Loader::read_again(SoundId sound) {
  {
    std::lock_guard lk(mutex_);
    to_read_.push_back(sound);
    idle_ = false;
  }
  wake_loader_.notify_one();
}

bool Loader::take_missing_said() {
  std::lock_guard lk(mutex_);
  const bool said = missing_said_;
  missing_said_ = false;
  return said;
}

void Loader::refuse(std::unique_ptr<Device> device) {
  std::lock_guard lk(mutex_);
  graveyard_.push_back(std::move(device));
  want_device_ = true;
  retry_.refused();
}

void Loader::lose(std::unique_ptr<Device> device) {
  {
    std::lock_guard lk(mutex_);
    graveyard_.push_back(std::move(device));
    want_device_ = true;
    attempted_ = false;
    retry_.reset();
    idle_ = false;
  }
  wake_loader_.notify_one();
}

void Loader::stream(std::size_t slot, std::uint64_t gen, std::shared_ptr<const SoundData> data, std::int64_t start,
                    bool loop) {
  {
    std::lock_guard lk(mutex_);
    Slot& s = slots_[slot];
    s.gen = gen;
    s.active = true;
    s.data = std::move(data);
    s.start = start;
    s.loop = loop;
    s.ready.clear();
    s.queued = 0;
    idle_ = false;
  }
  wake_loader_.notify_one();
}

void Loader::end_stream(std::size_t slot) {
  std::lock_guard lk(mutex_);
  Slot& s = slots_[slot];
  s.active = false;
  s.data.reset();
  s.ready.clear();
  s.queued = 0;
}

std::vector<Chunk> Loader::take_chunks(std::size_t slot, std::uint64_t gen, std::size_t room, std::size_t queued,
                                       bool room_made) {
  std::vector<Chunk> fresh;
  {
    std::lock_guard lk(mutex_);
    Slot& s = slots_[slot];
    while (!s.ready.empty() && fresh.size() < room) {
      if (s.ready.front().gen == gen) fresh.push_back(std::move(s.ready.front()));
      s.ready.pop_front();
    }
    s.queued = static_cast<int>(queued + fresh.size());
    if (!fresh.empty() || room_made) idle_ = false;
  }
  if (!fresh.empty() || room_made) wake_loader_.notify_one();
  return fresh;
}

Loader::Progress Loader::wait(Clock::time_point deadline, const std::vector<bool>& room) {
  std::unique_lock lk(mutex_);
  if (loaded_ && attempted_ && !incoming_ && idle_) {
    if (!read_.empty()) return Progress::more;
    for (std::size_t i = 0; i < slots_.size() && i < room.size(); ++i)
      if (room[i] && !slots_[i].ready.empty()) return Progress::more;
    return Progress::idle;
  }
  if (wake_game_.wait_until(lk, deadline) == std::cv_status::timeout && Clock::now() >= deadline)
    return Progress::timeout;
  return Progress::more;
}

// ---- the loader thread -----------------------------------------------------

// One step of a music voice's decoding; false when it has nothing to do.
bool Loader::service(std::size_t i, std::unique_lock<std::mutex>& lk) {
  Slot& s = slots_[i];
  Decoder& d = *decoders_[i];
  if (!s.active) return false;
  if (d.gen != s.gen) {
    const std::uint64_t gen = s.gen;
    auto data = s.data;
    const std::int64_t start = s.start;
    idle_ = false;
    lk.unlock();
    if (d.data != data || !d.ogg) {
      d.ogg.reset();
      d.data = data;
      try {
        if (data && data->has_music()) d.ogg = std::make_unique<OggStream>(data->ogg_path);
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
  idle_ = false;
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

void Loader::run() {
#ifdef __linux__
  // Woken by the game thread, the loader must not take the game thread's
  // CPU there and then (that cost a tempo step 1-2 ms): a batch thread
  // waits its turn instead of preempting.
  sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
  // The effects' samples live in OpenAL's buffers once a device has them:
  // the table the game keeps holds none. The first device gets the samples
  // read at start; a later one (after a lost device) reads them again.
  SoundTable samples = sounds::load_sounds(dir_, [this](const std::string& m) { log(m); });
  {
    SoundTable lean = without_samples(samples);
    std::lock_guard lk(mutex_);
    sounds_ = std::move(lean);
  }
  std::unique_lock lk(mutex_);
  loaded_ = true;
  wake_game_.notify_all();
  while (!quit_) {
    if (!graveyard_.empty()) {
      std::unique_ptr<Device> d = std::move(graveyard_.back());
      graveyard_.pop_back();
      lk.unlock();
      d.reset();
      lk.lock();
      continue;
    }
    if (want_device_ && !incoming_ && retry_.due()) {
      idle_ = false;
      lk.unlock();
      std::string why;
      // Emptied by the last device that took them.
      if (std::none_of(samples.begin(), samples.end(), [](const auto& p) { return bool(p); }))
        samples = sounds::load_sounds(dir_, [](const std::string&) {});
      std::unique_ptr<Device> d = open_device(options_, samples, why);
      if (d) samples = SoundTable{};
      lk.lock();
      ++attempts_;
      attempted_ = true;
      if (d) {
        incoming_ = std::move(d);
        want_device_ = false;
        retry_.succeeded();
      } else {
        if (attempts_ == 1) {
          log(why + "; the game plays on silently until one appears");
          missing_said_ = true;
        }
        retry_.failed();
      }
      wake_game_.notify_all();
      continue;
    }
    if (!to_read_.empty()) {
      const SoundId sound = to_read_.back();
      to_read_.pop_back();
      idle_ = false;
      lk.unlock();
      std::shared_ptr<const SoundData> data = sounds::load_sound(dir_, sound, [this](const std::string& m) { log(m); });
      lk.lock();
      read_.emplace_back(sound, std::move(data));
      wake_game_.notify_all();
      continue;
    }
    bool worked = false;
    for (std::size_t i = 0; i < slots_.size() && !quit_; ++i) worked = service(i, lk) || worked;
    if (worked) continue;
    idle_ = true;
    wake_game_.notify_all();
    if (want_device_ && !incoming_) wake_loader_.wait_until(lk, retry_.next());
    else wake_loader_.wait(lk);
  }
  lk.unlock();
  decoders_.clear();
  // SDL keeps this thread's last error message (a WAV file it refused sets
  // one) and frees it by itself only in its own threads.
  SDL_TLSCleanup();
}

}  // namespace cl::openal
