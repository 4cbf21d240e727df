// The renderer's pixel work on plain memory: halving, edge bleeding,
// resizing, mirroring, the circles' disc. No SDL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/sdl/pixels.hpp"

namespace cl {
namespace {

using Px = std::array<int, 4>;

constexpr Px kRed{255, 0, 0, 255};
constexpr Px kBlue{0, 0, 255, 255};
constexpr Px kClear{0, 0, 0, 0};
constexpr Px kClearGreen{0, 255, 0, 0};

Pixels image(int w, int h, std::initializer_list<Px> px) {
  Pixels out{w, h, {}};
  for (const Px& p : px)
    for (int v : p) out.rgba.push_back(std::uint8_t(v));
  EXPECT_EQ(out.rgba.size(), std::size_t(w) * h * 4) << "fixture of the wrong size";
  return out;
}

Px at(const Pixels& p, int x, int y) {
  const std::uint8_t* q = &p.rgba[(std::size_t(y) * p.w + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

bool near(const Px& a, const Px& b, int tolerance = 1) {
  for (int k = 0; k < 4; ++k)
    if (std::abs(a[std::size_t(k)] - b[std::size_t(k)]) > tolerance) return false;
  return true;
}

Pixels uniform(int w, int h, Px colour) {
  Pixels p{w, h, {}};
  for (int i = 0; i < w * h; ++i)
    for (int v : colour) p.rgba.push_back(std::uint8_t(v));
  return p;
}

TEST(Alpha8, ClampsAndRounds) {
  EXPECT_EQ(alpha8(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(alpha8(-0.5), 0);
  EXPECT_EQ(alpha8(0.5), 128);
  EXPECT_EQ(alpha8(1), 255);
  EXPECT_EQ(alpha8(7), 255);
}

TEST(Halve, SizesRoundUpAndNeverVanish) {
  const struct {
    int w, h, hw, hh;
  } cases[] = {{4, 2, 2, 1}, {5, 3, 3, 2}, {1, 1, 1, 1}, {1, 4, 1, 2}, {3, 1, 2, 1}};
  for (const auto& c : cases) {
    const Pixels half = halve(uniform(c.w, c.h, kBlue));
    EXPECT_EQ(half.w, c.hw) << c.w << "x" << c.h;
    EXPECT_EQ(half.h, c.hh) << c.w << "x" << c.h;
    ASSERT_EQ(half.rgba.size(), std::size_t(c.hw) * c.hh * 4);
    for (int y = 0; y < half.h; ++y)
      for (int x = 0; x < half.w; ++x) EXPECT_EQ(at(half, x, y), kBlue) << c.w << "x" << c.h << " at " << x << "," << y;
  }
}

TEST(Halve, AveragesColoursByOpacity) {
  // One opaque red pixel among transparent green ones: the colour stays red
  // (not a muddy mix), the opacity is the block's average.
  EXPECT_EQ(at(halve(image(2, 2, {kRed, kClearGreen, kClearGreen, kClearGreen})), 0, 0), (Px{255, 0, 0, 64}));
  // Half-transparent pixels count for half.
  EXPECT_EQ(at(halve(image(2, 1, {{200, 0, 0, 255}, {0, 0, 200, 85}})), 0, 0), (Px{150, 0, 50, 170}));
  // A wholly transparent block keeps the plain average of its (bled) colours.
  EXPECT_EQ(at(halve(image(2, 2, {{100, 0, 0, 0}, {200, 0, 0, 0}, kClear, kClear})), 0, 0), (Px{75, 0, 0, 0}));
}

TEST(Halve, OddEdgeRepeatsTheLastColumn) {
  const Pixels half = halve(image(3, 1, {kBlue, kBlue, kRed}));
  ASSERT_EQ(half.w, 2);
  EXPECT_EQ(at(half, 0, 0), kBlue);
  EXPECT_EQ(at(half, 1, 0), kRed);
}

TEST(BleedEdges, TransparentPixelsTakeTheirVisibleNeighboursColour) {
  Pixels p = image(3, 3, {kClear, kClear, kClear, kClear, {10, 20, 30, 255}, kClear, kClear, kClear, kClear});
  bleed_edges(p);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(at(p, x, y), (Px{10, 20, 30, x == 1 && y == 1 ? 255 : 0})) << x << "," << y;

  // Two visible neighbours average; a pixel with none keeps its colour, and
  // colour bled in this pass does not spread further.
  Pixels row = image(5, 1, {kRed, kClear, kBlue, kClear, kClear});
  bleed_edges(row);
  EXPECT_EQ(at(row, 0, 0), kRed);
  EXPECT_EQ(at(row, 1, 0), (Px{127, 0, 127, 0}));
  EXPECT_EQ(at(row, 3, 0), (Px{0, 0, 255, 0}));
  EXPECT_EQ(at(row, 4, 0), kClear);

  Pixels one = image(1, 1, {{5, 6, 7, 0}});
  bleed_edges(one);
  EXPECT_EQ(at(one, 0, 0), (Px{5, 6, 7, 0}));
}

TEST(Resize, SameSizeChangesNothing) {
  const Pixels p = image(3, 2, {kRed, kBlue, {10, 200, 30, 255}, {90, 90, 90, 255}, kBlue, kRed});
  const Pixels same = resize(p, 3, 2);
  EXPECT_EQ(same.rgba, p.rgba);
}

TEST(Resize, ShrinkingAveragesTheAreaCovered) {
  const Pixels halfway = resize(image(4, 1, {kRed, kRed, kBlue, kBlue}), 2, 1);
  EXPECT_TRUE(near(at(halfway, 0, 0), kRed, 0)) << at(halfway, 0, 0)[0];
  EXPECT_TRUE(near(at(halfway, 1, 0), kBlue, 0));
  // Three into two: each output pixel covers one and a half input pixels.
  const Pixels thirds = resize(image(3, 1, {{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}}), 2, 1);
  EXPECT_TRUE(near(at(thirds, 0, 0), (Px{30, 30, 30, 255})));
  EXPECT_TRUE(near(at(thirds, 1, 0), (Px{150, 150, 150, 255})));
  // Down to one pixel, and a column shrunk across the other axis.
  EXPECT_TRUE(near(at(resize(uniform(5, 7, kBlue), 1, 1), 0, 0), kBlue));
  const Pixels column = resize(image(1, 4, {kRed, kRed, kRed, kRed}), 1, 3);
  for (int y = 0; y < 3; ++y) EXPECT_TRUE(near(at(column, 0, y), kRed)) << y;
}

TEST(Resize, TransparentPixelsAddNoColour) {
  const Pixels down = resize(image(2, 1, {kRed, kClearGreen}), 1, 1);
  EXPECT_EQ(at(down, 0, 0), (Px{255, 0, 0, 128}));
  const Pixels up = resize(image(2, 1, {kRed, kClearGreen}), 4, 1);
  EXPECT_EQ(at(up, 0, 0), kRed);
  EXPECT_EQ(at(up, 1, 0), (Px{255, 0, 0, 191}));
  EXPECT_EQ(at(up, 2, 0), (Px{255, 0, 0, 64}));
  EXPECT_EQ(at(up, 3, 0), kClear);
}

TEST(Resize, GrowingInterpolatesAndHoldsTheEdges) {
  const Pixels up = resize(image(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}), 4, 1);
  ASSERT_EQ(up.w, 4);
  ASSERT_EQ(up.h, 1);
  EXPECT_EQ(at(up, 0, 0), (Px{0, 0, 0, 255}));
  EXPECT_TRUE(near(at(up, 1, 0), (Px{64, 64, 64, 255})));
  EXPECT_TRUE(near(at(up, 2, 0), (Px{191, 191, 191, 255})));
  EXPECT_EQ(at(up, 3, 0), (Px{255, 255, 255, 255}));
  // One pixel grows into a block of its colour.
  const Pixels block = resize(image(1, 1, {{40, 80, 120, 200}}), 3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(near(at(block, x, y), (Px{40, 80, 120, 200}))) << x << "," << y;
}

TEST(Resize, AScratchUsedBeforeChangesNothing) {
  // A noisy picture with clear holes, resized alone and with a scratch that
  // larger and smaller resizes (shrinking and growing) have used before.
  auto noisy = [](int w, int h, unsigned seed) {
    Pixels p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint8_t& b : p.rgba) b = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    for (std::size_t i = 3; i < p.rgba.size(); i += 28) p.rgba[i] = 0;
    return p;
  };
  const Pixels big = noisy(61, 47, 1), small = noisy(13, 9, 2), picture = noisy(37, 23, 3);
  ResizeScratch scratch;
  resize(big, 29, 40, &scratch);
  resize(small, 40, 30, &scratch);
  for (const auto& [w, h] : {std::pair{19, 12}, std::pair{50, 7}, std::pair{37, 23}}) {
    EXPECT_EQ(resize(picture, w, h, &scratch).rgba, resize(picture, w, h).rgba) << w << "x" << h;
    resize(big, 61, 3, &scratch);
  }
}

TEST(Mirror, FlipsEitherAxisAroundAnOddMiddle) {
  const Px a{1, 0, 0, 255}, b{2, 0, 0, 255}, c{3, 0, 0, 255}, d{4, 0, 0, 255}, e{5, 0, 0, 255}, f{6, 0, 0, 255};
  const Pixels p = image(3, 2, {a, b, c, d, e, f});
  Pixels across = p;
  mirror(across, true, false);
  EXPECT_EQ(across.rgba, image(3, 2, {c, b, a, f, e, d}).rgba);
  Pixels down = image(2, 3, {a, b, c, d, e, f});
  mirror(down, false, true);
  EXPECT_EQ(down.rgba, image(2, 3, {e, f, c, d, a, b}).rgba);
  Pixels both = p;
  mirror(both, true, true);
  EXPECT_EQ(both.rgba, image(3, 2, {f, e, d, c, b, a}).rgba);
}

TEST(Disc, WhiteWithASoftEdgeOnePixelInside) {
  const Pixels d = disc(16);
  ASSERT_EQ(d.w, 16);
  ASSERT_EQ(d.h, 16);
  EXPECT_EQ(at(d, 8, 8), (Px{255, 255, 255, 255}));
  EXPECT_EQ(at(d, 0, 8)[3], 0);   // the border column stays clear
  EXPECT_EQ(at(d, 0, 0)[3], 0);   // so do the corners
  const int edge = at(d, 1, 8)[3];  // the rim: part covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(d, x, y)[3], at(d, 15 - x, y)[3]) << x << "," << y;
}

// A texture kept small (a display at 0.5625 of the room) grows only along
// the axes a drawing stretches past what it holds.
TEST(SharperAxes, OnlyTheAxesDrawnPastTheTextureGrow) {
  struct Case {
    double res_x, res_y, xs, ys, scale;
    bool x, y;
  };
  const Case cases[] = {
      {0.5625, 0.5625, 1, 1, 0.5625, false, false},     // drawn at its own size on the largest display
      {0.5625, 0.5625, 1.01, 1.01, 0.5625, false, false},  // a hair over
      {0.5625, 0.5625, 0.5, 3.75, 0.5625, false, true},  // the lane's grid: squeezed across, stretched down
      {0.5625, 0.5625, -2, 2, 0.5, true, true},          // mirrored and doubled
      {0.5625, 0.5625, 1.5, 0.5, 0.5625, true, false},
      {1, 0.5625, 4, 1, 0.5625, false, false},           // full across already
      {1, 1, 10, 10, 1, false, false},                   // full: nothing more to hold
  };
  for (const Case& c : cases) {
    const SharperAxes a = sharper_axes(c.res_x, c.res_y, c.xs, c.ys, c.scale);
    EXPECT_EQ(a.x, c.x) << c.res_x << " " << c.xs << " at " << c.scale;
    EXPECT_EQ(a.y, c.y) << c.res_y << " " << c.ys << " at " << c.scale;
  }
}


TEST(SharperRes, TheWantedAxesGoToFullSizeTheOtherOnlyShrinksTheFirstTime) {
  constexpr double kDisplay = 0.5625;
  struct Case {
    const char* name;
    TextureRes held;
    bool first;
    double xs, ys;
    SharperAxes more;
    TextureRes want;
  };
  const Case cases[] = {
      {"the frame strips: full height, width as shown", {kDisplay, kDisplay}, true, -0.5, 3.75, {false, true},
       {0.5 * kDisplay, 1}},
      {"then drawn wider: full both ways", {0.5 * kDisplay, 1}, false, 1, 3.75, {true, false}, {1, 1}},
      {"later the other axis gives nothing up", {kDisplay, kDisplay}, false, 4, 0.1, {true, false}, {1, kDisplay}},
      {"both axes wanted", {kDisplay, kDisplay}, true, 2, 2, {true, true}, {1, 1}},
      {"the other axis drawn larger than held keeps what it holds", {kDisplay, kDisplay}, true, 1.5, 4,
       {false, true}, {kDisplay, 1}},
      {"never below a 64th", {kDisplay, kDisplay}, true, 0, 4, {false, true}, {1.0 / 64, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextureRes r = sharper_res(c.held, c.first, kDisplay, c.xs, c.ys, c.more);
    EXPECT_DOUBLE_EQ(r.x, c.want.x);
    EXPECT_DOUBLE_EQ(r.y, c.want.y);
  }
}
TEST(Grown, AnOutlineIsTheShapeGrownByItsRadiusInWhite) {
  // A 3 x 3 opaque red square in a 5 x 5 image, grown by 2.5: each pixel
  // takes the opacity of the square's nearest pixel d away, in full up to
  // d = 2, not at all from d = 3, in between on the disc's soft edge.
  Pixels src = uniform(5, 5, kClear);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x)
      for (int k : {0, 3}) src.rgba[(std::size_t(y) * 5 + x) * 4 + std::size_t(k)] = 255;
  int pad = -1;
  const Pixels out = grown(src, 2.5, pad);
  ASSERT_EQ(pad, 3);
  ASSERT_EQ(out.w, 11);
  ASSERT_EQ(out.h, 11);
  struct Case {
    int x, y, alpha;  // the square now covers 4..6 on both axes
  };
  const Case cases[] = {
      {5, 5, 255},  // inside
      {5, 2, 255},  // 2 above it
      {5, 1, 0},    // 3 above
      {2, 5, 255},  // 2 to its left
      {3, 3, 255},  // 1.4 off its corner
      {2, 3, 194},  // 2.24 off the corner: three quarters
      {2, 2, 44},   // 2.83 off the corner: a sixth
      {1, 1, 0},    // 4.2 off the corner
  };
  for (const Case& c : cases) {
    const Px p = at(out, c.x, c.y);
    EXPECT_NEAR(p[3], c.alpha, 2) << c.x << "," << c.y;
    EXPECT_EQ(p[0], 255) << "white";
    EXPECT_EQ(p[1], 255) << "white";
  }
}

// The outline taken straight from what it means: each pixel the most of
// every pixel of the image within the disc, each weighed by how much of it
// the disc's soft edge takes, for images that are full, sparse, in hard
// blocks and clear, small and large radii. The growing works by rows, runs
// and the columns each row holds; any slip in those shows here.
TEST(Grown, EveryPixelIsTheMostOfTheImageWeighedOverTheDisc) {
  std::mt19937 random(7);
  auto by_definition = [](const Pixels& src, double radius) {
    const int pad = std::max(0, int(std::ceil(radius)));
    const int w = src.w + 2 * pad, h = src.h + 2 * pad, reach = pad + 1;
    std::vector<int> alpha(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int most = 0;
        for (int dy = -reach; dy <= reach; ++dy)
          for (int dx = -reach; dx <= reach; ++dx) {
            const int sx = x + dx - pad, sy = y + dy - pad;
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
            const int w256 = std::min(256, int(std::lround(weight * 256)));
            most = std::max(most, src.rgba[(std::size_t(sy) * std::size_t(src.w) + std::size_t(sx)) * 4 + 3] * w256);
          }
        alpha[std::size_t(y) * std::size_t(w) + std::size_t(x)] = (most + 128) / 256;
      }
    return alpha;
  };
  enum Fill { full, sparse, blocks, clear };
  for (const Fill fill : {full, sparse, blocks, clear})
    for (const double radius : {0.0, 0.6, 1.5, 2.5, 3.5, 6.2}) {
      Pixels src{int(random() % 30) + 1, int(random() % 20) + 1, {}};
      src.rgba.resize(std::size_t(src.w) * std::size_t(src.h) * 4);
      for (std::size_t i = 0; i < src.rgba.size(); ++i) {
        const auto v = std::uint8_t(random() % 256);
        src.rgba[i] = fill == full ? v : fill == sparse ? (random() % 9 == 0 ? v : 0)
                      : fill == blocks ? ((i / 4 / 5) % 3 == 0 ? 255 : 0) : 0;
      }
      int pad = -1;
      const Pixels out = grown(src, radius, pad);
      const std::vector<int> want = by_definition(src, radius);
      ASSERT_EQ(out.w, src.w + 2 * pad);
      ASSERT_EQ(out.h, src.h + 2 * pad);
      int wrong = 0, first = -1;
      for (std::size_t i = 0; i < want.size(); ++i)
        if (out.rgba[i * 4 + 3] != want[i] || out.rgba[i * 4] != 255) {
          if (first < 0) first = int(i);
          ++wrong;
        }
      EXPECT_EQ(wrong, 0) << "fill " << int(fill) << ", radius " << radius << ": " << wrong
                          << " pixels wrong, the first at " << first % out.w << "," << first / out.w;
    }
}

}  // namespace
}  // namespace cl
