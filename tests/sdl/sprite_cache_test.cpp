// The sprite cache: the sprites read back exactly as a start prepares them,
// its key, a damaged file never drawn from, and the sprite store taking its
// sprites from it and writing it anew.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/images.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/sprite_cache.hpp"
#include "platform/sdl/sprite_store.hpp"
#include "test_assets.hpp"

#include <stb/stb_image.h>

namespace cl::test {
namespace {

// The largest display scale here: the room on a 1280 x 1024 screen.
constexpr double kScale = 1024.0 / 1920;

std::uint64_t key_of(const std::string& dir, double res) {
  std::uint64_t key = 0;
  EXPECT_TRUE(sprite_cache_key(dir, res, key)) << dir;
  return key;
}

// Every frame of the catalogue in order, as prepare_sprite gives them.
std::vector<Pixels> prepared(const std::string& dir, double res) {
  std::vector<Pixels> frames;
  for (int id = 1; id < kSpriteCount; ++id)
    for (Pixels& f : prepare_sprite(SpriteId(id), dir, {res, res})) frames.push_back(std::move(f));
  return frames;
}

// Reads every frame of the catalogue at `res` from the cache at `path`;
// false unless the file holds them all. Each frame read is also checked
// against `want` where given: a frame the reader hands out is never garbage.
bool reads_whole(const std::string& path, std::uint64_t key, double res, const std::vector<Pixels>* want = nullptr) {
  SpriteCacheReader cache(path, key, res);
  std::size_t k = 0;
  Pixels px;
  bool whole = cache.good();
  for (int id = 1; id < kSpriteCount; ++id)
    for (int f = 0; f < sprite_info(SpriteId(id)).frames; ++f, ++k) {
      if (!cache.read(SpriteId(id), f, px)) {
        whole = false;
        continue;
      }
      if (want) {
        EXPECT_TRUE(px.w == (*want)[k].w && px.h == (*want)[k].h && px.rgba == (*want)[k].rgba)
            << sprite_info(SpriteId(id)).name << " frame " << f << " handed out changed";
      }
    }
  return whole && cache.good();
}

// Test sprites, some repainted with noise and clear patches so that bleeding
// and averaging down have work to do: written once a build, shared by the
// tests that only read them (TestAssets::shared).
void repaint_noisy(const fs::path& dir) {
  for (SpriteId id : {spr_enemy1, spr_player, spr_title, spr_glitter, spr_grid}) {
    const SpriteInfo& s = sprite_info(id);
    const unsigned seed = unsigned(id);
    write_strip(dir / "sprites" / (std::string(s.name) + ".png"), s.width, s.height, s.frames,
                [seed](int f, int x, int y) {
                  unsigned h = seed * 2654435761u ^ unsigned(f * 7919 + x * 31 + y * 1009) * 2246822519u;
                  h ^= h >> 15;
                  const bool clear = ((x / 9 + y / 7 + f) % 4) == 0;
                  return Rgba{int(h & 255), int((h >> 8) & 255), int((h >> 16) & 255), clear ? 0 : int(h >> 24) | 1};
                });
  }
}
TestAssets noisy_assets() { return TestAssets::shared(repaint_noisy, {"tests/sdl/sprite_cache_test.cpp"}); }

fs::path cache_file(const fs::path& folder) { return folder / kSpriteCacheFile; }

// ---- the file ---------------------------------------------------------------

TEST(SpriteCache, TheBuildsSpritesReadBackExactlyAsAStartPreparesThem) {
  const std::string dir = CL_ASSET_DIR;
  if (!fs::exists(fs::path(dir) / "sprites" / "spr_cursor.png")) GTEST_SKIP() << "the art is not built yet";
  // A start prepares them on workers; one by one gives the same.
  std::vector<Pixels> frames;
  {
    SpritePreparation prep(dir, {kScale, kScale}, 4);
    for (int id = 1; id < kSpriteCount; ++id) {
      const std::vector<Pixels> sprite = prep.take(SpriteId(id));
      const std::vector<Pixels> alone = prepare_sprite(SpriteId(id), dir, {kScale, kScale});
      ASSERT_EQ(sprite.size(), alone.size()) << sprite_info(SpriteId(id)).name;
      for (std::size_t f = 0; f < sprite.size(); ++f)
        EXPECT_TRUE(sprite[f].rgba == alone[f].rgba) << sprite_info(SpriteId(id)).name << " frame " << f;
      frames.insert(frames.end(), sprite.begin(), sprite.end());
    }
  }
  // And one frame by hand, as the renderer made them before there was a
  // cache: cut out of the decoded strip, bled, averaged down.
  const SpriteInfo& intro = sprite_info(spr_intro);
  int w = 0, h = 0, n = 0;
  const std::string png = read_all(fs::path(dir) / "sprites" / "spr_intro.png");
  stbi_uc* strip =
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h, &n, 4);
  ASSERT_NE(strip, nullptr);
  Pixels cut{intro.width, intro.height, std::vector<std::uint8_t>(std::size_t(intro.width) * intro.height * 4)};
  for (int y = 0; y < intro.height; ++y)
    std::memcpy(cut.rgba.data() + std::size_t(y) * intro.width * 4,
                strip + (std::size_t(y) * w + std::size_t(5 * intro.width)) * 4, std::size_t(intro.width) * 4);
  stbi_image_free(strip);
  bleed_edges(cut);
  const Pixels by_hand = resize(cut, held_side(intro.width, kScale), held_side(intro.height, kScale));
  std::size_t intro_at = 0;
  for (int id = 1; id < spr_intro; ++id) intro_at += std::size_t(sprite_info(SpriteId(id)).frames);
  EXPECT_TRUE(frames[intro_at + 5].rgba == by_hand.rgba);

  const fs::path folder = temp_dir("cache_build");
  const std::uint64_t key = key_of(dir, kScale);
  std::string why;
  ASSERT_TRUE(write_sprite_cache(cache_file(folder).string(), key, frames, why)) << why;
  EXPECT_TRUE(reads_whole(cache_file(folder).string(), key, kScale, &frames));
  fs::remove_all(folder);
}

// Ways a cache file goes wrong: cut short, written over, added to, replaced.
struct Damage {
  const char* what;
  std::function<void(const fs::path& file)> apply;
};

std::vector<Damage> damages() {
  auto edit = [](std::function<void(std::string&)> change) {
    return [change](const fs::path& file) {
      std::string bytes = read_all(file);
      change(bytes);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
  };
  auto flip = [edit](std::function<std::size_t(std::size_t)> at) {
    return edit([at](std::string& b) { b[at(b.size())] = char(b[at(b.size())] ^ 0x10); });
  };
  auto cut = [edit](std::function<std::size_t(std::size_t)> to) {
    return edit([to](std::string& b) { b.resize(to(b.size())); });
  };
  return {
      {"cut to nothing", cut([](std::size_t) { return 0; })},
      {"cut inside the header", cut([](std::size_t) { return 20; })},
      {"the header alone", cut([](std::size_t) { return 32; })},
      {"cut inside the first frame's head", cut([](std::size_t) { return 40; })},
      {"cut half-way", cut([](std::size_t n) { return n / 2; })},
      {"one byte short", cut([](std::size_t n) { return n - 1; })},
      {"a byte more", edit([](std::string& b) { b += '\0'; })},
      {"the magic", flip([](std::size_t) { return 3; })},
      {"the version", flip([](std::size_t) { return 8; })},
      {"the key", flip([](std::size_t) { return 20; })},
      {"the header's check", flip([](std::size_t) { return 28; })},
      {"the first frame's width", flip([](std::size_t) { return 32; })},
      {"the first frame's check", flip([](std::size_t) { return 44; })},
      {"a pixel of the first frame", flip([](std::size_t) { return 48; })},
      {"a pixel half-way", flip([](std::size_t n) { return n / 2; })},
      {"the last pixel", flip([](std::size_t n) { return n - 1; })},
      {"garbage of the same size", edit([](std::string& b) {
         unsigned h = 7;
         for (char& c : b) c = char((h = h * 1103515245u + 12345u) >> 24);
       })},
      {"a folder in its place",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_directories(file / "inside");
       }},
      {"a device in its place",
       [](const fs::path& file) {
         fs::remove(file);
         fs::create_symlink("/dev/zero", file);
       }},
  };
}

// The reader on a cache of noise at a small scale, read in any order.
TEST(SpriteCache, ADamagedFileIsRefusedAndNothingInItIsHandedOut) {
  constexpr double kSmall = 1.0 / 48;
  std::vector<Pixels> frames;
  unsigned h = 99;
  for (int id = 1; id < kSpriteCount; ++id) {
    const SpriteInfo& info = sprite_info(SpriteId(id));
    for (int f = 0; f < info.frames; ++f) {
      const int w = held_side(info.width, kSmall), hh = held_side(info.height, kSmall);
      Pixels& px = frames.emplace_back(Pixels{w, hh, std::vector<std::uint8_t>(std::size_t(w) * hh * 4)});
      for (std::uint8_t& b : px.rgba) b = std::uint8_t((h = h * 1103515245u + 12345u) >> 24);
    }
  }
  const std::uint64_t key = 0x1234abcd5678ef90ull;
  const fs::path folder = temp_dir("cache_damage");
  const std::string path = cache_file(folder).string();
  std::string why;
  ASSERT_TRUE(write_sprite_cache(path, key, frames, why)) << why;
  EXPECT_TRUE(reads_whole(path, key, kSmall, &frames)) << "whole";
  {
    // Any sprite at any time: the last, the first, one between.
    SpriteCacheReader cache(path, key, kSmall);
    Pixels px;
    std::size_t last = frames.size() - 1, intro = 0;
    for (int id = 1; id < spr_intro; ++id) intro += std::size_t(sprite_info(SpriteId(id)).frames);
    const SpriteId final = SpriteId(kSpriteCount - 1);
    ASSERT_TRUE(cache.read(final, sprite_info(final).frames - 1, px));
    EXPECT_TRUE(px.rgba == frames[last].rgba);
    ASSERT_TRUE(cache.read(spr_intro, 3, px));
    EXPECT_TRUE(px.rgba == frames[intro + 3].rgba);
    ASSERT_TRUE(cache.read(SpriteId(1), 0, px));
    EXPECT_TRUE(px.rgba == frames[0].rgba);
    EXPECT_FALSE(cache.read(spr_intro, sprite_info(spr_intro).frames, px)) << "no such frame";
  }
  EXPECT_FALSE(reads_whole(path, key + 1, kSmall)) << "written for other strips";
  EXPECT_FALSE(reads_whole(path, key, 1.0 / 47)) << "read for another scale";
  for (const Damage& d : damages()) {
    fs::remove_all(folder);
    ASSERT_TRUE(write_sprite_cache(path, key, frames, why)) << why;
    d.apply(path);
    EXPECT_FALSE(reads_whole(path, key, kSmall, &frames)) << d.what;
  }
  fs::remove_all(folder);
}

// ---- the sprite store ---------------------------------------------------------

// A sprite store on a software target, as the runner's; it keeps every
// frame's pixels (Image::pixels), which the checks read.
struct SoftwareStore {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<Images> images = std::make_unique<Images>(renderer, kRoom);
  std::unique_ptr<SpriteStore> store = std::make_unique<SpriteStore>();
  SoftwareStore(const std::string& dir, const fs::path& cache) {
    store->load(dir, *images, [] {}, 1, cache.string());
  }
  ~SoftwareStore() {
    store.reset();  // the textures go before their renderer
    images.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Whether every frame of the sprites from `from` on, drawn in catalogue
  // order, holds these pixels.
  bool holds(const std::vector<Pixels>& frames, SpriteId from = SpriteId(1)) {
    std::size_t k = 0;
    bool same = true;
    for (int id = 1; id < kSpriteCount; ++id)
      for (int f = 0; f < sprite_info(SpriteId(id)).frames; ++f, ++k) {
        if (id < from) continue;
        const Image* img = store->frame(SpriteId(id), f);
        same = same && img && img->pixels.rgba == frames[k].rgba;
      }
    return same;
  }
};

// The frames with every colour turned round: a cache of them, written for
// the strips, shows whether the store drew from the cache or from the strips.
std::vector<Pixels> turned(std::vector<Pixels> frames) {
  for (Pixels& f : frames)
    for (std::size_t i = 0; i < f.rgba.size(); ++i)
      if (i % 4 != 3) f.rgba[i] = std::uint8_t(255 - f.rgba[i]);
  return frames;
}

class SpriteStoreCache : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    assets_ = new TestAssets(noisy_assets());
    strips_ = new std::vector<Pixels>(prepared(assets_->path(), 1));
  }
  static void TearDownTestSuite() {
    delete assets_;
    delete strips_;
  }
  void SetUp() override { folder_ = temp_dir("store_cache_files"); }
  void TearDown() override { fs::remove_all(folder_); }

  static TestAssets* assets_;
  static std::vector<Pixels>* strips_;  // every frame as the strips give it
  fs::path folder_;
};

TestAssets* SpriteStoreCache::assets_ = nullptr;
std::vector<Pixels>* SpriteStoreCache::strips_ = nullptr;

TEST_F(SpriteStoreCache, TheFirstStartWritesItAndTheNextDrawsFromIt) {
  {
    SoftwareStore first(assets_->path(), folder_);
    EXPECT_TRUE(first.holds(*strips_));
  }  // the cache is written behind the start, and whole once the store is gone
  const std::uint64_t key = key_of(assets_->path(), 1);
  EXPECT_TRUE(reads_whole(cache_file(folder_).string(), key, 1, strips_));

  std::string why;
  ASSERT_TRUE(write_sprite_cache(cache_file(folder_).string(), key, turned(*strips_), why)) << why;
  SoftwareStore next(assets_->path(), folder_);
  // Nothing is read until it is drawn: a sprite never drawn takes no memory.
  int held = 0;
  for (int id = 1; id < kSpriteCount; ++id) held += next.store->loaded(SpriteId(id));
  EXPECT_EQ(held, 0);
  ASSERT_NE(next.store->frame(spr_enemy1, 2), nullptr);
  for (int id = 1; id < kSpriteCount; ++id) held += next.store->loaded(SpriteId(id));
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(next.store->loaded(spr_enemy1));
  EXPECT_TRUE(next.holds(turned(*strips_))) << "the cache's frames, not the strips'";
}

TEST_F(SpriteStoreCache, ADamagedCacheIsNeverDrawnFromAndIsWrittenAnew) {
  const std::uint64_t key = key_of(assets_->path(), 1);
  const std::vector<Pixels> forged = turned(*strips_);
  // Some of the ways found as the start opens the file (each start here
  // reads and writes the whole catalogue): the sprites come from the strips
  // and the file is written anew behind the start.
  const std::vector<std::string> ways = {"cut half-way", "the key", "a byte more", "a folder in its place"};
  for (const Damage& d : damages()) {
    if (std::find(ways.begin(), ways.end(), d.what) == ways.end()) continue;
    fs::remove_all(folder_);
    std::string why;
    ASSERT_TRUE(write_sprite_cache(cache_file(folder_).string(), key, forged, why)) << why;
    d.apply(cache_file(folder_));
    {
      SoftwareStore store(assets_->path(), folder_);
      EXPECT_TRUE(store.holds(*strips_)) << d.what << ": drawn from the strips";
    }
    // Written whole again, unless what stands in its place is no file.
    if (fs::is_regular_file(cache_file(folder_)))
      EXPECT_TRUE(reads_whole(cache_file(folder_).string(), key, 1, strips_)) << d.what << ": written anew";
    else
      EXPECT_TRUE(fs::is_directory(cache_file(folder_))) << d.what << ": left alone";
  }

  // A frame damaged further on is found when its sprite is first drawn: the
  // sprites drawn before it came from the cache, that one and every later
  // one come from the strips, and the file goes, for the next start to
  // write anew.
  for (const SpriteId damaged : {spr_player, SpriteId(kSpriteCount - 1)}) {
    fs::remove_all(folder_);
    std::string why;
    ASSERT_TRUE(write_sprite_cache(cache_file(folder_).string(), key, forged, why)) << why;
    const std::int64_t at = sprite_cache_offset(damaged, sprite_info(damaged).frames - 1, 1) + 16 + 5;
    {
      std::fstream f(cache_file(folder_), std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(at);
      const char c = char(f.get());
      f.seekp(at);
      f.put(char(c ^ 0x40));
    }
    {
      SoftwareStore store(assets_->path(), folder_);
      // Drawn in catalogue order: those before the damaged one are the cache's.
      bool cached_before = true;
      std::size_t k = 0;
      for (int id = 1; id < damaged; ++id)
        for (int f = 0; f < sprite_info(SpriteId(id)).frames; ++f, ++k)
          cached_before = cached_before && store.store->frame(SpriteId(id), f)->pixels.rgba == forged[k].rgba;
      EXPECT_TRUE(cached_before) << sprite_info(damaged).name;
      EXPECT_TRUE(store.holds(*strips_, damaged)) << sprite_info(damaged).name << " and on: from the strips";
    }
    EXPECT_FALSE(fs::exists(cache_file(folder_))) << sprite_info(damaged).name;
    { SoftwareStore next(assets_->path(), folder_); }
    EXPECT_TRUE(reads_whole(cache_file(folder_).string(), key, 1, strips_)) << "written anew";
  }
}

TEST_F(SpriteStoreCache, TheKeyFollowsEveryByteOfTheStripsAndTheScale) {
  // The strips are changed here: a copy of the shared ones.
  const fs::path own = folder_ / "assets";
  fs::copy(assets_->dir, own, fs::copy_options::recursive);
  const std::uint64_t key = key_of(own.string(), kScale);
  EXPECT_EQ(key_of(assets_->path(), kScale), key) << "the same strips, the same key";
  EXPECT_NE(key_of(own.string(), 1024.0 / 1921), key) << "another scale";
  EXPECT_NE(key_of(own.string(), 1), key);

  const fs::path strip = own / "sprites" / "spr_glitter.png";
  std::string bytes = read_all(strip);
  const std::size_t at = bytes.size() / 2;
  bytes[at] = char(bytes[at] ^ 1);
  std::ofstream(strip, std::ios::binary) << bytes;
  EXPECT_NE(key_of(own.string(), kScale), key) << "one bit of one strip";
  bytes[at] = char(bytes[at] ^ 1);
  std::ofstream(strip, std::ios::binary) << bytes;
  EXPECT_EQ(key_of(own.string(), kScale), key);

  fs::rename(strip, folder_ / "away.png");
  std::uint64_t none = 0;
  EXPECT_FALSE(sprite_cache_key(own.string(), kScale, none)) << "a strip missing";
}

TEST_F(SpriteStoreCache, ACacheStaleForTheStripsIsWrittenAnew) {
  std::string why;
  ASSERT_TRUE(write_sprite_cache(cache_file(folder_).string(), key_of(assets_->path(), 1) ^ 1, turned(*strips_), why));
  {
    SoftwareStore store(assets_->path(), folder_);
    EXPECT_TRUE(store.holds(*strips_));
  }
  EXPECT_TRUE(reads_whole(cache_file(folder_).string(), key_of(assets_->path(), 1), 1, strips_));
}

TEST_F(SpriteStoreCache, WithoutAFolderToKeepItTheSpritesStillLoad) {
  std::ofstream(folder_ / "file") << "a file where the folder would be";
  {
    SoftwareStore store(assets_->path(), folder_ / "file");
    EXPECT_TRUE(store.holds(*strips_));
  }
  EXPECT_TRUE(fs::is_regular_file(folder_ / "file"));
}

// ---- where it is kept -----------------------------------------------------------

TEST(CacheDir, TheUsersCacheFolderOrNone) {
  struct Env {
    const char *xdg, *home;
    const char* expected;
  };
  const Env cases[] = {
      {"/var/tmp/caches", "/home/someone", "/var/tmp/caches/chromalane"},
      {nullptr, "/home/someone", "/home/someone/.cache/chromalane"},
      {"relative/caches", "/home/someone", "/home/someone/.cache/chromalane"},  // relative: ignored
      {"", "/home/someone", "/home/someone/.cache/chromalane"},
      {nullptr, nullptr, ""},
  };
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const std::string kept_xdg = xdg ? xdg : "", kept_home = home ? home : "";
  auto set = [](const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  };
  for (const Env& c : cases) {
    set("XDG_CACHE_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(cache_dir(), c.expected) << (c.xdg ? c.xdg : "(none)") << " " << (c.home ? c.home : "(none)");
  }
  set("XDG_CACHE_HOME", xdg ? kept_xdg.c_str() : nullptr);
  set("HOME", home ? kept_home.c_str() : nullptr);
}

}  // namespace
}  // namespace cl::test
