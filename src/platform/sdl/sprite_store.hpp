#pragma once
// Every sprite of the catalogue as images, frame by frame: the PNG strips of
// the assets folder, decoded on a few threads at start.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "platform/sdl/images.hpp"

namespace cl {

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
  // fraction of the sprites' size (see Images::make).
  void load(const std::string& dir, Images& images, const std::function<void()>& meanwhile, double res = 1);

  // The image of a sprite's frame (counted round the strip either way;
  // NaN and infinities are frame 0), or null for no sprite. A released
  // sprite is read again first (null if that fails).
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
  bool loaded(SpriteId id) const { return id < kSpriteCount && !sprites_[id].empty(); }

 private:
  std::array<std::vector<Image>, kSpriteCount> sprites_{};  // one image per frame: no bleeding between frames
  std::string dir_;
  Images* images_ = nullptr;
  double res_ = 1;
  // What each sprite made sharper is read at; 0 for the others (read at
  // res_ both ways).
  std::array<TextureRes, kSpriteCount> sharper_{};
};

}  // namespace cl
