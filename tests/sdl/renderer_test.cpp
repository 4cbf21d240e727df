// The renderer on an offscreen canvas: each kind of draw command checked by
// its pixels, asset loading and its errors, PNG output, the text cache.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "platform/asset_files/asset_file.hpp"
#include "test_assets.hpp"

#include <stb/stb_image.h>

namespace cl::test {
namespace {

constexpr Rgba kBlack{0, 0, 0, 255};

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { assets_ = new TestAssets(TestAssets::shared()); }
  static void TearDownTestSuite() {
    delete assets_;
    assets_ = nullptr;
  }

  OffscreenCanvas& canvas() {
    if (!canvas_) canvas_ = std::make_unique<OffscreenCanvas>(kRoomWidth, kRoomHeight, assets_->path(), kRoom);
    return *canvas_;
  }
  Rgba at(int x, int y) { return pixel(canvas().surface(), x, y); }
  void render(double vx = 0, double vy = 0) { canvas().draw(list, vx, vy); }

  // The box of pixels whose red channel passes `threshold`.
  struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    bool empty() const { return x1 < x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
  };
  Box lit(int threshold = 128) {
    Box b;
    SDL_Surface* s = canvas().surface();
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x)
        if (pixel(s, x, y).r > threshold) {
          b.x0 = std::min(b.x0, x);
          b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y);
          b.y1 = std::max(b.y1, y);
        }
    }
    return b;
  }

  static TestAssets* assets_;
  std::unique_ptr<OffscreenCanvas> canvas_;
  DrawList list;
};

TestAssets* RendererTest::assets_ = nullptr;

TEST_F(RendererTest, FilledRectCoversExactlyItsBoxInItsColour) {
  list.rect(100, 200, 300, 400, c_red, 1);
  render();
  EXPECT_TRUE(near(at(150, 250), kRed)) << at(150, 250);
  EXPECT_TRUE(near(at(100, 200), kRed)) << at(100, 200);
  EXPECT_TRUE(near(at(299, 399), kRed)) << at(299, 399);
  EXPECT_TRUE(near(at(99, 250), kBlack)) << at(99, 250);
  EXPECT_TRUE(near(at(300, 250), kBlack)) << at(300, 250);
  EXPECT_TRUE(near(at(150, 199), kBlack)) << at(150, 199);
  EXPECT_TRUE(near(at(150, 400), kBlack)) << at(150, 400);
  // Corners given the other way round make the same box.
  list.clear();
  list.rect(300, 400, 100, 200, c_green, 1);
  render();
  EXPECT_TRUE(near(at(150, 250), kGreen)) << at(150, 250);
}

TEST_F(RendererTest, AlphaBlendsOverWhatIsBelowAndIsClamped) {
  struct Case {
    double alpha;
    Rgba expect;
  };
  const Case cases[] = {
      {1, {255, 0, 0, 255}},    {0.5, {128, 0, 127, 255}}, {0.25, {64, 0, 191, 255}},
      {0, {0, 0, 255, 255}},    {2.5, {255, 0, 0, 255}},   {-1, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    list.clear();
    list.rect(0, 0, 1080, 1920, c_blue, 1);
    list.rect(400, 400, 600, 600, c_red, c.alpha);
    render();
    EXPECT_TRUE(near(at(500, 500), c.expect, 2)) << "alpha " << c.alpha << ": " << at(500, 500);
  }
}

TEST_F(RendererTest, OutlineRectLeavesItsInsideAlone) {
  list.rect(100, 100, 300, 300, c_red, 1, false);
  render();
  EXPECT_TRUE(near(at(100, 200), kRed)) << at(100, 200);
  EXPECT_TRUE(near(at(299, 200), kRed)) << at(299, 200);
  EXPECT_TRUE(near(at(200, 100), kRed)) << at(200, 100);
  EXPECT_TRUE(near(at(200, 299), kRed)) << at(200, 299);
  EXPECT_TRUE(near(at(200, 200), kBlack)) << at(200, 200);
  EXPECT_TRUE(near(at(110, 200), kBlack)) << at(110, 200);
}

TEST_F(RendererTest, RoomSpaceFollowsTheViewAndScreenSpaceDoesNot) {
  // spr_debris: 16 x 16 white, origin at its centre.
  list.space = Space::room;
  list.sprite(spr_debris, 0, 300, 300);
  list.rect(600, 600, 700, 700, c_red, 1);
  render(50, 20);
  EXPECT_TRUE(near(at(250, 280), kWhite)) << at(250, 280);
  EXPECT_TRUE(near(at(300, 300), kBlack)) << at(300, 300);
  EXPECT_TRUE(near(at(560, 590), kRed)) << at(560, 590);
  EXPECT_TRUE(near(at(690, 690), kBlack)) << at(690, 690);

  list.clear();
  list.space = Space::screen;
  list.sprite(spr_debris, 0, 300, 300);
  list.rect(600, 600, 700, 700, c_red, 1);
  render(50, 20);
  EXPECT_TRUE(near(at(300, 300), kWhite)) << at(300, 300);
  EXPECT_TRUE(near(at(250, 280), kBlack)) << at(250, 280);
  EXPECT_TRUE(near(at(690, 690), kRed)) << at(690, 690);
}

TEST_F(RendererTest, ATintedWhiteSpriteTakesTheTint) {
  const Colour tints[] = {c_red, c_green, c_blue, rgb(255, 128, 0), rgb(13, 2, 33), c_white};
  for (Colour t : tints) {
    list.clear();
    list.sprite(spr_debris, 0, 500, 500, 1, 1, 0, t, 1);
    render();
    const Rgba want{red_of(t), green_of(t), blue_of(t), 255};
    EXPECT_TRUE(near(at(500, 500), want, 2)) << std::hex << t << ": " << at(500, 500);
  }
  // Tint and opacity together, over black.
  list.clear();
  list.sprite(spr_debris, 0, 500, 500, 1, 1, 0, rgb(200, 100, 50), 0.5);
  render();
  EXPECT_TRUE(near(at(500, 500), {100, 50, 25, 255}, 2)) << at(500, 500);
}

TEST_F(RendererTest, AReleasedSpriteIsReadAgainWhenItIsDrawnAgain) {
  list.sprite(spr_enemy1, 1, 540, 960);
  render();
  const Rgba before = at(540, 960);
  ASSERT_TRUE(near(before, kGreen, 2)) << before;
  canvas().renderer().release(spr_enemy1);
  EXPECT_FALSE(canvas().renderer().sprite_loaded(spr_enemy1));
  EXPECT_TRUE(canvas().renderer().sprite_loaded(spr_enemy2)) << "only that one goes";
  render();
  EXPECT_TRUE(near(at(540, 960), before, 0)) << at(540, 960);
  EXPECT_TRUE(canvas().renderer().sprite_loaded(spr_enemy1));
}

TEST_F(RendererTest, TheFrameShownIsTheWholePartOfTheFrameModuloTheCount) {
  // spr_enemy1 has three frames: red, green, blue.
  struct Case {
    double frame;
    Rgba expect;
  };
  const Case cases[] = {{0, kRed},    {0.99, kRed},  {1, kGreen}, {2.5, kBlue}, {3, kRed},
                        {4.2, kGreen}, {-1, kBlue}, {-0.5, kBlue}, {-3, kRed}};
  for (const Case& c : cases) {
    list.clear();
    list.sprite(spr_enemy1, c.frame, 540, 960);
    render();
    EXPECT_TRUE(near(at(540, 960), c.expect)) << "frame " << c.frame << ": " << at(540, 960);
  }
}

TEST_F(RendererTest, NegativeScaleMirrorsAboutTheOrigin) {
  // spr_glow: 64 x 64, origin at the centre, left half red, right half blue.
  struct Case {
    double xscale, yscale;
    Rgba left, right;  // 20 pixels either side of the origin
    bool reaches_50;   // whether the image reaches 50 pixels out
  };
  const Case cases[] = {
      {1, 1, kRed, kBlue, false},
      {-1, 1, kBlue, kRed, false},
      {2, 1, kRed, kBlue, true},
      {-2, 1, kBlue, kRed, true},
      {1, -1, kRed, kBlue, false},
      {-1, -1, kBlue, kRed, false},
  };
  for (const Case& c : cases) {
    list.clear();
    list.sprite(spr_glow, 0, 500, 500, c.xscale, c.yscale);
    render();
    const std::string what = "scale " + std::to_string(c.xscale) + "," + std::to_string(c.yscale);
    EXPECT_TRUE(near(at(480, 500), c.left)) << what << ": " << at(480, 500);
    EXPECT_TRUE(near(at(520, 500), c.right)) << what << ": " << at(520, 500);
    EXPECT_EQ(!near(at(450, 500), kBlack), c.reaches_50) << what;
    EXPECT_EQ(!near(at(550, 500), kBlack), c.reaches_50) << what;
  }
}

TEST_F(RendererTest, ScaledImagesLookTheSameOnEveryDraw) {
  // The software target keeps resized, enlarged and mirrored copies of
  // images it draws again at one size; each draw must show the same thing.
  const double scales[] = {1.3, -1.3, 3, -3, 0.7, -0.45};
  for (double sc : scales) {
    list.clear();
    list.sprite(spr_glow, 0, 500, 500, sc, std::abs(sc));
    const int half = int(std::lround(32 * std::abs(sc)));
    const Rgba left = sc > 0 ? kRed : kBlue, right = sc > 0 ? kBlue : kRed;
    for (int draw = 1; draw <= 5; ++draw) {
      render();
      const std::string what = "scale " + std::to_string(sc) + " draw " + std::to_string(draw);
      EXPECT_TRUE(near(at(500 - half + 3, 500), left, 8)) << what << ": " << at(500 - half + 3, 500);
      EXPECT_TRUE(near(at(500 + half - 3, 500), right, 8)) << what << ": " << at(500 + half - 3, 500);
      EXPECT_TRUE(near(at(500 - half - 3, 500), kBlack)) << what << ": " << at(500 - half - 3, 500);
      EXPECT_TRUE(near(at(500 + half + 3, 500), kBlack)) << what << ": " << at(500 + half + 3, 500);
      EXPECT_TRUE(near(at(500 - half / 2, 500 - half + 3), left, 8)) << what;
      EXPECT_TRUE(near(at(500 - half / 2, 500 - half - 3), kBlack)) << what;
    }
  }
}

TEST_F(RendererTest, AngleTurnsCounterClockwiseAboutTheOrigin) {
  // spr_bullet: 24 x 96, origin at the centre, top half red, bottom half blue.
  struct Case {
    double angle;
    int rx, ry;  // where the red half lies, from the origin
  };
  const Case cases[] = {{0, 0, -30}, {90, -30, 0}, {-90, 30, 0}, {180, 0, 30}, {270, 30, 0}, {450, -30, 0}};
  for (const Case& c : cases) {
    list.clear();
    list.sprite(spr_bullet, 0, 500, 500, 1, 1, c.angle);
    render();
    EXPECT_TRUE(near(at(500 + c.rx, 500 + c.ry), kRed)) << "angle " << c.angle << ": " << at(500 + c.rx, 500 + c.ry);
    EXPECT_TRUE(near(at(500 - c.rx, 500 - c.ry), kBlue)) << "angle " << c.angle << ": " << at(500 - c.rx, 500 - c.ry);
  }
  // Turned about the origin, not the corner: an off-centre origin stays put.
  list.clear();
  list.sprite(spr_bullet, 0, 500, 500, 1, 1, 45);
  render();
  EXPECT_TRUE(near(at(500 - 14, 500 - 14), kRed)) << at(486, 486);
  EXPECT_TRUE(near(at(500 + 14, 500 + 14), kBlue)) << at(514, 514);
}

TEST_F(RendererTest, CirclesAreFilledRoundAndSmoothEdged) {
  list.circle(540, 960, 100, c_white, 1);
  render();
  EXPECT_TRUE(near(at(540, 960), kWhite)) << at(540, 960);
  EXPECT_GT(at(540 + 96, 960).r, 200);
  EXPECT_LT(at(540 + 104, 960).r, 50);
  // Round, not square: along the diagonal the edge is at 70.7.
  EXPECT_GT(at(540 + 67, 960 + 67).r, 200);
  EXPECT_LT(at(540 + 75, 960 + 75).r, 50);
  // The edge is anti-aliased: some pixel across it lies between the two.
  bool between = false;
  for (int dx = 90; dx <= 110; ++dx) {
    const int v = at(540 + dx, 960 + 12).r;
    between = between || (v > 20 && v < 235);
  }
  EXPECT_TRUE(between);
  // Colour and opacity.
  list.clear();
  list.circle(300, 300, 40, c_green, 0.5);
  render();
  EXPECT_TRUE(near(at(300, 300), {0, 128, 0, 255}, 2)) << at(300, 300);
}

TEST_F(RendererTest, CircleTexturesGoOnceCirclesStopAndComeBackWhenNeeded) {
  EXPECT_EQ(canvas().renderer().held_discs(), 0u);
  list.circle(540, 960, 100, c_white, 1);
  list.circle(300, 300, 10, c_white, 1);
  render();
  EXPECT_EQ(canvas().renderer().held_discs(), 2u);
  list.clear();
  for (int i = 0; i < 130; ++i) render();
  EXPECT_EQ(canvas().renderer().held_discs(), 0u);
  list.circle(540, 960, 100, c_white, 1);
  render();
  EXPECT_EQ(canvas().renderer().held_discs(), 1u);
  EXPECT_TRUE(near(at(540, 960), kWhite)) << at(540, 960);
  EXPECT_LT(at(540 + 104, 960).r, 50);
}

TEST_F(RendererTest, TiledImagesRepeatOverTheWholeRoom) {
  // spr_glow tiles: 64 wide, left half red, right half blue; one tile has its
  // origin (32, 32) at (42, 32), so tiles start at x = 10 + 64 k.
  list.tiled(spr_glow, 0, 42, 32, 1, 1, c_white, 1);
  render();
  EXPECT_TRUE(near(at(15, 5), kRed)) << at(15, 5);
  EXPECT_TRUE(near(at(50, 5), kBlue)) << at(50, 5);
  EXPECT_TRUE(near(at(79, 5), kRed)) << at(79, 5);
  EXPECT_TRUE(near(at(5, 5), kBlue)) << "left of the first tile: " << at(5, 5);
  EXPECT_TRUE(near(at(1075, 1915), kBlue)) << "far corner: " << at(1075, 1915);
  EXPECT_TRUE(near(at(15, 1000), kRed)) << at(15, 1000);

  // Scaled tiles, and the view moves room-space tiles.
  list.clear();
  list.tiled(spr_glow, 0, 74, 64, 2, 2, c_white, 1);  // tiles 128 wide from x = 10
  render();
  EXPECT_TRUE(near(at(70, 5), kRed)) << at(70, 5);
  EXPECT_TRUE(near(at(80, 5), kBlue)) << at(80, 5);
  render(20, 0);  // now from x = -10
  EXPECT_TRUE(near(at(50, 5), kRed)) << at(50, 5);
  EXPECT_TRUE(near(at(60, 5), kBlue)) << at(60, 5);
}

TEST_F(RendererTest, ARowOfTilesRepeatsAlongXOnly) {
  // A background strip: one row of tiles through its place, across the whole
  // width, and nothing above or below it.
  list.tiled(spr_glow, 0, 42, 532, 1, 1, c_white, 1, false);  // the row spans y 500 to 563
  render();
  EXPECT_TRUE(near(at(15, 510), kRed)) << at(15, 510);
  EXPECT_TRUE(near(at(1075, 550), kBlue)) << "far end of the row: " << at(1075, 550);
  EXPECT_TRUE(near(at(15, 490), kBlack)) << "above the row: " << at(15, 490);
  EXPECT_TRUE(near(at(15, 570), kBlack)) << "below the row: " << at(15, 570);
  EXPECT_TRUE(near(at(15, 5), kBlack)) << at(15, 5);
}

TEST_F(RendererTest, TextIsTintedAndAlignedOnItsPoint) {
  struct Case {
    HAlign h;
    VAlign v;
  };
  const Case cases[] = {{HAlign::left, VAlign::top},     {HAlign::centre, VAlign::middle},
                        {HAlign::right, VAlign::bottom}, {HAlign::left, VAlign::bottom},
                        {HAlign::right, VAlign::top}};
  for (const Case& c : cases) {
    list.clear();
    list.text(fnt_menu, "HELLO", 540, 960, c_red, 1, 1, 1, 0, c.h, c.v);
    render();
    const Box b = lit();
    ASSERT_FALSE(b.empty());
    const std::string what = "h" + std::to_string(int(c.h)) + " v" + std::to_string(int(c.v));
    EXPECT_GT(b.width(), 100) << what;
    switch (c.h) {
      case HAlign::left: EXPECT_GE(b.x0, 536) << what; break;
      case HAlign::right: EXPECT_LE(b.x1, 544) << what; break;
      case HAlign::centre: EXPECT_NEAR((b.x0 + b.x1) / 2.0, 540, 8) << what; break;
    }
    switch (c.v) {
      case VAlign::top: EXPECT_GE(b.y0, 960) << what; break;
      case VAlign::bottom: EXPECT_LE(b.y1, 960) << what; break;
      case VAlign::middle: EXPECT_TRUE(b.y0 < 960 && b.y1 > 960) << what; break;
    }
    EXPECT_LT(b.y1 - b.y0, 100) << what;
    // Red and nothing else.
    const Rgba mid = at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    EXPECT_LT(std::max(mid.g, mid.b), 40) << what << ": " << mid;
  }
}

// A score pop-up at 12 times its font's size: its edges stay a pixel or two
// wide (from a larger rendering of the font), not the dozen of a small
// rendering stretched; and it keeps the size and place of the stretched one.
TEST_F(RendererTest, LargeTextStaysSharpAtItsSize) {
  list.text(fnt_text_points, "+100", 540, 700, c_white, 1, 1, 1, 0, HAlign::centre, VAlign::top);
  render();
  const Box one = lit();
  list.clear();
  list.text(fnt_text_points, "+100", 540, 700, c_white, 1, 12, 12, 0, HAlign::centre, VAlign::top);
  render();
  const Box big = lit();
  EXPECT_NEAR(big.width(), 12 * one.width(), 0.06 * 12 * one.width());
  EXPECT_NEAR(big.height(), 12 * one.height(), 0.06 * 12 * one.height());
  EXPECT_NEAR((big.x0 + big.x1) / 2.0, 540, 12);
  int solid = 0, edge = 0;
  SDL_Surface* surf = canvas().surface();
  for (int y = big.y0; y <= big.y1; ++y)
    for (int x = big.x0; x <= big.x1; ++x) {
      const int r = pixel(surf, x, y).r;
      solid += r >= 230;
      edge += r > 25 && r < 230;
    }
  ASSERT_GT(solid, 0);
  // Stretched twelvefold from the small rendering, the ramps outnumbered the solid strokes.
  EXPECT_LT(double(edge) / solid, 0.12) << edge << " edge pixels, " << solid << " solid";
}

// A rimmed text's outline and letters are made from one rendering of its
// letters, kept for the draw: another text's letters in the same draw, or
// the same letters at another size or layout, must not be taken from it.
// Each list is drawn on a fresh canvas of the room's size (every text a
// plain copy of its rendering), and on another whose cache already holds
// the second text (so that nothing kept from the first can reach it); the
// pictures must agree.
TEST_F(RendererTest, ARimmedTextsLettersAreNeverTakenForAnotherText) {
  auto rim = [](DrawList& l, const std::string& s, HAlign h = HAlign::centre) {
    l.text(fnt_title_big, s, 540, 900, c_black, 1, 1, 1, 0, h);
    l.commands().back().outline = 3.5;
  };
  struct Case {
    const char* name;
    std::function<void(DrawList&)> first, second;
  };
  const Case cases[] = {
      {"the outline of one number, the letters of the next", [&](DrawList& l) { rim(l, "12"); },
       [](DrawList& l) { l.text(fnt_title_big, "13", 540, 900, c_white, 1); }},
      {"the letters of one, then the outline of the next",
       [](DrawList& l) { l.text(fnt_title_big, "12", 540, 900, c_white, 1); }, [&](DrawList& l) { rim(l, "13"); }},
      {"the same two lines in another alignment", [&](DrawList& l) { rim(l, "12\n345", HAlign::left); },
       [](DrawList& l) { l.text(fnt_title_big, "12\n345", 540, 900, c_white, 1); }},
      {"the same letters from a larger rendering", [&](DrawList& l) { rim(l, "12"); },
       [](DrawList& l) { l.text(fnt_title_big, "12", 540, 900, c_white, 1, 2, 2); }},
      {"a rimmed text as the game draws it", [&](DrawList& l) { rim(l, "12"); },
       [](DrawList& l) { l.text(fnt_title_big, "12", 540, 900, c_white, 1); }},
  };
  auto picture = [](const Case& c, bool warm) {
    OffscreenCanvas canvas(kRoomWidth, kRoomHeight, assets_->path(), kRoom);
    if (warm) {
      DrawList second;
      c.second(second);
      canvas.draw(second, 0, 0);
    }
    DrawList l;
    l.rect(0, 0, kRoomWidth, kRoomHeight, rgb(40, 40, 90), 1);
    c.first(l);
    c.second(l);
    canvas.draw(l, 0, 0);
    SDL_Surface* s = canvas.surface();
    return std::vector<std::uint32_t>(static_cast<std::uint32_t*>(s->pixels),
                                      static_cast<std::uint32_t*>(s->pixels) + s->pitch / 4 * s->h);
  };
  for (const Case& c : cases) EXPECT_TRUE(picture(c, false) == picture(c, true)) << c.name;
}

TEST_F(RendererTest, TextScalesTurnsAndFades) {
  list.text(fnt_menu, "HELLO", 540, 960, c_white, 1);
  render();
  const Box one = lit();
  list.clear();
  list.text(fnt_menu, "HELLO", 540, 960, c_white, 1, 2, 2);
  render();
  const Box two = lit();
  EXPECT_NEAR(two.width(), 2 * one.width(), 6);
  EXPECT_NEAR(two.height(), 2 * one.height(), 6);
  list.clear();
  list.text(fnt_menu, "HELLO", 540, 960, c_white, 1, 1, 1, 90);
  render();
  const Box turned = lit();
  EXPECT_NEAR(turned.width(), one.height(), 6);
  EXPECT_NEAR(turned.height(), one.width(), 6);
  EXPECT_NEAR((turned.y0 + turned.y1) / 2.0, 960, 8);
  list.clear();
  list.text(fnt_menu, "HELLO", 540, 960, c_white, 0, 1, 1);
  render();
  EXPECT_TRUE(lit(10).empty());
}

TEST_F(RendererTest, TextWrapsAtItsWidthAndSpacesItsLines) {
  list.text(fnt_menu, "AAAA BBBB CCCC", 540, 500, c_white, 1, 1, 1, 0, HAlign::centre, VAlign::top);
  render();
  const Box line = lit();
  list.clear();
  list.text(fnt_menu, "AAAA BBBB CCCC", 540, 500, c_white, 1, 1, 1, 0, HAlign::centre, VAlign::top, -1,
            line.width() / 2.0);
  render();
  const Box wrapped = lit();
  EXPECT_LT(wrapped.width(), line.width() / 2 + 4);
  EXPECT_GT(wrapped.height(), 2 * line.height());

  Box spaced[2];
  const double seps[2] = {150, 300};
  for (int i = 0; i < 2; ++i) {
    list.clear();
    list.text(fnt_menu, "A\nA", 540, 500, c_white, 1, 1, 1, 0, HAlign::centre, VAlign::top, seps[i]);
    render();
    spaced[i] = lit();
  }
  EXPECT_NEAR(spaced[1].height() - spaced[0].height(), 150, 3);
}

TEST_F(RendererTest, TheTextCacheStaysBounded) {
  for (int i = 0; i < 1000; ++i) {
    list.clear();
    list.text(fnt_score_menu, "SCORE " + std::to_string(i), 540, 960, c_white, 1);
    render();
  }
  EXPECT_GT(canvas().renderer().cached_texts(), 0u);
  EXPECT_LE(canvas().renderer().cached_texts(), 256u);
  list.clear();
  for (int i = 0; i < 200; ++i) render();
  EXPECT_EQ(canvas().renderer().cached_texts(), 0u);
}

TEST_F(RendererTest, AHalfSizeCanvasShowsTheRoomScaled) {
  OffscreenCanvas half(540, 960, assets_->path(), kRoom);
  list.rect(100, 100, 300, 300, c_red, 1);
  list.sprite(spr_enemy1, 1, 540, 960);  // green, 192 across
  list.sprite(spr_glow, 0, 800, 400, 1, 1, 90);
  half.draw(list, 0, 0);
  auto px = [&](int x, int y) { return pixel(half.surface(), x, y); };
  EXPECT_TRUE(near(px(60, 60), kRed));
  EXPECT_TRUE(near(px(140, 140), kRed));
  EXPECT_TRUE(near(px(40, 40), kBlack));
  EXPECT_TRUE(near(px(160, 160), kBlack));
  EXPECT_TRUE(near(px(270, 480), kGreen)) << px(270, 480);
  EXPECT_TRUE(near(px(270 - 46, 480), kGreen)) << px(224, 480);
  EXPECT_TRUE(near(px(270 - 50, 480), kBlack)) << px(220, 480);
  // Turned a quarter counter-clockwise: the red left half now lies below.
  EXPECT_TRUE(near(px(400, 200 + 10), kRed, 8)) << px(400, 210);
  EXPECT_TRUE(near(px(400, 200 - 10), kBlue, 8)) << px(400, 190);
}

// A square target shows the room letterboxed between two bars, which are
// black unless a backdrop is set (the browser's page is night blue).
TEST_F(RendererTest, TheBarsBesideTheRoomTakeTheBackdrop) {
  list.rect(0, 0, kRoomWidth, kRoomHeight, c_red, 1);
  for (const bool night : {false, true}) {
    OffscreenCanvas square(400, 400, assets_->path(), kRoom);  // the room 225 across, bars of 87
    if (night) square.renderer().set_backdrop(rgb(13, 2, 33));
    square.draw(list, 0, 0);
    const Rgba bar = night ? Rgba{13, 2, 33, 255} : kBlack;
    for (const int x : {0, 80, 320, 399}) EXPECT_TRUE(near(pixel(square.surface(), x, 200), bar, 0)) << x << night;
    for (const int x : {95, 200, 305}) EXPECT_TRUE(near(pixel(square.surface(), x, 200), kRed, 0)) << x << night;
  }
}

TEST_F(RendererTest, DrawnWithinBoxesTheBoxesComeOutAsTheWholeDrawingAndTheRestIsLeftOut) {
  list.rect(0, 0, kRoomWidth, kRoomHeight, rgb(10, 20, 30), 1);
  list.tiled(spr_glow, 0, 42, 32, 1, 1, c_white, 0.5);
  list.sprite(spr_enemy1, 1, 300, 300);              // over the first box's corner
  list.sprite(spr_bullet, 0, 330, 340, 1, 1, 30);     // turned, inside it
  list.text(fnt_menu, "Abc", 700, 900, c_white, 0.8);  // across the second
  list.rect(600, 870, 640, 1000, c_green, 0.5);       // half in the second
  list.sprite(spr_enemy1, 2, 800, 1600);              // wholly outside both
  render();
  SDL_Surface* s = canvas().surface();
  const std::vector<std::uint32_t> whole(static_cast<std::uint32_t*>(s->pixels),
                                         static_cast<std::uint32_t*>(s->pixels) + s->pitch / 4 * s->h);
  const std::vector<PixelBox> boxes{{250, 250, 100, 120}, {650, 880, 120, 60}};
  DrawList red;
  red.rect(0, 0, kRoomWidth, kRoomHeight, c_red, 1);
  canvas().draw(red, 0, 0);
  canvas().draw_within(list, 0, 0, boxes);
  int differ = 0;
  for (const PixelBox& b : boxes)
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x)
        differ += static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] != whole[std::size_t(y * s->pitch / 4 + x)];
  EXPECT_EQ(differ, 0);
  // The ground meets the boxes and is drawn whole; the tile and the block
  // there meet neither and are left out.
  EXPECT_TRUE(near(at(800, 1600), Rgba{10, 20, 30, 255}, 0)) << at(800, 1600);
  // Nothing that meets no box is drawn: with none, the target stays as it was.
  canvas().draw(red, 0, 0);
  canvas().draw_within(list, 0, 0, {});
  EXPECT_TRUE(near(at(300, 300), kRed)) << at(300, 300);
}

TEST_F(RendererTest, SavePngWritesTheFrameDrawn) {
  const fs::path dir = temp_dir("png");
  list.rect(0, 0, 1080, 1920, rgb(13, 2, 33), 1);
  list.rect(10, 20, 30, 40, c_red, 1);
  render();
  const fs::path file = dir / "frame.png";
  ASSERT_TRUE(canvas().save_png(file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 1080);
  EXPECT_EQ(h, 1920);
  auto px_at = [&](int x, int y) {
    const stbi_uc* p = px + (std::size_t(y) * w + x) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_TRUE(near(px_at(15, 25), kRed, 0)) << px_at(15, 25);
  EXPECT_TRUE(near(px_at(500, 500), {13, 2, 33, 255}, 0)) << px_at(500, 500);
  EXPECT_EQ(px_at(500, 500).a, 255);
  stbi_image_free(px);

  EXPECT_FALSE(canvas().save_png((dir / "no" / "such" / "folder.png").string()));
  EXPECT_FALSE(write_png(nullptr, (dir / "x.png").string()));
  fs::remove_all(dir);
}

// A write that cannot be completed leaves whatever was at the path: an older
// picture when the disk fills up half-way (a file size limit stands in for
// the full disk), and a device or a folder given as the path, which is
// refused before anything is written.
TEST_F(RendererTest, AFailedPngWriteLeavesWhatWasThere) {
  const fs::path dir = temp_dir("png_kept");
  list.rect(0, 0, 1080, 1920, rgb(13, 2, 33), 1);
  list.rect(10, 20, 300, 400, c_red, 1);
  render();
  const std::string older(20000, 'p');
  const fs::path picture = dir / "older.png";
  std::ofstream(picture, std::ios::binary) << older;
  const pid_t pid = fork();
  if (pid == 0) {
    // Writing past 16 KB fails as on a full disk (EFBIG, not the signal).
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16384, 16384};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(canvas().save_png(picture.string()) ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write should have failed";
  EXPECT_TRUE(read_all(picture) == older) << "the older picture is gone or damaged: " << read_all(picture).size() << " bytes";

  fs::create_symlink("/dev/full", dir / "device.png");
  fs::create_directories(dir / "folder.png" / "inside");
  for (const char* name : {"device.png", "folder.png"}) {
    std::string why;
    EXPECT_FALSE(canvas().save_png((dir / name).string(), &why)) << name;
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << name << ": " << why;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "device.png"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.png" / "inside"));
  // Nothing half-written is left beside them.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"device.png", "folder.png", "older.png"}));

  // Where the write can be done, the older picture is replaced whole.
  ASSERT_TRUE(canvas().save_png(picture.string()));
  const std::string bytes = read_all(picture);
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 1080);
  stbi_image_free(px);
  fs::remove_all(dir);
}

// ---- loading ----------------------------------------------------------------

TEST_F(RendererTest, AMissingOrBadFileIsNamedInTheError) {
  struct Case {
    const char* what;
    std::string file;  // relative to the assets folder
    std::function<void(const fs::path&)> spoil;
  };
  const Case cases[] = {
      {"no assets at all", "sprites/spr_cursor.png", [](const fs::path& d) { fs::remove_all(d); }},
      {"a missing sprite", "sprites/spr_player.png",
       [](const fs::path& d) { fs::remove(d / "sprites" / "spr_player.png"); }},
      {"not a PNG", "sprites/spr_bullet.png",
       [](const fs::path& d) { std::ofstream(d / "sprites" / "spr_bullet.png") << "not an image"; }},
      {"a strip of the wrong size", "sprites/spr_enemy3.png",
       [](const fs::path& d) {
         write_strip(d / "sprites" / "spr_enemy3.png", 192, 192, 1, [](int, int, int) { return kWhite; });
       }},
      {"a missing font", "fonts/BebasNeue-Bold.otf",
       [](const fs::path& d) { fs::remove(d / "fonts" / "BebasNeue-Bold.otf"); }},
      {"a font that is not one", "fonts/LeagueSpartan-SemiBold.otf",
       [](const fs::path& d) { std::ofstream(d / "fonts" / "LeagueSpartan-SemiBold.otf") << "garbage"; }},
      {"a folder in a sprite's place", "sprites/spr_bullet.png",
       [](const fs::path& d) {
         fs::remove(d / "sprites" / "spr_bullet.png");
         fs::create_directory(d / "sprites" / "spr_bullet.png");
       }},
      {"a folder in a font's place", "fonts/BebasNeue-Bold.otf",
       [](const fs::path& d) {
         fs::remove(d / "fonts" / "BebasNeue-Bold.otf");
         fs::create_directory(d / "fonts" / "BebasNeue-Bold.otf");
       }},
      {"a device in a sprite's place", "sprites/spr_player.png",
       [](const fs::path& d) {
         fs::remove(d / "sprites" / "spr_player.png");
         fs::create_symlink("/dev/zero", d / "sprites" / "spr_player.png");
       }},
      {"a sprite larger than any asset", "sprites/spr_glow.png",
       [](const fs::path& d) { fs::resize_file(d / "sprites" / "spr_glow.png", kMaxAssetBytes + 1); }},
  };
  for (const Case& c : cases) {
    const fs::path dir = temp_dir("spoilt");
    fs::copy(assets_->dir, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.spoil(dir);
    const std::string want = fs::absolute(dir / c.file).lexically_normal().string();
    try {
      OffscreenCanvas spoilt(540, 960, dir.string(), kRoom);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << c.what << ": " << e.what();
    }
    fs::remove_all(dir);
  }
}

TEST(RendererRealAssets, EveryBuiltSpriteAndFontLoadsAndDraws) {
  const fs::path dir = CL_ASSET_DIR;
  if (!fs::exists(dir / "sprites" / "spr_cursor.png")) GTEST_SKIP() << "the art is not built yet";
  OffscreenCanvas canvas(540, 960, dir.string(), kRoom);
  DrawList list;
  for (int id = 1; id < kSpriteCount; ++id) {
    const double x = 100 + (id % 6) * 160, y = 100 + (id / 6) * 300;
    list.sprite(SpriteId(id), 0, x, y, 0.5, 0.5);
  }
  for (int f = 0; f < kFontCount; ++f) list.text(FontId(f), "Chroma 123", 540, 1500 + f * 80, c_white, 1);
  canvas.draw(list, 0, 0);
  int lit_pixels = 0;
  SDL_Surface* s = canvas.surface();
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const Rgba p = pixel(s, x, y);
      if (p.r + p.g + p.b > 60) ++lit_pixels;
    }
  EXPECT_GT(lit_pixels, 1000);
}

}  // namespace
}  // namespace cl::test
