#include "platform/sdl_audio/streamer.hpp"

#include <SDL.h>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/sounds/ogg_stream.hpp"

namespace cl::sdl_audio {

namespace {

// With nothing asked of it, the worker looks at the rings this often: the
// audio thread frees chunks without telling it, and a ring lasts 0.74 s.
constexpr auto kPoll = std::chrono::milliseconds(10);

}  // namespace

// A music voice's request (the game thread's, under the mutex) and the
// worker's decoder for it.
struct Streamer::Slot {
  std::uint64_t gen = 0;
  bool active = false;
  std::shared_ptr<const sounds::SoundData> data;
  std::int64_t start = 0;
  bool loop = true;
  // The worker's.
  std::uint64_t decoding = 0;  // the request the decoder serves
  std::shared_ptr<const sounds::SoundData> open;
  std::unique_ptr<sounds::OggStream> ogg;
  std::int64_t next = 0;
  bool done = false;
};

Streamer::Streamer(std::string dir, Log log, Mixer& mixer, bool thread)
    : dir_(std::move(dir)), log_(std::move(log)), mixer_(mixer) {
  for (int i = 0; i < mixer.music_voices(); ++i) slots_.push_back(std::make_unique<Slot>());
  if (thread) {
    thread_ = std::thread([this] { run(); });
  } else {
    sounds_ = sounds::load_sounds(dir_, log_);
    loaded_ = true;
  }
}

Streamer::~Streamer() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lk(mutex_);
    quit_ = true;
  }
  wake_worker_.notify_all();
  thread_.join();
}

bool Streamer::take(sounds::SoundTable& sounds) {
  std::lock_guard lk(mutex_);
  if (!loaded_ || handed_) return false;
  sounds = sounds_;
  return handed_ = true;
}

void Streamer::stream(int slot, std::uint64_t gen, std::shared_ptr<const sounds::SoundData> data, std::int64_t start,
                      bool loop) {
  {
    std::lock_guard lk(mutex_);
    Slot& s = *slots_[static_cast<std::size_t>(slot)];
    s.gen = gen;
    s.active = true;
    s.data = std::move(data);
    s.start = start;
    s.loop = loop;
  }
  wake_worker_.notify_one();
}

void Streamer::end_stream(int slot) {
  std::lock_guard lk(mutex_);
  Slot& s = *slots_[static_cast<std::size_t>(slot)];
  s.active = false;
  s.data.reset();
}

bool Streamer::full() const {
  if (!loaded_) return false;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = *slots_[i];
    if (!s.active) continue;
    if (s.decoding != s.gen) return false;
    if (!s.done && mixer_.ring(static_cast<int>(i)).size() < kRingChunks) return false;
  }
  return true;
}

bool Streamer::wait_full(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lk(mutex_);
  if (!thread_.joinable()) {
    fill(lk);
    return full();
  }
  while (!full()) {
    wake_worker_.notify_one();
    if (wake_game_.wait_until(lk, deadline) == std::cv_status::timeout && !full()) return false;
  }
  return true;
}

// One step of a ring's decoding; false when it has nothing to do.
bool Streamer::service(Slot& s, MusicRing& ring, std::unique_lock<std::mutex>& lk) {
  if (!s.active) return false;
  if (s.decoding != s.gen) {
    const std::uint64_t gen = s.gen;
    auto data = s.data;
    const std::int64_t start = s.start;
    lk.unlock();
    if (s.open != data || !s.ogg) {
      s.ogg.reset();
      s.open = data;
      try {
        if (data && data->has_music()) s.ogg = std::make_unique<sounds::OggStream>(data->ogg_path);
      } catch (const std::exception&) {
        // Read once already at start-up; a failure now ends the track.
      }
    }
    s.next = start;
    const bool done = !s.ogg || !s.ogg->seek(start);
    MusicRing::Chunk* end = done ? ring.back() : nullptr;
    if (end) {
      end->gen = gen;
      end->start = start;
      end->frames = 0;
      end->last = true;
      ring.push();
    }
    lk.lock();
    s.done = done;
    s.decoding = done && !end ? 0 : gen;  // no room for the end yet: come back to it
    return true;
  }
  MusicRing::Chunk* c = s.done ? nullptr : ring.back();
  if (!c) return false;
  const std::uint64_t gen = s.decoding;
  const bool loop = s.loop;
  lk.unlock();
  int n = s.ogg->read(c->pcm.data(), kChunkFrames);
  if (n == 0 && loop && s.next > 0 && s.ogg->seek(0)) {
    s.next = 0;  // a chunk never runs across the loop's seam
    n = s.ogg->read(c->pcm.data(), kChunkFrames);
  }
  c->gen = gen;
  c->start = s.next;
  c->frames = n;
  c->last = n == 0;
  s.next += n;
  const bool done = c->last;
  ring.push();
  lk.lock();
  s.done = done;
  return true;
}

void Streamer::pump() {
  if (thread_.joinable()) return;
  std::unique_lock lk(mutex_);
  fill(lk);
}

// Every pass puts at most a chunk on each ring, so this many fill them all;
// the bound keeps a track that cannot be read (whose end waits for room on
// a full ring, which only the mixer frees) from holding the game thread.
void Streamer::fill(std::unique_lock<std::mutex>& lk) {
  for (int pass = 0; pass < kRingChunks + 2 && work(lk); ++pass) {
  }
}

bool Streamer::work(std::unique_lock<std::mutex>& lk) {
  bool worked = false;
  for (std::size_t i = 0; i < slots_.size() && !quit_; ++i)
    worked = service(*slots_[i], mixer_.ring(static_cast<int>(i)), lk) || worked;
  return worked;
}

void Streamer::run() {
#ifdef __linux__
  // A batch thread waits its turn rather than preempt the game thread.
  sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
  sounds::SoundTable loaded = sounds::load_sounds(dir_, log_);
  std::unique_lock lk(mutex_);
  sounds_ = std::move(loaded);
  loaded_ = true;
  while (!quit_) {
    const bool worked = work(lk);
    wake_game_.notify_all();
    if (!worked) wake_worker_.wait_for(lk, kPoll);
  }
  lk.unlock();
  slots_.clear();
  // SDL keeps this thread's last error message (a WAV file it refused sets
  // one) and frees it by itself only in its own threads.
  SDL_TLSCleanup();
}

}  // namespace cl::sdl_audio
