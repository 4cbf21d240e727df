// The camera and the background layers, the overlay, and the shake seen
// through the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/routines.hpp"
#include "effects/camera.hpp"
#include "effects/overlay.hpp"
#include "effects/shake.hpp"
#include "support/harness.hpp"
#include "support/png.hpp"

namespace cl {
namespace {

const Layer& layer(test::Harness& h, int n) { return *h.w().room().layer(background_layer_name(n)); }

TEST(Camera, TheMenuRoomHasSevenBackgroundLayersBehindEverything) {
  test::Harness h;
  for (int n = 1; n <= kBackgroundLayers; ++n) {
    const Layer* l = h.w().room().layer(background_layer_name(n));
    ASSERT_NE(l, nullptr) << n;
    EXPECT_NE(l->background, spr_none);
    EXPECT_FALSE(l->repeat_y);
    EXPECT_GT(l->depth, 100) << "behind the side frames";
    if (n > 1) {
      EXPECT_GT(l->depth, h.w().room().layer(background_layer_name(n - 1))->depth) << "farther layers behind";
    }
    // One tile is exactly the room's width, so the drift repeats seamlessly.
    EXPECT_DOUBLE_EQ(sprite_info(l->background).width * l->xscale, W);
  }
}

// WCAG's relative luminance of an sRGB colour with channels 0 to 1.
double luminance(double r, double g, double b) {
  auto lin = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The seven layers over the room's colour, as the lane sees them wherever
// the drift has taken them: every column of a tile, every row of the room.
// The blocks (pure red, green, blue) and the shoot buttons need a dark
// ground: the brightest ground anywhere stays under a luminance of 0.05, at
// which pure blue still stands at 2 : 1, and on average far under it.
TEST(Backgrounds, StayDarkWhereTheLaneRuns) {
  test::Harness h;
  const Room& room = h.w().room();
  const int cols = int(W / 2), rows = int(H / 2);  // the layers' own pixels
  std::vector<double> r(std::size_t(cols) * rows), g(r.size()), b(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i] = red_of(room.background) / 255.0;
    g[i] = green_of(room.background) / 255.0;
    b[i] = blue_of(room.background) / 255.0;
  }
  for (int n = kBackgroundLayers; n >= 1; --n) {
    const Layer& l = *room.layer(background_layer_name(n));
    const SpriteInfo& info = sprite_info(l.background);
    const test::Png png = test::read_png(std::string(CL_ASSET_DIR) + "/sprites/" + info.name + ".png");
    ASSERT_EQ(png.width, cols) << info.name;
    const int top = int(l.y / l.yscale);
    for (int y = 0; y < png.height && top + y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        const std::uint8_t* p = png.at(x, y);
        const double a = p[3] / 255.0;
        const std::size_t i = std::size_t(top + y) * cols + x;
        r[i] = r[i] * (1 - a) + p[0] / 255.0 * a;
        g[i] = g[i] * (1 - a) + p[1] / 255.0 * a;
        b[i] = b[i] * (1 - a) + p[2] / 255.0 * a;
      }
  }
  std::vector<double> lum(r.size());
  double sum = 0;
  for (std::size_t i = 0; i < r.size(); ++i) sum += lum[i] = luminance(r[i], g[i], b[i]);
  // By rows of the room: the worst band the blocks fall through.
  double worst_row = 0;
  int worst_y = 0;
  for (int y = 0; y < rows; ++y) {
    double row = 0;
    for (int x = 0; x < cols; ++x) row += lum[std::size_t(y) * cols + x];
    if (row / cols > worst_row) worst_row = row / cols, worst_y = y;
  }
  std::vector<double> sorted = lum;
  std::sort(sorted.begin(), sorted.end());
  const double p99 = sorted[sorted.size() * 99 / 100], p999 = sorted[sorted.size() * 999 / 1000];
  std::printf("background luminance: mean %.4f, 99%% under %.4f, 99.9%% under %.4f, brightest row %.4f at y %d\n",
              sum / double(r.size()), p99, p999, worst_row, worst_y * 2);
  EXPECT_LT(sum / double(r.size()), 0.01);
  EXPECT_LT(p99, 0.03);
  EXPECT_LT(worst_row, 0.05);
}

TEST(Camera, LayersDriftAtTheirStepsDuringPlayOnlyAndAreNeverReset) {
  test::Harness h;
  h.run(31);  // the camera is made with the menu
  const Camera* cam = h.w().first<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->mode, 1);
  // The menu: nothing moves.
  h.run(50);
  for (int n = 1; n <= kBackgroundLayers; ++n) {
    EXPECT_EQ(cam->offset[n - 1], -kLayerSteps[n - 1]);
    EXPECT_EQ(layer(h, n).x, 0);
  }
  // Play: 120 frames drift each layer by 120 steps.
  press_play(h.g());
  h.run(120);
  for (int n = 1; n <= kBackgroundLayers; ++n) {
    EXPECT_NEAR(cam->offset[n - 1], -kLayerSteps[n - 1] * 121, 1e-6) << n;
    EXPECT_NEAR(layer(h, n).x, h.w().view_x + cam->offset[n - 1], 1e-6) << n;
  }
  // Pause: everything stands.
  h.s().pause = 1;
  h.tick();
  double held[kBackgroundLayers];
  for (int n = 1; n <= kBackgroundLayers; ++n) held[n - 1] = layer(h, n).x;
  h.run(60);
  for (int n = 1; n <= kBackgroundLayers; ++n) EXPECT_EQ(layer(h, n).x, held[n - 1]) << n;
  EXPECT_TRUE(cam->frozen());
  // Leaving the game keeps the offsets where they are.
  h.s().play = 0;
  h.s().pause = 0;
  h.run(60);
  for (int n = 1; n <= kBackgroundLayers; ++n) EXPECT_EQ(layer(h, n).x, held[n - 1]) << n;
}

TEST(Camera, WithNoLayerNamedItOnlyKeepsTheViewInTheRoom) {
  test::Harness h;
  Room bare;
  bare.name = rm_menu;
  bare.width = W;
  bare.height = H;
  bare.layers.push_back(Layer{"Instances", 0});
  Layer odd{"Backgrounds_0", 500};
  odd.background = spr_backgrounds_1;
  bare.layers.push_back(odd);
  h.w().start_room(bare, [](World&) {});
  Camera& cam = h.w().create<Camera>(0, 0, 0);
  h.s().play = 1;
  h.s().pause = 0;
  for (double v : {-30.0, 45.0, 0.0}) {
    h.w().view_x = v;
    h.w().view_y = -v;
    h.w().run_step();
    // The view is the room's size: the only place inside the room is (0, 0).
    EXPECT_EQ(h.w().view_x, 0);
    EXPECT_EQ(h.w().view_y, 0);
  }
  EXPECT_EQ(h.w().room().layer("Backgrounds_0")->x, 0);
  EXPECT_EQ(cam.offset[0], -kLayerSteps[0]);
}

TEST(Camera, AShakeIsSeenThroughTheClampAndTheViewRestsAtZeroAfter) {
  test::Harness h;
  h.run(31);
  ASSERT_TRUE(h.w().exists(id(Kind::camera)));
  press_play(h.g());
  h.run(5);
  ASSERT_NE(start_shake(h.g(), 540, 960, 4), nullptr);
  int moved = 0;
  for (int f = 0; f < 29; ++f) {
    h.tick();
    // What the frame is drawn with: the view after every step.
    moved += h.w().view_x != 0 || h.w().view_y != 0;
  }
  EXPECT_GE(moved, 25) << "the camera's clamp undid the shake";
  h.run_until([&] { return !h.w().exists(id(Kind::shake)); }, 5);
  h.tick();
  EXPECT_EQ(h.w().view_x, 0);
  EXPECT_EQ(h.w().view_y, 0);
}

TEST(Overlay, LiesOverTheRoomAtThePlatformsOpacityAndStaysInPause) {
  for (Platform p : {Platform::desktop, Platform::android}) {
    test::Harness h(p);
    h.run(31);
    const Instance* o = h.w().first(id(Kind::shader));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->depth, depth::overlay);
    EXPECT_DOUBLE_EQ(o->alpha, p == Platform::desktop ? 0.15 : 0.25);
    h.s().play = 1;
    h.s().pause = 1;
    h.run(3);
    EXPECT_FALSE(o->frozen());
    int tiled = 0;
    for (const DrawCommand& d : h.g().draw.commands())
      if (d.kind == DrawKind::tiled && d.sprite == spr_shader) {
        ++tiled;
        EXPECT_EQ(d.x, 0);
        EXPECT_EQ(d.y, 0);
        EXPECT_EQ(d.xscale, W);
        EXPECT_EQ(d.yscale, 3);
        EXPECT_EQ(d.colour, c_white);
        EXPECT_DOUBLE_EQ(d.alpha, o->alpha);
        EXPECT_TRUE(d.repeat_y);
      }
    EXPECT_EQ(tiled, 1);
  }
}

}  // namespace
}  // namespace cl
