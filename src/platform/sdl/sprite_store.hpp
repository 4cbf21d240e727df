#pragma once
// Every sprite of the catalogue as images, frame by frame: the PNG strips of
// the assets folder, decoded on a few threads at start, or read as they were
// prepared from the sprite cache (sprite_cache.hpp) where it holds them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assets/catalogue.hpp"
#include "platform/sdl/images.hpp"
#include "platform/sdl/sprite_cache.hpp"

namespace cl {

// The frames of a sprite as its textures hold them at `res` of its size:
// read from its strip, edges bled (pixels.hpp), averaged down where `res`
// is below 1. Throws AssetError when the strip is missing or broken.
std::vector<Pixels> prepare_sprite(SpriteId id, const std::string& dir, TextureRes res);

// Every sprite's frames prepared as prepare_sprite prepares them, on
// `workers` threads, started at once. The largest sprites are decoded
// first, and each frame is a task of its own once its strip is in, so the
// splash's 17 frames of 720 x 720 are shared out rather than coming last on
// one thread. Each worker keeps the memory it works in from one frame to
// the next: with large blocks mapped on their own (the game's setting), a
// fresh block for each frame is memory the kernel first clears page by
// page, and that was half the start.
class SpritePreparation {
 public:
  SpritePreparation(const std::string& dir, TextureRes res, unsigned workers);
  ~SpritePreparation();  // stops the workers and waits for them
  SpritePreparation(const SpritePreparation&) = delete;
  SpritePreparation& operator=(const SpritePreparation&) = delete;
  // A sprite's frames, waiting for them; throws its AssetError. Once each.
  std::vector<Pixels> take(SpriteId id);

 private:
  class Work;
  std::unique_ptr<Work> work_;
};

class SpriteStore {
 public:
  SpriteStore() = default;
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  // Loads every sprite from dir/sprites/ as images of `images`, running
  // `meanwhile` on this thread while the files decode. Throws AssetError
  // naming the first sprite, in catalogue order, that is missing or broken;
  // a sprite's fault is reported before one of `meanwhile`'s.
  // `res` (below 1 on an accelerated target) keeps the textures at that
  // fraction of the sprites' size (see Images::make). With a `cache_dir`,
  // where the sprite cache there holds these strips prepared at this `res`,
  // nothing is read now: each sprite is read from the cache when it is
  // first drawn (a sprite the player never meets takes no memory). Without
  // one, the sprites are prepared from the strips and the cache is written
  // anew, behind the start.
  void load(const std::string& dir, Images& images, const std::function<void()>& meanwhile, double res = 1,
            const std::string& cache_dir = {});

  // The image of a sprite's frame (counted round the strip either way;
  // NaN and infinities are frame 0), or null for no sprite. A sprite not
  // read yet, or released, is read first (null if that fails): from the
  // cache, else from its strip.
  Image* frame(SpriteId id, double frame);

  // Frees a sprite's images (one the game is done with, such as the
  // splash's); drawn again, it is read again from its file.
  void release(SpriteId id);
  // A sprite drawn at xs, ys larger than its textures hold across or down
  // (`more`): read again at its full width or height along those axes, for
  // good. The first time, along the other axis it keeps only what this
  // drawing shows of it on the largest display, where that is less than it
  // holds: the lane's frame strips, stretched down to 3.75 times their
  // height and squeezed across to half their width, keep a quarter of their
  // width (or so: half the largest display's scale).
  void make_sharper(SpriteId id, double xs, double ys, SharperAxes more);
  // Whether a sprite's images are held: read, and not released since.
  bool loaded(SpriteId id) const { return id < kSpriteCount && !sprites_[id].empty(); }

 private:
  // A sprite's frames from the cache; false, with none of them kept, when
  // the cache does not hold them whole.
  bool read_cached(SpriteId id);

  std::array<std::vector<Image>, kSpriteCount> sprites_{};  // one image per frame: no bleeding between frames
  std::string dir_;
  Images* images_ = nullptr;
  double res_ = 1;
  // What each sprite made sharper is read at; 0 for the others (read at
  // res_ both ways).
  std::array<TextureRes, kSpriteCount> sharper_{};
  std::thread cache_writer_;
  std::unique_ptr<SpriteCacheReader> cache_;  // where the sprites come from, when it holds them
  std::string cache_path_;
};

}  // namespace cl
