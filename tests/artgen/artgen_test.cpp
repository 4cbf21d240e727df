// The drawn sprites as the build ships them: one PNG strip per catalogue
// entry with the catalogue's layout, art in every frame, greys where the
// game tints, twelve distinct block skins, a seamless streaming side strip,
// and an art tool that fails loudly when it cannot do its job.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assets/catalogue.hpp"

#include "support/png.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kSprites = fs::path(CL_ASSET_DIR) / "sprites";

constexpr cl::SpriteId kCatalogue[] = {
#define CL_X(name, ...) cl::name,
    CL_SPRITES(CL_X)
#undef CL_X
};

constexpr cl::SpriteId kBlocks[] = {cl::spr_enemy1, cl::spr_enemy2,  cl::spr_enemy3,  cl::spr_enemy4,
                                    cl::spr_enemy5, cl::spr_enemy6,  cl::spr_enemy7,  cl::spr_enemy8,
                                    cl::spr_enemy9, cl::spr_enemy10, cl::spr_enemy11, cl::spr_enemy12};

// Drawn in their own colours; everything else is tinted by the game.
bool own_colours(cl::SpriteId id) {
  return id == cl::spr_explosion || id == cl::spr_synthwave_sun || id == cl::spr_intro || id == cl::spr_intro_logo ||
         (id >= cl::spr_backgrounds_1 && id <= cl::spr_backgrounds_7);
}

std::string name_of(cl::SpriteId id) { return cl::sprite_info(id).name; }

fs::path png_of(cl::SpriteId id) { return kSprites / (name_of(id) + ".png"); }

// A decoded strip, straight-alpha RGBA.
struct Strip {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
  const std::uint8_t* at(int x, int y) const {
    return &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
};

const Strip& strip(cl::SpriteId id) {
  static std::map<cl::SpriteId, Strip> cache;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  Strip s;
  cl::test::Png png = cl::test::read_png(png_of(id).string());
  s.width = png.width;
  s.height = png.height;
  s.px = std::move(png.rgba);
  return cache.emplace(id, std::move(s)).first->second;
}

// Premultiplied luminance of a pixel, 0..255: what the pixel adds on screen.
double light(const std::uint8_t* p) {
  return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) * p[3] / 255.0;
}

// ---- the strips on disk ------------------------------------------------------

TEST(SpriteFiles, EverySpriteHasAnRgbaStripOfItsCatalogueLayout) {
  for (cl::SpriteId id : kCatalogue) {
    const cl::SpriteInfo& info = cl::sprite_info(id);
    SCOPED_TRACE(info.name);
    ASSERT_TRUE(fs::is_regular_file(png_of(id))) << png_of(id);
    int w = 0, h = 0, comp = 0;
    ASSERT_TRUE(cl::test::png_info(png_of(id).string(), w, h, comp)) << "not a PNG";
    EXPECT_EQ(w, info.width * info.frames);
    EXPECT_EQ(h, info.height);
    EXPECT_EQ(comp, 4);
  }
}

TEST(SpriteFiles, EveryFrameHasVisibleArt) {
  for (cl::SpriteId id : kCatalogue) {
    const cl::SpriteInfo& info = cl::sprite_info(id);
    const Strip& s = strip(id);
    ASSERT_EQ(s.width, info.width * info.frames) << info.name;
    for (int f = 0; f < info.frames; ++f) {
      int visible = 0;
      for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) visible += s.at(f * info.width + x, y)[3] >= 32;
      // At least a small mark: a few percent of even the smallest frame.
      EXPECT_GE(visible, info.width * info.height / 50) << info.name << " frame " << f;
    }
  }
}

TEST(SpriteFiles, TintedSpritesAreGreyAndTheFlareIsColoured) {
  for (cl::SpriteId id : kCatalogue) {
    const Strip& s = strip(id);
    ASSERT_FALSE(s.px.empty()) << name_of(id);
    int coloured = 0;
    for (size_t i = 0; i < s.px.size(); i += 4) {
      const std::uint8_t* p = &s.px[i];
      if (p[3] == 0) continue;
      const int spread = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
      coloured += spread > 3;
    }
    if (own_colours(id))
      EXPECT_GT(coloured, 100) << name_of(id) << " should keep its own colours";
    else
      EXPECT_EQ(coloured, 0) << name_of(id) << " is tinted by the game and must be drawn in greys";
  }
}

// Sprites that animate by themselves change from frame to frame.
TEST(SpriteFiles, AnimatedSpritesChangeEveryFrame) {
  for (cl::SpriteId id : kCatalogue) {
    const cl::SpriteInfo& info = cl::sprite_info(id);
    if (info.frames < 2 || info.frames_per_step <= 0) continue;
    const Strip& s = strip(id);
    ASSERT_EQ(s.width, info.width * info.frames) << info.name;
    for (int f = 0; f < info.frames; ++f) {
      const int g = (f + 1) % info.frames;
      double diff = 0;
      for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x)
          diff += std::abs(light(s.at(f * info.width + x, y)) - light(s.at(g * info.width + x, y)));
      EXPECT_GT(diff, 50.0) << info.name << " frames " << f << " and " << g << " are the same";
    }
  }
}

// ---- blocks --------------------------------------------------------------------

// Mean absolute difference of light between frame 0 of two skins.
double skin_difference(cl::SpriteId a, cl::SpriteId b) {
  const Strip &sa = strip(a), &sb = strip(b);
  const int w = cl::sprite_info(a).width, h = cl::sprite_info(a).height;
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sum += std::abs(light(sa.at(x, y)) - light(sb.at(x, y)));
  return sum / (w * h);
}

TEST(BlockArt, TheTwelveSkinsArePairwiseClearlyDifferent) {
  for (size_t i = 0; i < std::size(kBlocks); ++i)
    for (size_t j = i + 1; j < std::size(kBlocks); ++j) {
      ASSERT_FALSE(strip(kBlocks[i]).px.empty());
      ASSERT_FALSE(strip(kBlocks[j]).px.empty());
      EXPECT_GT(skin_difference(kBlocks[i], kBlocks[j]), 12.0)
          << name_of(kBlocks[i]) << " and " << name_of(kBlocks[j]) << " look alike";
    }
}

// The body stays inside the collision box 16..176 and only a soft glow
// reaches past it, fading out before the frame's edge.
TEST(BlockArt, BodyStaysInsideTheMaskWithASoftEdge) {
  const cl::SpriteInfo& mask = cl::sprite_info(cl::spr_bodymask);
  for (cl::SpriteId id : kBlocks) {
    const cl::SpriteInfo& info = cl::sprite_info(id);
    const Strip& s = strip(id);
    ASSERT_EQ(s.width, info.width * info.frames);
    for (int f = 0; f < info.frames; ++f) {
      int outside_max = 0, edge_max = 0;
      for (int y = 0; y < info.height; ++y)
        for (int x = 0; x < info.width; ++x) {
          const int a = s.at(f * info.width + x, y)[3];
          const bool inside = x >= mask.mask_left && x < mask.mask_right && y >= mask.mask_top && y < mask.mask_bottom;
          if (!inside) outside_max = std::max(outside_max, a);
          if (x == 0 || y == 0 || x == info.width - 1 || y == info.height - 1) edge_max = std::max(edge_max, a);
        }
      EXPECT_LE(outside_max, 110) << info.name << " frame " << f << ": solid art outside the collision box";
      EXPECT_LE(edge_max, 24) << info.name << " frame " << f << ": glow cut off at the frame's edge";
    }
  }
}

// ---- side strip ------------------------------------------------------------------

// Frame k+1 is frame k moved down by one step, cyclically; frame 15 leads
// back into frame 0, so the strip streams without a seam.
// The hit areas of the drawn controls follow their art: everything that shows
// (a quarter of opacity or more) can be pressed, and the area reaches no more
// than a few image pixels beyond the faintest glow (a tenth of opacity).
TEST(ControlArt, MasksFitWhatIsDrawn) {
  constexpr int kSlack = 4;
  for (cl::SpriteId id : {cl::spr_button_circle, cl::spr_button_pause, cl::spr_button_music,
                          cl::spr_button_sound, cl::spr_button_vibration, cl::spr_button_colourblind,
                          cl::spr_button_rate, cl::spr_button_quit}) {
    const cl::SpriteInfo& m = cl::sprite_info(id);
    SCOPED_TRACE(m.name);
    EXPECT_TRUE(m.round_mask) << "a round control";
    const Strip& s = strip(id);
    ASSERT_EQ(s.width, m.width * m.frames);
    const double cx = (m.mask_left + m.mask_right) / 2.0, cy = (m.mask_top + m.mask_bottom) / 2.0;
    const double rx = (m.mask_right - m.mask_left) / 2.0, ry = (m.mask_bottom - m.mask_top) / 2.0;
    double glow_reach = 0;  // how far the faintest glow reaches, in units of the mask's radii
    int left = m.width, top = m.height, right = 0, bottom = 0;
    for (int f = 0; f < m.frames; ++f)
      for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
          const int a = s.at(f * m.width + x, y)[3];
          if (a < 26) continue;
          const double ex = (x + 0.5 - cx) / rx, ey = (y + 0.5 - cy) / ry;
          const double r = std::sqrt(ex * ex + ey * ey);
          glow_reach = std::max(glow_reach, r);
          left = std::min(left, x);
          right = std::max(right, x + 1);
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
          if (a >= 64) {
            EXPECT_LT(r, 1.0) << "shows outside its area at " << x << ", " << y << " of frame " << f;
          }
        }
    EXPECT_GE(left - m.mask_left, -kSlack);
    EXPECT_LE(left - m.mask_left, kSlack);
    EXPECT_GE(m.mask_right - right, -kSlack);
    EXPECT_LE(m.mask_right - right, kSlack);
    EXPECT_GE(top - m.mask_top, -kSlack);
    EXPECT_LE(top - m.mask_top, kSlack);
    EXPECT_GE(m.mask_bottom - bottom, -kSlack);
    EXPECT_LE(m.mask_bottom - bottom, kSlack);
    EXPECT_GT(glow_reach * rx, rx - kSlack) << "the circle reaches past the art";
  }
}

TEST(SideStripArt, StreamsDownAndLoopsSeamlessly) {
  const cl::SpriteInfo& info = cl::sprite_info(cl::spr_grid);
  const Strip& s = strip(cl::spr_grid);
  ASSERT_EQ(s.width, info.width * info.frames);
  const int w = info.width, h = info.height;
  auto shifted_diff = [&](int from, int to, int shift) {
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = s.at(to * w + x, y);
        const std::uint8_t* q = s.at(from * w + x, ((y - shift) % h + h) % h);
        // Compared premultiplied: what the pixel puts on screen.
        for (int c = 0; c < 4; ++c) {
          const int pc = c == 3 ? p[3] : p[c] * p[3] / 255, qc = c == 3 ? q[3] : q[c] * q[3] / 255;
          worst = std::max(worst, std::abs(pc - qc));
        }
      }
    return worst;
  };
  // Find the step between frames 0 and 1.
  int step = 0, best = 256;
  for (int shift = 1; shift < h; ++shift) {
    const int d = shifted_diff(0, 1, shift);
    if (d < best) best = d, step = shift;
  }
  ASSERT_LE(best, 2) << "frame 1 is not frame 0 moved";
  EXPECT_LT(step, h / 2) << "the pattern should move down, by a small step";
  for (int f = 0; f < info.frames; ++f)
    EXPECT_LE(shifted_diff(f, (f + 1) % info.frames, step), 2) << "frame " << f << " to the next";
}

TEST(SideStripArt, InnerEdgeIsTheBrightOne) {
  const cl::SpriteInfo& info = cl::sprite_info(cl::spr_grid);
  const Strip& s = strip(cl::spr_grid);
  ASSERT_EQ(s.width, info.width * info.frames);
  double outer = 0, inner = 0;
  for (int y = 0; y < info.height; ++y)
    for (int x = 0; x < info.width / 4; ++x) {
      outer += light(s.at(x, y));
      inner += light(s.at(info.width - 1 - x, y));
    }
  EXPECT_GT(inner, 2.0 * outer);
}

// ---- the tool ------------------------------------------------------------------

struct ToolRun {
  int status = -1;
  std::string err;
};

const fs::path kArtgen = fs::path(CL_ASSET_DIR).parent_path() / "artgen";

// Runs the art tool directly (no shell), capturing its error output.
ToolRun run_artgen(const std::vector<std::string>& args) {
  ToolRun r;
  const fs::path err_file = fs::temp_directory_path() / ("artgen_err_" + std::to_string(getpid()));
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    std::string exe = kArtgen.string();
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen(err_file.c_str(), "w", stderr) || !freopen("/dev/null", "w", stdout)) _exit(127);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err_file);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(err_file);
  return r;
}

class ArtTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_regular_file(kArtgen)) << "art tool not found at " << kArtgen;
    dir_ = fs::temp_directory_path() / ("artgen_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ArtTool, FailsWithAClearMessageWhenItCannotWrite) {
  const fs::path blocker = dir_ / "a_file";
  std::ofstream(blocker) << "in the way";
  // The output folder is a file, or lies under one.
  for (const fs::path& out : {blocker, blocker / "sprites"}) {
    const ToolRun r = run_artgen({out.string()});
    EXPECT_EQ(r.status, 1) << out;
    EXPECT_NE(r.err.find("artgen:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(out.string()), std::string::npos) << "the message names the folder: " << r.err;
  }
}

TEST_F(ArtTool, RejectsUnknownArguments) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--bogus"}, {"--sheet", "only_one"}, {"a", "b"}}) {
    const ToolRun r = run_artgen(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
  }
}

TEST_F(ArtTool, ReviewModesLayOutTheShippedSprites) {
  struct Case {
    const char* mode;
    int width, height;  // 0: any
  };
  for (const Case& c : {Case{"--sheet", 1600, 0}, Case{"--preview", 540, 960}}) {
    const fs::path out = dir_ / (std::string(c.mode + 2) + ".png");
    const ToolRun r = run_artgen({c.mode, out.string(), kSprites.string()});
    ASSERT_EQ(r.status, 0) << c.mode << ": " << r.err;
    int w = 0, h = 0, comp = 0;
    ASSERT_TRUE(cl::test::png_info(out.string(), w, h, comp)) << c.mode;
    EXPECT_EQ(w, c.width);
    if (c.height > 0) {
      EXPECT_EQ(h, c.height);
    }
  }
}

TEST_F(ArtTool, ReviewFailsOnAMissingSprite) {
  const ToolRun r = run_artgen({"--sheet", (dir_ / "sheet.png").string(), (dir_ / "empty").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The web app's icons: the plain ones a rounded tile on transparent
// corners; the maskable ones opaque to every edge, with everything brighter
// than the tile inside the circle a phone's mask keeps (40 % of the size
// around the middle).
TEST_F(ArtTool, WebIconsFitTheirShapes) {
  const ToolRun r = run_artgen({"--web-icons", dir_.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    const char* file;
    int size;
    bool maskable;
  };
  for (const Case& c : {Case{"icon-192.png", 192, false}, Case{"icon-512.png", 512, false},
                        Case{"icon-maskable-192.png", 192, true}, Case{"icon-maskable-512.png", 512, true},
                        Case{"apple-touch-icon.png", 180, true}}) {
    SCOPED_TRACE(c.file);
    const cl::test::Png png = cl::test::read_png((dir_ / c.file).string());
    ASSERT_EQ(png.width, c.size);
    ASSERT_EQ(png.height, c.size);
    const auto at = [&](int x, int y) { return &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4]; };
    if (!c.maskable) {
      EXPECT_EQ(at(0, 0)[3], 0);
      EXPECT_EQ(at(c.size - 1, c.size - 1)[3], 0);
      EXPECT_EQ(at(c.size / 2, c.size / 2)[3], 255);
      continue;
    }
    int transparent = 0, bright_outside = 0, bright_inside = 0;
    const double mid = (c.size - 1) / 2.0, keep = 0.4 * c.size;
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) {
        const std::uint8_t* p = at(x, y);
        if (p[3] != 255) ++transparent;
        const bool bright = light(p) > 45;
        if (std::hypot(x - mid, y - mid) > keep) bright_outside += bright;
        else bright_inside += bright;
      }
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(bright_outside, 0) << "the mask would cut the lane";
    EXPECT_GT(bright_inside, c.size * c.size / 10) << "the lane and its blocks are missing";
  }
}

}  // namespace
