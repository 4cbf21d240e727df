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

// Reads a cache file frame by frame.
class SpriteCacheReader {
 public:
  // Opens the file and reads its header; good() only when it holds a
  // cache of this key.
  SpriteCacheReader(const std::string& path, std::uint64_t key);
  ~SpriteCacheReader();
  SpriteCacheReader(const SpriteCacheReader&) = delete;
  SpriteCacheReader& operator=(const SpriteCacheReader&) = delete;

  bool good() const { return rw_ != nullptr; }
  // The next frame, which must be w x h, into px (its memory reused).
  // False, and not good() from then on, when the file holds anything else.
  bool next(int w, int h, Pixels& px);
  // Whether the file ends where the frames read end (nothing after them).
  bool at_end();

 private:
  void fail();
  SDL_RWops* rw_ = nullptr;
};

// Writes the frames, in order, as the cache of `key` at `path` (its folder
// made where missing), whole or not at all (platform/whole_file.hpp).
// False, with `why`, when it was not written.
bool write_sprite_cache(const std::string& path, std::uint64_t key, const std::vector<Pixels>& frames,
                        std::string& why);

}  // namespace cl
