// Reading the sprites: from the sprite cache where it holds them, else from
// their strips, decoded and prepared on worker threads (a build without
// threads prepares each sprite just before its texture is made, so only one
// sprite's pixels are held at a time); textures made on the thread that owns
// the renderer.
#include "platform/sdl/sprite_store.hpp"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/asset_files/asset_error.hpp"
#include "platform/asset_files/asset_file.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/threads.hpp"

namespace cl {

namespace {

std::string sprite_path(const std::string& dir, const SpriteInfo& info) {
  return dir + "/sprites/" + info.name + ".png";
}

// A sprite's strip as stb decodes it: its frames side by side, RGBA.
struct Strip {
  stbi_uc* px = nullptr;
  Strip() = default;
  Strip(Strip&& o) noexcept : px(std::exchange(o.px, nullptr)) {}
  Strip& operator=(Strip&& o) noexcept {
    std::swap(px, o.px);
    return *this;
  }
  ~Strip() {
    if (px) stbi_image_free(px);
  }
};

Strip decode_strip(SpriteId id, const std::string& dir) {
  const SpriteInfo& info = sprite_info(id);
  const std::string path = sprite_path(dir, info);
  const std::vector<std::uint8_t> data = read_asset("read sprite", path);
  int w = 0, h = 0, n = 0;
  Strip strip;
  strip.px = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &n, 4);
  if (!strip.px)
    throw asset_error("read sprite", path, std::string("not a readable PNG (") + stbi_failure_reason() + ")");
  const int want_w = info.width * info.frames, want_h = info.height;
  if (w != want_w || h != want_h)
    throw asset_error("read sprite", path,
                      "it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the catalogue expects " +
                          std::to_string(info.frames) + " frames of " + std::to_string(info.width) + "x" +
                          std::to_string(info.height) + " side by side (" + std::to_string(want_w) + "x" +
                          std::to_string(want_h) + ")");
  return strip;
}

// The memory a run of frame preparations works in: the frame cut out of
// its strip, where it is only a step on the way, and the resize's.
struct PrepScratch {
  Pixels cut;
  ResizeScratch resize;
};

// Frame f of a sprite's strip as straight RGBA, edges bled, and averaged
// down to what its texture holds at `res` of its size (see Images::make):
// ready to become a texture.
Pixels prepare_frame(const Strip& strip, const SpriteInfo& info, int f, TextureRes res, PrepScratch& scratch) {
  const int held_w = held_side(info.width, res.x), held_h = held_side(info.height, res.y);
  const bool smaller = held_w < info.width || held_h < info.height;
  Pixels whole;
  Pixels& frame = smaller ? scratch.cut : whole;
  frame.w = info.width;
  frame.h = info.height;
  frame.rgba.resize(std::size_t(info.width) * info.height * 4);
  const std::size_t strip_w = std::size_t(info.width) * info.frames;
  for (int y = 0; y < info.height; ++y)
    std::memcpy(frame.rgba.data() + std::size_t(y) * info.width * 4,
                strip.px + (std::size_t(y) * strip_w + std::size_t(f) * info.width) * 4, std::size_t(info.width) * 4);
  bleed_edges(frame);
  if (smaller) return resize(frame, held_w, held_h, &scratch.resize);
  return whole;
}

}  // namespace

// The workers and what they share.
class SpritePreparation::Work {
 public:
  Work(const std::string& dir, TextureRes res, unsigned workers) : dir_(dir), res_(res) {
    for (int id = 1; id < kSpriteCount; ++id) order_.push_back(SpriteId(id));
    auto pixels = [](SpriteId id) {
      const SpriteInfo& s = sprite_info(id);
      return std::int64_t(s.width) * s.height * s.frames;
    };
    std::stable_sort(order_.begin(), order_.end(), [&](SpriteId a, SpriteId b) { return pixels(a) > pixels(b); });
    for (unsigned t = 0; t < workers; ++t) pool_.emplace_back([this] { work(); });
  }

  ~Work() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : pool_) t.join();
  }

  // A sprite's frames, once they are all prepared; throws its fault.
  std::vector<Pixels> take(SpriteId id) {
    std::unique_lock lock(m_);
    Sprite& s = sprites_[id];
    done_.wait(lock, [&] { return s.done; });
    if (s.error) std::rethrow_exception(s.error);
    return std::move(s.frames);
  }

 private:
  struct Sprite {
    Strip strip;
    std::vector<Pixels> frames;
    int left = 0;  // frames still to prepare
    std::exception_ptr error;
    bool done = false;
  };

  void work() {
    PrepScratch scratch;
    std::unique_lock lock(m_);
    while (!stop_) {
      if (!frames_.empty()) {
        const auto [id, f] = frames_.front();
        frames_.pop_front();
        Sprite& s = sprites_[id];
        lock.unlock();
        Pixels px;
        std::exception_ptr error;
        try {
          px = prepare_frame(s.strip, sprite_info(id), f, res_, scratch);
        } catch (...) {
          error = std::current_exception();
        }
        Strip used;
        lock.lock();
        s.frames[std::size_t(f)] = std::move(px);
        if (error && !s.error) s.error = error;
        if (--s.left == 0) {
          used = std::move(s.strip);
          s.done = true;
          done_.notify_all();
        }
        lock.unlock();  // the strip is freed outside the lock
        used = Strip();
        lock.lock();
      } else if (next_ < order_.size()) {
        const SpriteId id = order_[next_++];
        ++decoding_;
        lock.unlock();
        Strip strip;
        std::exception_ptr error;
        try {
          strip = decode_strip(id, dir_);
        } catch (...) {
          error = std::current_exception();
        }
        lock.lock();
        --decoding_;
        Sprite& s = sprites_[id];
        if (error) {
          s.error = error;
          s.done = true;
          done_.notify_all();
        } else {
          const int n = sprite_info(id).frames;
          s.strip = std::move(strip);
          s.frames.resize(std::size_t(n));
          s.left = n;
          for (int f = 0; f < n; ++f) frames_.emplace_back(id, f);
        }
        work_.notify_all();
      } else if (decoding_ > 0) {
        work_.wait(lock);  // frames may yet come from a strip being decoded
      } else {
        break;
      }
    }
    lock.unlock();
    // SDL keeps an error message per thread (a file that cannot be
    // opened sets one) and frees it by itself only in its own threads.
    SDL_TLSCleanup();
  }

  const std::string dir_;
  const TextureRes res_;
  std::mutex m_;
  std::condition_variable done_, work_;
  std::array<Sprite, kSpriteCount> sprites_{};
  std::vector<SpriteId> order_;
  std::size_t next_ = 0;  // in order_
  int decoding_ = 0;
  std::deque<std::pair<SpriteId, int>> frames_;
  bool stop_ = false;
  std::vector<std::thread> pool_;
};

SpritePreparation::SpritePreparation(const std::string& dir, TextureRes res, unsigned workers)
    : work_(std::make_unique<Work>(dir, res, std::max(1u, workers))) {}

SpritePreparation::~SpritePreparation() = default;

std::vector<Pixels> SpritePreparation::take(SpriteId id) { return work_->take(id); }

std::vector<Pixels> prepare_sprite(SpriteId id, const std::string& dir, TextureRes res) {
  const Strip strip = decode_strip(id, dir);
  const SpriteInfo& info = sprite_info(id);
  std::vector<Pixels> frames;
  PrepScratch scratch;
  for (int f = 0; f < info.frames; ++f) frames.push_back(prepare_frame(strip, info, f, res, scratch));
  return frames;
}

SpriteStore::~SpriteStore() {
  if (cache_writer_.joinable()) cache_writer_.join();
  for (std::vector<Image>& s : sprites_)
    for (Image& f : s) f.destroy();
}

void SpriteStore::load(const std::string& dir, Images& images, const std::function<void()>& meanwhile, double res,
                       const std::string& cache_dir) {
  dir_ = dir;
  images_ = &images;
  res_ = images.software() ? 1 : res;  // a software target keeps every picture whole
  std::uint64_t key = 0;
  const bool cached = !cache_dir.empty() && sprite_cache_key(dir, res_, key);
  const std::string cache_path = cache_dir + "/" + kSpriteCacheFile;
  if (cached) {
    // Each sprite is read from the cache when it is first drawn.
    auto cache = std::make_unique<SpriteCacheReader>(cache_path, key, res_);
    if (cache->good()) {
      cache_ = std::move(cache);
      cache_path_ = cache_path;
      meanwhile();
      return;
    }
  }

  const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::exception_ptr later;
  std::vector<Pixels> to_cache;
  {
    // Without threads, each sprite is prepared as its turn comes.
    std::optional<SpritePreparation> prep;
    if (kThreads) prep.emplace(dir, TextureRes{res_, res_}, workers);
    try {
      meanwhile();
    } catch (...) {
      later = std::current_exception();
    }
    // The textures, here and in catalogue order.
    for (int id = 1; id < kSpriteCount; ++id) {
      const SpriteInfo& info = sprite_info(SpriteId(id));
      for (Pixels& frame : prep ? prep->take(SpriteId(id)) : prepare_sprite(SpriteId(id), dir, {res_, res_})) {
        // A software target's image takes the pixels: the cache has a copy.
        if (cached && images.software()) to_cache.push_back(frame);
        Image img = images.make_held(frame, info.width, info.height);
        if (img.levels == 0) throw asset_error("make a texture of sprite", sprite_path(dir, info), SDL_GetError());
        sprites_[id].push_back(img);
        if (cached && !images.software()) to_cache.push_back(std::move(frame));
      }
    }
  }
  if (later) std::rethrow_exception(later);
  // The cache is written behind the start: nothing waits for it, and its
  // frames go once written.
  auto write = [cache_path, key](const std::vector<Pixels>& frames) {
    std::string why;
    write_sprite_cache(cache_path, key, frames, why);  // a cache that cannot be written is only slower
  };
  if (cached && kThreads)
    cache_writer_ = std::thread([write, frames = std::move(to_cache)] { write(frames); });
  else if (cached)
    write(to_cache);
}

bool SpriteStore::read_cached(SpriteId id) {
  const SpriteInfo& info = sprite_info(id);
  Pixels held;  // one frame's memory, read into again for the next
  for (int f = 0; f < info.frames; ++f) {
    if (!cache_->read(id, f, held)) {
      // Damaged since the start: not used again, and made anew by the next.
      release(id);
      cache_.reset();
      std::error_code ec;
      std::filesystem::remove(cache_path_, ec);
      return false;
    }
    sprites_[id].push_back(images_->make_held(held, info.width, info.height));
    if (sprites_[id].back().levels == 0) {
      release(id);
      return false;
    }
  }
  return true;
}

void SpriteStore::release(SpriteId id) {
  if (id == spr_none || id >= kSpriteCount) return;
  for (Image& f : sprites_[id]) f.destroy();
  sprites_[id] = {};
}

void SpriteStore::make_sharper(SpriteId id, double xs, double ys, SharperAxes more) {
  if (id == spr_none || id >= kSpriteCount || (!more.x && !more.y)) return;
  TextureRes& r = sharper_[id];
  const bool first = r.x == 0;
  const TextureRes before = first ? TextureRes{res_, res_} : r;
  r = sharper_res(before, first, res_, xs, ys, more);
  if (r.x != before.x || r.y != before.y) release(id);
}

Image* SpriteStore::frame(SpriteId id, double frame) {
  if (id == spr_none || id >= kSpriteCount) return nullptr;
  std::vector<Image>& s = sprites_[id];
  if (s.empty() && images_ && !(cache_ && sharper_[id].x == 0 && read_cached(id))) {
    try {
      const TextureRes r = sharper_[id].x > 0 ? sharper_[id] : TextureRes{res_, res_};
      const SpriteInfo& info = sprite_info(id);
      for (Pixels& f : prepare_sprite(id, dir_, r)) {
        s.push_back(images_->make_held(f, info.width, info.height));
        if (s.back().levels == 0) throw std::runtime_error("no texture");
      }
    } catch (const std::exception&) {
      release(id);
      images_ = nullptr;  // the files have gone: no more tries every frame
    }
  }
  if (s.empty()) return nullptr;
  const double f = std::isfinite(frame) ? std::floor(frame) : 0;
  double m = std::fmod(f, double(s.size()));
  if (m < 0) m += double(s.size());
  return &s[std::size_t(m)];
}

}  // namespace cl
