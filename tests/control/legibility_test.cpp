// Drawings in the rainbow colour read at every hue: measured on the runner's
// frames of the menu over one whole turn of the colour, on the score lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/legible.hpp"
#include "support/png.hpp"
#include "support/run_sim.hpp"

namespace cl {
namespace {

double luminance(const std::uint8_t* p) {
  auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

TEST(Legibility, TheHaloIsDrawnOnlyWhereTheColourIsDark) {
  EXPECT_NEAR(contrast_ratio(rgb(30, 2, 255), kNightGround), 2.39, 0.01);  // the blue end
  EXPECT_EQ(halo_need(rgb(30, 2, 255)), 1);
  EXPECT_EQ(halo_need(rgb(255, 255, 0)), 0);
  EXPECT_EQ(halo_need(rgb(255, 0, 0)), 0);
  DrawList out;
  legible_text(out, fnt_menu, "A", 10, 10, rgb(255, 255, 0), 1);
  EXPECT_EQ(out.commands().size(), 1u);
  out.clear();
  legible_sprite(out, spr_live, 0, 10, 10, 1, 1, 0, rgb(30, 2, 255), 0.5);
  ASSERT_EQ(out.commands().size(), 9u);
  EXPECT_EQ(out.commands()[0].colour, kHaloColour);
  EXPECT_EQ(out.commands()[8].colour, rgb(30, 2, 255));  // the shape itself goes on top
}

// The high-score line over one turn of the rainbow: the lightest of its
// pixels (the letters, or their halo) against the darkest around them.
TEST(Legibility, TheScoreLinesKeepThreeToOneThroughTheWholeRainbow) {
  namespace fs = std::filesystem;
  const fs::path d = fs::temp_directory_path() / ("cl_legible_" + std::to_string(getpid()));
  fs::create_directories(d);
  std::vector<std::string> args = {"--frames", "560"};
  std::vector<int> frames;
  for (int f = 300; f < 556; f += 16) {
    frames.push_back(f);
    args.push_back("--png");
    args.push_back(std::to_string(f) + ":" + (d / (std::to_string(f) + ".png")).string());
  }
  const test::SimRun r = test::sim(args);
  ASSERT_EQ(r.status, 0) << r.out;
  double worst = 100;
  for (int f : frames) {
    const test::Png png = test::read_png((d / (std::to_string(f) + ".png")).string());
    ASSERT_EQ(png.width, 1080);
    std::vector<double> lum;
    for (int y = 160; y < 215; ++y)
      for (int x = 390; x < 690; ++x) lum.push_back(luminance(png.at(x, y)));
    std::sort(lum.begin(), lum.end());
    const double ground = lum[lum.size() / 10], shape = lum[lum.size() * 98 / 100];
    const double ratio = (shape + 0.05) / (ground + 0.05);
    worst = std::min(worst, ratio);
    EXPECT_GE(ratio, 3.0) << "frame " << f;
  }
  fs::remove_all(d);
  std::printf("the high-score line's lowest contrast over the rainbow: %.2f : 1\n", worst);
}

}  // namespace
}  // namespace cl
