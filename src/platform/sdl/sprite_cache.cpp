// The sprite cache's key and file; see sprite_cache.hpp.
#include "platform/sdl/sprite_cache.hpp"

#include <SDL.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/asset_files/asset_error.hpp"
#include "platform/asset_files/asset_file.hpp"
#include "platform/whole_file.hpp"

namespace cl {

namespace {

// Raised whenever what the file holds, or how it is laid out, changes.
constexpr std::uint32_t kVersion = 1;
// Not null-terminated: all eight bytes are letters, so it is copied and compared by a fixed length
// of 8 and never as a string.
constexpr char kMagic[8] = {'C', 'L', 'S', 'P', 'R', 'I', 'T', 'E'};
// The header: the magic, the version, 4 bytes of nothing, the key, and
// the check of those 24 bytes. Each frame: its width and height (4 bytes
// each), the check of its pixels, then the pixels.
constexpr std::size_t kHeaderBytes = 32;
// 4 bytes of width, 4 of height and 8 of check; sprite_cache_offset(), the reader and the writer
// all rely on this sum.
constexpr std::size_t kFrameHeadBytes = 16;
// No cache of the catalogue's sprites comes near this.
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30;

// The constants and steps of the XXH64 hash. Changing one changes every key and check, so existing
// cache files no longer match.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                        kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;

// Copied rather than cast because p may not be aligned for a 64-bit read. The bytes are taken in
// the machine's own order, as the writer stores them.
std::uint64_t load64(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint32_t load32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t mix(std::uint64_t acc, std::uint64_t in) { return std::rotl(acc + in * kP2, 31) * kP1; }

std::uint64_t merge(std::uint64_t h, std::uint64_t v) { return (h ^ mix(0, v)) * kP1 + kP4; }

// The size is the hash's seed, width in the upper half and height in the lower, so the same 64
// bytes give different seeds as 2x8 and as 4x4. Going through 32 bits first keeps a negative
// height from spilling into the width.
std::uint64_t frame_check(int w, int h, const Pixels& px) {
  return hash_bytes(px.rgba.data(), px.rgba.size(), (std::uint64_t(std::uint32_t(w)) << 32) | std::uint32_t(h));
}

// A small picture with opaque, soft and clear parts, bled and averaged both
// down and up as sprites are: what any change to that work would change.
std::uint64_t preparation_fingerprint() {
  Pixels px{29, 17, std::vector<std::uint8_t>(std::size_t(29) * 17 * 4)};
  // A fixed start and unsigned wraparound give the same picture on every run, which the key needs
  // to stay equal between runs.
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < px.rgba.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    px.rgba[i] = std::uint8_t(seed >> 23);
  }
  for (int y = 0; y < px.h; ++y)
    for (int x = 0; x < px.w; ++x)
      if ((x / 5 + y / 4) % 3 == 0) px.rgba[(std::size_t(y) * px.w + x) * 4 + 3] = 0;
  bleed_edges(px);
  std::uint64_t h = hash_bytes(px.rgba.data(), px.rgba.size());
  // From 29x17, the first size shrinks both sides; the second widens to 41 while shrinking the
  // height to 5. Each result is hashed with the previous hash as seed, so both count.
  for (const auto& [w, hh] : {std::pair{13, 9}, std::pair{41, 5}}) {
    const Pixels out = resize(px, w, hh);
    h = hash_bytes(out.rgba.data(), out.rgba.size(), h);
  }
  return h;
}

}  // namespace

std::uint64_t hash_bytes(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  const unsigned char* const end = p + size;
  std::uint64_t h;
  // Four lanes take 32 bytes per round; shorter input skips them. The tail then goes in steps of
  // 8, 4 and 1: 45 bytes are one round, one 8, one 4 and one single byte.
  if (size >= 32) {
    std::uint64_t v1 = seed + kP1 + kP2, v2 = seed + kP2, v3 = seed, v4 = seed - kP1;
    for (; end - p >= 32; p += 32) {
      v1 = mix(v1, load64(p));
      v2 = mix(v2, load64(p + 8));
      v3 = mix(v3, load64(p + 16));
      v4 = mix(v4, load64(p + 24));
    }
    h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    h = merge(merge(merge(merge(h, v1), v2), v3), v4);
  } else {
    h = seed + kP5;
  }
  h += size;
  for (; end - p >= 8; p += 8) h = std::rotl(h ^ mix(0, load64(p)), 27) * kP1 + kP4;
  if (end - p >= 4) {
    h = std::rotl(h ^ (std::uint64_t(load32(p)) * kP1), 23) * kP2 + kP3;
    p += 4;
  }
  for (; p < end; ++p) h = std::rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

// Each hash seeds the next, so the order of sprites matters as well as their contents. The strips
// are hashed as stored, without decoding them. key is left untouched on failure.
bool sprite_cache_key(const std::string& asset_dir, double res, std::uint64_t& key) {
  std::uint64_t h = hash_bytes(&kVersion, sizeof kVersion);
  h = hash_bytes(&res, sizeof res, h ^ preparation_fingerprint());
  try {
    for (int id = 1; id < kSpriteCount; ++id) {
      const SpriteInfo& info = sprite_info(SpriteId(id));
      const std::string name = info.name;
      const int shape[3] = {info.width, info.height, info.frames};
      h = hash_bytes(name.data(), name.size(), h);
      h = hash_bytes(shape, sizeof shape, h);
      const std::vector<std::uint8_t> strip =
          read_asset("read sprite", asset_dir + "/sprites/" + name + ".png");
      h = hash_bytes(strip.data(), strip.size(), h);
    }
  } catch (const AssetError&) {
    return false;
  }
  key = h;
  return true;
}

// Adds up all frames of the sprites before id, then only the first `frame` frames of id itself. If
// sprite 1 has 3 frames held at 10x20, each takes 16 + 800 = 816 bytes: its frame 2 starts at 32 +
// 1632 = 1664 and sprite 2 at 2480. With id kSpriteCount and frame 0 the sum is the whole file.
std::int64_t sprite_cache_offset(SpriteId id, int frame, double res) {
  std::int64_t at = kHeaderBytes;
  for (int i = 1; i <= id && i < kSpriteCount; ++i) {
    const SpriteInfo& info = sprite_info(SpriteId(i));
    const int frames = i < id ? info.frames : frame;
    at += std::int64_t(frames) *
          (std::int64_t(kFrameHeadBytes) + std::int64_t(held_side(info.width, res)) * held_side(info.height, res) * 4);
  }
  return at;
}

SpriteCacheReader::SpriteCacheReader(const std::string& path, std::uint64_t key, double res) : res_(res) {
  try {
    rw_ = open_asset("read the sprite cache", path, kMaxFileBytes);
  } catch (const AssetError&) {
    rw_ = nullptr;  // none yet, or no file to read
    SDL_ClearError();
    return;
  }
  unsigned char head[kHeaderBytes];
  // The tests stop at the first that fails, so head is looked at only once it has been read in
  // full.
  if (SDL_RWsize(rw_) != sprite_cache_offset(SpriteId(kSpriteCount), 0, res) ||
      SDL_RWread(rw_, head, 1, kHeaderBytes) != kHeaderBytes || std::memcmp(head, kMagic, 8) != 0 ||
      load32(head + 8) != kVersion || load64(head + 16) != key || load64(head + 24) != hash_bytes(head, 24))
    fail();
}

SpriteCacheReader::~SpriteCacheReader() {
  if (rw_) SDL_RWclose(rw_);
}

// Clearing the pointer makes good() false and keeps the destructor from closing the file twice.
void SpriteCacheReader::fail() {
  if (rw_) SDL_RWclose(rw_);
  rw_ = nullptr;
}

// An id or frame out of range returns false but leaves the reader good; only a mismatch or failed
// read in the file closes it.
bool SpriteCacheReader::read(SpriteId id, int frame, Pixels& px) {
  if (!rw_ || id == spr_none || id >= kSpriteCount || frame < 0 || frame >= sprite_info(id).frames) return false;
  const SpriteInfo& info = sprite_info(id);
  const int w = held_side(info.width, res_), h = held_side(info.height, res_);
  unsigned char head[kFrameHeadBytes];
  if (SDL_RWseek(rw_, sprite_cache_offset(id, frame, res_), RW_SEEK_SET) < 0 ||
      SDL_RWread(rw_, head, 1, kFrameHeadBytes) != kFrameHeadBytes || load32(head) != std::uint32_t(w) ||
      load32(head + 4) != std::uint32_t(h)) {
    fail();
    return false;
  }
  px.w = w;
  px.h = h;
  px.rgba.resize(std::size_t(w) * std::size_t(h) * 4);
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so it continues until the frame is full or a
  // read gives nothing. On failure px may hold partial data.
  while (got < px.rgba.size()) {
    const std::size_t n = SDL_RWread(rw_, px.rgba.data() + got, 1, px.rgba.size() - got);
    if (n == 0) break;
    got += n;
  }
  if (got != px.rgba.size() || load64(head + 8) != frame_check(w, h, px)) {
    fail();
    return false;
  }
  return true;
}

bool write_sprite_cache(const std::string& path, std::uint64_t key, const std::vector<Pixels>& frames,
                        std::string& why) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The error code keeps this from throwing on a filesystem error; it is not examined, and the
  // result comes from the write below.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return write_whole_file(
      path,
      [&](const FileSink& sink) {
        // Zeroed so that the four unused bytes, 12 to 15, are defined: they are covered by the
        // check.
        unsigned char head[kHeaderBytes] = {};
        std::memcpy(head, kMagic, 8);
        std::memcpy(head + 8, &kVersion, 4);
        std::memcpy(head + 16, &key, 8);
        const std::uint64_t check = hash_bytes(head, 24);
        std::memcpy(head + 24, &check, 8);
        if (!sink(head, sizeof head)) return false;
        // The file has no index, so the frames must come in catalogue order at their held sizes
        // for sprite_cache_offset() to find them; nothing here tests that.
        for (const Pixels& px : frames) {
          unsigned char frame[kFrameHeadBytes];
          const std::uint32_t w = std::uint32_t(px.w), h = std::uint32_t(px.h);
          const std::uint64_t sum = frame_check(px.w, px.h, px);
          std::memcpy(frame, &w, 4);
          std::memcpy(frame + 4, &h, 4);
          std::memcpy(frame + 8, &sum, 8);
          if (!sink(frame, sizeof frame) || !sink(px.rgba.data(), px.rgba.size())) return false;
        }
        return true;
      },
      why);
}

}  // namespace cl
