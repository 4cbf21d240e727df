// Reading the sprite strips: decoding and edge bleeding on worker threads,
// textures made on the thread that owns the renderer. A build without
// threads decodes each sprite just before its texture is made, so only one
// sprite's pixels are held at a time.
#include "platform/sdl/sprite_store.hpp"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <stdexcept>
#include <thread>

#include "platform/asset_files/asset_error.hpp"
#include "platform/asset_files/asset_file.hpp"
#include "platform/threads.hpp"

namespace cl {

namespace {

std::string sprite_path(const std::string& dir, const SpriteInfo& info) {
  return dir + "/sprites/" + info.name + ".png";
}

// The frames of one sprite as straight RGBA, edges bled, ready to become
// textures.
std::vector<Pixels> decode(SpriteId id, const std::string& dir) {
  const SpriteInfo& info = sprite_info(id);
  const std::string path = sprite_path(dir, info);
  const std::vector<std::uint8_t> data = read_asset("read sprite", path);
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data.data(), int(data.size()), &w, &h, &n, 4);
  if (!px)
    throw asset_error("read sprite", path, std::string("not a readable PNG (") + stbi_failure_reason() + ")");
  const int want_w = info.width * info.frames, want_h = info.height;
  if (w != want_w || h != want_h) {
    stbi_image_free(px);
    throw asset_error("read sprite", path,
                      "it is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, the catalogue expects " +
                          std::to_string(info.frames) + " frames of " + std::to_string(info.width) + "x" +
                          std::to_string(info.height) + " side by side (" + std::to_string(want_w) + "x" +
                          std::to_string(want_h) + ")");
  }
  std::vector<Pixels> frames;
  for (int f = 0; f < info.frames; ++f) {
    Pixels& frame = frames.emplace_back(
        Pixels{info.width, info.height, std::vector<std::uint8_t>(std::size_t(info.width) * info.height * 4)});
    for (int y = 0; y < info.height; ++y)
      std::memcpy(frame.rgba.data() + std::size_t(y) * info.width * 4,
                  px + (std::size_t(y) * w + std::size_t(f) * info.width) * 4, std::size_t(info.width) * 4);
    bleed_edges(frame);
  }
  stbi_image_free(px);
  return frames;
}

}  // namespace

SpriteStore::~SpriteStore() {
  for (std::vector<Image>& s : sprites_)
    for (Image& f : s) f.destroy();
}

void SpriteStore::load(const std::string& dir, Images& images, const std::function<void()>& meanwhile,
                       double res) {
  dir_ = dir;
  images_ = &images;
  res_ = res;
  const unsigned workers = kThreads ? std::max(1u, std::min(8u, std::thread::hardware_concurrency())) : 0;
  std::vector<std::future<std::vector<Pixels>>> jobs(kSpriteCount);
  std::atomic<int> next{1};
  std::vector<std::promise<std::vector<Pixels>>> results(kSpriteCount);
  if (workers > 0)
    for (int id = 1; id < kSpriteCount; ++id) jobs[id] = results[id].get_future();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < workers; ++t)
    pool.emplace_back([&] {
      for (int id; (id = next++) < kSpriteCount;) {
        try {
          results[id].set_value(decode(SpriteId(id), dir));
        } catch (...) {
          results[id].set_exception(std::current_exception());
        }
      }
      // SDL keeps an error message per thread (a file that cannot be
      // opened sets one) and frees it by itself only in its own threads.
      SDL_TLSCleanup();
    });
  struct Join {
    std::vector<std::thread>& threads;
    ~Join() {
      for (auto& t : threads) t.join();
    }
  } join{pool};
  std::exception_ptr later;
  try {
    meanwhile();
  } catch (...) {
    later = std::current_exception();
  }
  // The textures, here and in catalogue order.
  for (int id = 1; id < kSpriteCount; ++id) {
    const SpriteInfo& info = sprite_info(SpriteId(id));
    for (Pixels& frame : workers > 0 ? jobs[id].get() : decode(SpriteId(id), dir)) {
      Image img = images.make(std::move(frame), false, res, res);
      if (img.levels == 0) throw asset_error("make a texture of sprite", sprite_path(dir, info), SDL_GetError());
      sprites_[id].push_back(img);
    }
  }
  if (later) std::rethrow_exception(later);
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
  if (s.empty() && images_) {
    try {
      for (Pixels& f : decode(id, dir_)) {
        const TextureRes r = sharper_[id].x > 0 ? sharper_[id] : TextureRes{res_, res_};
        s.push_back(images_->make(std::move(f), false, r.x, r.y));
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
