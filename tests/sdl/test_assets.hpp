#pragma once
// A temporary assets folder with sprites of known pixels, written through the
// renderer's own PNG writer, and the game's fonts; plus pixel helpers.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "platform/sdl/renderer.hpp"

namespace cl::test {

namespace fs = std::filesystem;

struct Rgba {
  int r, g, b, a;
};

inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};

inline std::string read_all(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline fs::path temp_dir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("cl_sdl_" + std::to_string(getpid()) + "_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Writes a strip of `frames` frames of w x h side by side; paint(frame, x, y)
// gives each pixel.
inline void write_strip(const fs::path& file, int w, int h, int frames,
                        const std::function<Rgba(int, int, int)>& paint) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * frames, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int f = 0; f < frames; ++f)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba c = paint(f, x, y);
        auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + (f * w + x) * 4;
        p[0] = std::uint8_t(c.r);
        p[1] = std::uint8_t(c.g);
        p[2] = std::uint8_t(c.b);
        p[3] = std::uint8_t(c.a);
      }
  ASSERT_TRUE(write_png(s, file.string())) << file;
  SDL_FreeSurface(s);
}

inline fs::path font_source(const std::string& file) {
  const fs::path built = fs::path(CL_ASSET_DIR) / "fonts" / file;
  if (fs::exists(built)) return built;
  for (const char* dir : {"/usr/share/fonts/opentype/league-spartan", "/usr/share/fonts/opentype/bebas-neue"}) {
    const fs::path p = fs::path(dir) / file;
    if (fs::exists(p)) return p;
  }
  return {};
}

// Every sprite opaque white, except:
//   spr_enemy1  frames red, green, blue
//   spr_glow    left half red, right half blue
//   spr_bullet  top half red, bottom half blue
// written into `dir` with the game's fonts.
inline void write_test_assets(const fs::path& dir) {
  fs::create_directories(dir / "sprites");
  fs::create_directories(dir / "fonts");
  for (int id = 1; id < kSpriteCount; ++id) {
    const SpriteInfo& s = sprite_info(SpriteId(id));
    std::function<Rgba(int, int, int)> paint = [](int, int, int) { return kWhite; };
    if (SpriteId(id) == spr_enemy1)
      paint = [](int f, int, int) { return f == 0 ? kRed : f == 1 ? kGreen : kBlue; };
    else if (SpriteId(id) == spr_glow)
      paint = [w = s.width](int, int x, int) { return x < w / 2 ? kRed : kBlue; };
    else if (SpriteId(id) == spr_bullet)
      paint = [h = s.height](int, int, int y) { return y < h / 2 ? kRed : kBlue; };
    write_strip(dir / "sprites" / (std::string(s.name) + ".png"), s.width, s.height, s.frames, paint);
  }
  for (int id = 0; id < kFontCount; ++id) {
    const std::string file = font_info(FontId(id)).file;
    const fs::path src = font_source(file);
    if (src.empty()) ADD_FAILURE() << "no font file " << file << " to copy";
    else fs::copy_file(src, dir / "fonts" / file, fs::copy_options::overwrite_existing);
  }
}

// What the test assets are made from: the catalogue's sprites and fonts,
// the fonts' files, this header (the paint above) and the files of the
// `more` that changes them, as one number.
inline std::uint64_t test_assets_key(const std::vector<std::string>& more_sources) {
  std::ostringstream what;
  for (int id = 1; id < kSpriteCount; ++id) {
    const SpriteInfo& s = sprite_info(SpriteId(id));
    what << s.name << ' ' << s.width << ' ' << s.height << ' ' << s.frames << '\n';
  }
  for (int id = 0; id < kFontCount; ++id) {
    const fs::path src = font_source(font_info(FontId(id)).file);
    std::error_code ec;
    what << src.string() << ' ' << (src.empty() ? 0 : fs::file_size(src, ec)) << '\n';
  }
  what << read_all(fs::path(CL_SOURCE_DIR) / "tests" / "sdl" / "test_assets.hpp");
  for (const std::string& f : more_sources) what << f << '\n' << read_all(fs::path(CL_SOURCE_DIR) / f);
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const unsigned char c : what.str()) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct TestAssets {
  fs::path dir;

  // A folder of this test's own, which it may change; gone with it.
  explicit TestAssets(const std::string& name) : dir(temp_dir(name)) { write_test_assets(dir); }
  ~TestAssets() {
    if (!owned_) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  TestAssets(const TestAssets&) = delete;
  TestAssets& operator=(const TestAssets&) = delete;

  // The folder every test of this build that only reads the assets shares:
  // each of them runs in a process of its own, and writing the strips is
  // most of what such a test costs (under the sanitizers seconds). The
  // first to need them writes them into a folder of its own and renames it
  // into place; one that finds it there already drops its own. The name
  // follows what the assets are made from, so a change makes a new one.
  // `more` changes the folder once written (some strips painted otherwise);
  // `more_sources`, the files it is written in (from the source folder).
  static TestAssets shared(const std::function<void(const fs::path&)>& more = {},
                           const std::vector<std::string>& more_sources = {}) {
    const fs::path root = fs::path(CL_ASSET_DIR).parent_path() / "test-assets";
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(test_assets_key(more_sources)));
    const fs::path dir = root / key;
    if (!fs::exists(dir / "complete")) {
      const fs::path mine = root / ("writing-" + std::to_string(getpid()));
      fs::remove_all(mine);
      write_test_assets(mine);
      if (more) more(mine);
      // A folder that failed to be written is this test's alone (and its
      // failure already said).
      if (::testing::Test::HasFailure()) return TestAssets(Own{}, mine);
      std::ofstream(mine / "complete") << "";
      std::error_code ec;
      fs::rename(mine, dir, ec);  // fails where another got there first
      if (ec) fs::remove_all(mine, ec);
    }
    return TestAssets(Shared{}, dir);
  }
  TestAssets(TestAssets&& o) noexcept : dir(std::move(o.dir)), owned_(o.owned_) { o.owned_ = false; }

  std::string path() const { return dir.string(); }

 private:
  struct Shared {};
  struct Own {};
  TestAssets(Shared, fs::path shared_dir) : dir(std::move(shared_dir)), owned_(false) {}
  TestAssets(Own, fs::path own_dir) : dir(std::move(own_dir)), owned_(true) {}
  bool owned_ = true;
};

inline Rgba pixel(SDL_Surface* s, int x, int y) {
  EXPECT_EQ(s->format->BytesPerPixel, 4);
  Uint32 v = 0;
  std::memcpy(&v, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

inline bool near(const Rgba& a, const Rgba& b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::ostream& operator<<(std::ostream& o, const Rgba& c) {
  return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

}  // namespace cl::test
