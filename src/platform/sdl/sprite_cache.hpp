#pragma once
// The sprites' frames as their textures hold them (edges bled, averaged
// down to the display's scale), kept between runs in one file of the
// player's cache folder: a start that finds it reads the frames as they are
// instead of decoding every strip and averaging every frame down again.
//
// Nothing in the file is taken on trust. It is used only when its key says
// it was made from exactly these strips (their bytes), by this way of
// preparing them, at this scale, for this catalogue; and each frame only
// when it is of the size the catalogue and the scale give and its check
// matches its bytes, so a file cut short, overwritten or written by another
// version is never drawn from: the sprites are prepared from their strips
// and the file is written anew.
#include <cstdint>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "platform/sdl/pixels.hpp"

struct SDL_RWops;

namespace cl {

// A 64-bit hash of bytes, for telling damage from what was written (not
// proof against anyone who means to forge it).
std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed = 0);

// The key of a cache of the sprites of `asset_dir` kept at `res` of their
// size: the file's version, a fingerprint of the preparation (a test
// picture bled and averaged down, so a change to either makes old files
// stale), the scale, the catalogue's sprites and the bytes of every strip.
// False when a strip cannot be read (the sprites' loading reports it).
bool sprite_cache_key(const std::string& asset_dir, double res, std::uint64_t& key);

// The cache file's name in its folder.
inline constexpr const char* kSpriteCacheFile = "sprites.cache";

// Where a frame of a sprite starts in a cache of the catalogue kept at
// `res`; the frame after the catalogue's last is the file's size.
std::int64_t sprite_cache_offset(SpriteId id, int frame, double res);

// Reads frames of a cache file of the catalogue, any sprite's at any time.
class SpriteCacheReader {
 public:
  // Opens the file and reads its header; good() only when it holds a
  // cache of this key with every frame of the catalogue at `res`, and not
  // a byte more or less.
  SpriteCacheReader(const std::string& path, std::uint64_t key, double res);
  ~SpriteCacheReader();
  SpriteCacheReader(const SpriteCacheReader&) = delete;
  SpriteCacheReader& operator=(const SpriteCacheReader&) = delete;

  bool good() const { return rw_ != nullptr; }
  // A sprite's frame into px (its memory reused). False, and not good()
  // from then on, when the file holds anything else there than was written.
  bool read(SpriteId id, int frame, Pixels& px);

 private:
  void fail();
  SDL_RWops* rw_ = nullptr;
  double res_;
};

// Writes the frames, every frame of the catalogue in order, as the cache of
// `key` at `path` (its folder made where missing), whole or not at all
// (platform/whole_file.hpp).
// False, with `why`, when it was not written.
bool write_sprite_cache(const std::string& path, std::uint64_t key, const std::vector<Pixels>& frames,
                        std::string& why);

}  // namespace cl
