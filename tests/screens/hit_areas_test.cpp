// The hit areas of the controls against what the player sees: the round
// controls answer inside their circle and not in the corners of its box, the
// play button on its caption, the shoot buttons on their ring, and the strip
// between the pause button and the red button belongs to neither.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "gameplay/shooting.hpp"
#include "screens/menu_game.hpp"
#include "screens/png.hpp"
#include "support/run_sim.hpp"

namespace cl::test {
namespace {

struct Probe {
  const char* what;
  double x, y;
  std::optional<Kind> found;  // nothing when empty
};

void expect_found(Harness& h, const Probe& p) {
  SCOPED_TRACE(p.what);
  const Instance* i = h.w().instance_at(p.x, p.y);
  if (!p.found) {
    // Nothing, or the side frames along the edges, which take no press.
    const bool frame = i && (i->kind() == id(Kind::grid_l) || i->kind() == id(Kind::grid_r));
    EXPECT_TRUE(!i || frame) << "found " << kind_name(i->kind());
  } else {
    ASSERT_NE(i, nullptr);
    EXPECT_STREQ(kind_name(i->kind()), kind_name(id(*p.found)));
  }
}

TEST(HitAreas, MenuControlsAnswerWhereTheyAreDrawn) {
  MenuGame h;
  h.to_menu();
  h.run(300);  // the play button's pop-in has settled
  ASSERT_NEAR(h.w().first(id(Kind::button_start))->xscale, 1, 1e-3);
  const Probe probes[] = {
      // The small controls: circles of 34 pixels about their slot.
      {"rating, middle", 72, 72, Kind::button_rate_small},
      {"rating, just inside the right edge", 105, 72, Kind::button_rate_small},
      {"rating, corner of its box", 39, 39, std::nullopt},
      {"music, just inside the top", 234, 39, Kind::button_music_small},
      {"music, corner of its box", 268, 106, std::nullopt},
      {"colour-blind, corner of its box", 524, 38, std::nullopt},
      {"glintra counter, on its gem", 680, 66, Kind::button_currency},
      {"quit, middle", 936, 72, Kind::button_quit_small},
      {"quit, corner of its box", 970, 106, std::nullopt},
      // The play button is its caption (x 320 to 763 for the widest language,
      // y 1383 to 1461), not the 480 x 160 image under it.
      {"play, on the caption", 540, 1420, Kind::button_start},
      {"play, left end of the widest caption", 322, 1420, Kind::button_start},
      {"play, right of every caption", 775, 1420, std::nullopt},
      {"play, above the caption", 540, 1370, std::nullopt},
      {"play, under the caption", 540, 1480, std::nullopt},
  };
  for (const Probe& p : probes) expect_found(h, p);
}

// The play button's area against its caption as the runner draws it, in every
// language: the caption lies inside, and the area ends within a few pixels of
// the widest one.
TEST(HitAreas, ThePlayButtonIsItsCaptionInEveryLanguage) {
  namespace fs = std::filesystem;
  const SpriteInfo& m = sprite_info(spr_button_start);
  const double x = W / 2, y = H / 2 + W / 2;  // its place, at rest at scale 1
  const Box area{x + m.mask_left - m.xorigin, y + m.mask_top - m.yorigin, x + m.mask_right - m.xorigin,
                 y + m.mask_bottom - m.yorigin};
  Box all{W, H, 0, 0};
  for (int language = 0; language < 6; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    const fs::path d = fs::temp_directory_path() / ("cl_play_caption_" + std::to_string(getpid()));
    fs::create_directories(d);
    std::ofstream(d / "settings.ini") << "[mydata]\nglobal.language=" << language << "\n";
    const fs::path png = d / "menu.png";
    const SimRun r = sim({"--frames", "331", "--settings", d.string(), "--png", "330:" + png.string(),
                          "--sprite-cache", shared_sprite_cache()});
    ASSERT_EQ(r.status, 0) << r.out;
    const Image frame = load_png(png.string());
    fs::remove_all(d);
    ASSERT_EQ(frame.width, int(W));
    // The caption's bright pixels in the band around the button: in the
    // rainbow colour, where the glitter that sinks through it is a pale
    // blue-white and the background dark.
    Box caption{W, H, 0, 0};
    for (int py = 1280; py < 1560; ++py)
      for (int qx = 0; qx < frame.width; ++qx) {
        const std::uint8_t* p = frame.at(qx, py);
        if (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 0.35 * 255) continue;
        if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) < 120) continue;
        caption.left = std::min(caption.left, double(qx));
        caption.right = std::max(caption.right, qx + 1.0);
        caption.top = std::min(caption.top, double(py));
        caption.bottom = std::max(caption.bottom, py + 1.0);
      }
    ASSERT_LT(caption.left, caption.right) << "no caption drawn";
    EXPECT_GE(caption.left, area.left);
    EXPECT_LE(caption.right, area.right);
    EXPECT_GE(caption.top, area.top);
    EXPECT_LE(caption.bottom, area.bottom);
    all = {std::min(all.left, caption.left), std::min(all.top, caption.top), std::max(all.right, caption.right),
           std::max(all.bottom, caption.bottom)};
  }
  EXPECT_LE(all.left - area.left, 6);
  EXPECT_LE(area.right - all.right, 6);
  EXPECT_LE(all.top - area.top, 6);
  EXPECT_LE(area.bottom - all.bottom, 6);
}

TEST(HitAreas, PlayControlsAnswerWhereTheyAreDrawn) {
  MenuGame h;
  h.to_menu();
  press_play(h.g());
  h.run(100);
  ASSERT_TRUE(h.w().exists(id(Kind::button_pause_small)));
  const Probe probes[] = {
      // The pause button: a circle of 59 pixels about (540, 1412).
      {"pause, middle", 540, 1412, Kind::button_pause_small},
      {"pause, just inside the bottom", 540, 1469, Kind::button_pause_small},
      {"pause, corner of its box", 480, 1352, std::nullopt},
      // The red ring: 111 pixels about (540, 1620), where its outer arcs end.
      {"just under the pause icon", 540, 1480, std::nullopt},
      {"just above the red ring", 540, 1505, std::nullopt},
      {"red, top of the ring", 540, 1518, Kind::button_shoot_2},
      {"red, bottom of the ring", 540, 1722, Kind::button_shoot_2},
      {"red, corner of the image's old box", 410, 1490, std::nullopt},
      {"red, diagonal outside the ring", 540 + 90, 1620 + 90, std::nullopt},
      {"between green and red", 396, 1620, std::nullopt},
      {"green, inside the right of the ring", 354, 1620, Kind::button_shoot_1},
      {"blue, inside the left of the ring", 726, 1620, Kind::button_shoot_3},
  };
  for (const Probe& p : probes) expect_found(h, p);
}

TEST(HitAreas, AClickJustUnderThePauseIconNeitherShootsNorPauses) {
  MenuGame h;
  h.to_menu();
  press_play(h.g());
  h.run(100);
  h.tap(540, 1480);
  EXPECT_EQ(h.count(Kind::bullet), 0);
  EXPECT_EQ(h.s().pause, 0);
  h.tap(540, 1440);  // on the icon: pauses
  EXPECT_EQ(h.s().pause, 1);
}

TEST(HitAreas, TheHardcoreImageKeepsTheRingAsTheArea) {
  MenuGame h;
  h.to_menu();
  h.s().skin = 13;
  h.s().sbuy13 = 1;
  press_play(h.g());
  h.run(100);
  const Instance* red = h.w().first(id(Kind::button_shoot_2));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->sprite, spr_button);
  const Box b = h.w().bounding_box(*red);
  EXPECT_DOUBLE_EQ(b.top, 1620 - 111);
  EXPECT_DOUBLE_EQ(b.bottom, 1620 + 111);
}

}  // namespace
}  // namespace cl::test
