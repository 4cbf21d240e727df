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
  void load(const std::string& dir, Images& images, const std::function<void()>& meanwhile);

  // The image of a sprite's frame (counted round the strip either way;
  // NaN and infinities are frame 0), or null for no sprite.
  Image* frame(SpriteId id, double frame);

 private:
  std::array<std::vector<Image>, kSpriteCount> sprites_{};  // one image per frame: no bleeding between frames
};

}  // namespace cl
