// The usual drawing against the plain one (every command blended as it
// comes, nothing kept): real screens of the game drawn frame after frame by
// both, compared pixel by pixel. On the software renderer, which makes the
// runner's PNG frames, the two must agree exactly; on an accelerated one
// (a window under an X server, where there is one) within the rounding of
// its own blending. The kept pictures must follow what they stand for: a
// layer that moves, a view that moves, a sprite read again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "control/registry.hpp"
#include "core/routines.hpp"
#include "gameover/tally.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/memory_storage.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/sdl/renderer.hpp"
#include "runner/bot.hpp"
#include "support/to_tally.hpp"

namespace cl::test {
namespace {

// The real window's size.
constexpr int kWidth = 540, kHeight = 960;

// A headless game brought to a screen, then stepped a frame at a time.
struct Played {
  NullAudio audio;
  MemoryStorage storage;
  HeadlessSystem system;
  std::unique_ptr<Game> game;
  Bot bot{Bot::Aim::right};
  bool bot_plays = false;

  explicit Played(Platform p) {
    system.platform_ = p;
    game = std::make_unique<Game>(register_kinds, audio, storage, system);
    game->start(false);
  }
  void tick() {
    system.clock += 16;
    if (bot_plays) bot.before_frame(*game);
    game->tick();
  }
  void run(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  void tap_on(Kind k) {
    const Instance* i = game->world.first(id(k));
    ASSERT_NE(i, nullptr) << kind_name(id(k));
    const Box b = game->world.bounding_box(*i);
    game->input.press(0, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    tick();
    game->input.release(0, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    tick();
  }
  const DrawList& list() const { return game->draw; }
  double vx() const { return game->world.view_x; }
  double vy() const { return game->world.view_y; }
};

struct ScreenCase {
  const char* name;
  std::function<void(Played&)> setup;
};

constexpr int kSettled = 240;  // the menu built, popped in and faded in

const ScreenCase kScreens[] = {
    {"Menu", [](Played& p) { p.run(kSettled); }},
    {"Wave40",
     [](Played& p) {
       p.run(kSettled);
       p.bot_plays = true;
       ASSERT_TRUE(play_to_wave(*p.game, p.bot, 40, 2'000'000, [&] { p.system.clock += 16; }));
     }},
    {"Store",
     [](Played& p) {
       p.game->state.glintras = 7;
       p.run(kSettled);
       p.tap_on(Kind::button_currency);
       p.run(150);
     }},
    {"Tally",
     [](Played& p) {
       p.run(kSettled);
       ASSERT_TRUE(end_game_to_tally(*p.game, 2500, [&] { p.tick(); }));
       p.run(60);
     }},
};

// How far two pictures of the same size are apart: the largest difference
// of any channel of any pixel, and the pixels that differ by more than the
// tolerance.
struct Apart {
  int most = 0;
  long pixels = 0;
  int x = -1, y = -1;  // the first of those
};

Apart apart(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int w, int tolerance) {
  Apart d;
  for (std::size_t i = 0; i < a.size(); ++i) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
      most = std::max(most, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
    d.most = std::max(d.most, most);
    if (most > tolerance) {
      if (d.pixels == 0) {
        d.x = int(i) % w;
        d.y = int(i) / w;
      }
      ++d.pixels;
    }
  }
  return d;
}

std::vector<std::uint32_t> pixels_of(SDL_Surface* s) {
  std::vector<std::uint32_t> px(std::size_t(s->w) * std::size_t(s->h));
  for (int y = 0; y < s->h; ++y)
    std::copy_n(reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch),
                s->w, px.begin() + std::ptrdiff_t(y) * s->w);
  return px;
}

// Two software canvases of the window's size: one drawing plainly, one as
// the game draws.
class FrameReference : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plain_ = new OffscreenCanvas(kWidth, kHeight, CL_ASSET_DIR, kRoom);
    plain_->renderer().set_plain(true);
    fast_ = new OffscreenCanvas(kWidth, kHeight, CL_ASSET_DIR, kRoom);
  }
  static void TearDownTestSuite() {
    delete plain_;
    delete fast_;
    plain_ = fast_ = nullptr;
  }
  // Draws the list on both; how far the usual drawing is from the plain one.
  static Apart both(const DrawList& list, double vx, double vy) {
    plain_->draw(list, vx, vy);
    fast_->draw(list, vx, vy);
    return apart(pixels_of(plain_->surface()), pixels_of(fast_->surface()), kWidth, 0);
  }
  static OffscreenCanvas* plain_;
  static OffscreenCanvas* fast_;
};
OffscreenCanvas* FrameReference::plain_ = nullptr;
OffscreenCanvas* FrameReference::fast_ = nullptr;

class FrameReferenceOf : public FrameReference, public ::testing::WithParamInterface<ScreenCase> {};

// Frame after frame, so that what is kept is kept and used: the same pixels
// as the plain drawing, with fewer of them blended.
TEST_P(FrameReferenceOf, TheUsualDrawingGivesThePlainDrawingsPixelsBlendingLess) {
  Played p(Platform::desktop);
  GetParam().setup(p);
  if (HasFatalFailure()) return;
  RenderStats plain_stats, fast_stats;
  for (int frame = 0; frame < 8; ++frame) {
    p.tick();
    const Apart d = both(p.list(), p.vx(), p.vy());
    EXPECT_EQ(d.pixels, 0) << GetParam().name << " frame " << frame << ": " << d.pixels
                           << " pixels differ, by up to " << d.most << ", the first at " << d.x << "," << d.y;
    plain_stats = plain_->renderer().last_frame_stats();
    fast_stats = fast_->renderer().last_frame_stats();
  }
  EXPECT_LT(fast_stats.blended_px, plain_stats.blended_px) << GetParam().name;
  std::printf("%-8s blended px a frame: plain %lld, usual %lld (%.2f and %.2f screens); kept background %s\n",
              GetParam().name, (long long)plain_stats.blended_px, (long long)fast_stats.blended_px,
              double(plain_stats.blended_px) / (kWidth * kHeight), double(fast_stats.blended_px) / (kWidth * kHeight),
              fast_stats.kept_background ? "yes" : "no");
}

INSTANTIATE_TEST_SUITE_P(Screens, FrameReferenceOf, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu held still keeps its background; once a layer moves, or the
// view, or a sprite is read again, the kept picture must be drawn anew.
// Each change is one that the comparison sees (the plain pictures before
// and after it differ), so a kept picture left as it was would fail it.
TEST_F(FrameReference, AKeptBackgroundIsDrawnAnewWhenWhatItShowsChanges) {
  Played p(Platform::desktop);
  p.run(kSettled);
  const DrawList still = p.list();
  const double vx = p.vx(), vy = p.vy();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(both(still, vx, vy).pixels, 0);
  ASSERT_TRUE(fast_->renderer().last_frame_stats().kept_background) << "the menu's background is not kept";
  const std::vector<std::uint32_t> before = pixels_of(plain_->surface());

  struct Change {
    const char* what;
    std::function<void(DrawList&, double&, double&)> make;
  };
  const Change changes[] = {
      {"a layer moved",
       [](DrawList& l, double&, double&) {
         for (DrawCommand& d : l.commands())
           if (d.kind == DrawKind::tiled && d.sprite == spr_backgrounds_6) d.x += 37;
       }},
      {"the far layer moved by a pixel",
       [](DrawList& l, double&, double&) {
         for (DrawCommand& d : l.commands())
           if (d.kind == DrawKind::tiled && d.sprite == spr_backgrounds_7) d.x += 2;
       }},
      {"the room's colour changed",
       [](DrawList& l, double&, double&) { l.commands().front().colour = rgb(40, 2, 33); }},
      {"the view moved", [](DrawList&, double&, double& y) { y += 8; }},
  };
  for (const Change& c : changes) {
    DrawList changed = still;
    double cx = vx, cy = vy;
    c.make(changed, cx, cy);
    for (int i = 0; i < 3; ++i) {
      const Apart d = both(changed, cx, cy);
      EXPECT_EQ(d.pixels, 0) << c.what << ", draw " << i << ": " << d.pixels << " pixels differ, the first at "
                             << d.x << "," << d.y;
    }
    const Apart seen = apart(before, pixels_of(plain_->surface()), kWidth, 3);
    EXPECT_GT(seen.pixels, 100) << c.what << ": the change does not show, so this checks nothing";
    // And back: the first picture again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(both(still, vx, vy).pixels, 0) << c.what << ", back";
  }
  // A sprite read again from its file: the kept picture is made again from it.
  fast_->renderer().release(spr_backgrounds_7);
  EXPECT_EQ(both(still, vx, vy).pixels, 0);
  EXPECT_TRUE(fast_->renderer().sprite_loaded(spr_backgrounds_7));
}

// The menu's background, kept; then drawing where the layers drift every
// frame (as in play) until the picture has gone unused long enough to be
// freed; then the menu again: the picture made anew gives the plain
// drawing's pixels.
std::vector<DrawList> drifting(const DrawList& still, int draws) {
  std::vector<DrawList> lists;
  for (int i = 0; i < draws; ++i) {
    DrawList l = still;
    for (DrawCommand& d : l.commands())
      if (d.kind == DrawKind::tiled && d.sprite == spr_backgrounds_6) d.x += 1 + i % 7;
    lists.push_back(std::move(l));
  }
  return lists;
}
constexpr int kDriftDraws = 150;  // past the draws a kept picture outlives its last use

TEST_F(FrameReference, AKeptBackgroundGoneUnusedIsFreedAndMadeAgainTheSame) {
  Played p(Platform::desktop);
  p.run(kSettled);
  const DrawList still = p.list();
  const double vx = p.vx(), vy = p.vy();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(both(still, vx, vy).pixels, 0);
  ASSERT_TRUE(fast_->renderer().last_frame_stats().kept_background);
  ASSERT_TRUE(fast_->renderer().holds_kept_background());
  int drawn = 0;
  for (const DrawList& l : drifting(still, kDriftDraws)) {
    const Apart d = both(l, vx, vy);
    EXPECT_EQ(d.pixels, 0) << "drifting, draw " << ++drawn;
    EXPECT_FALSE(fast_->renderer().last_frame_stats().kept_background) << "draw " << drawn;
  }
  EXPECT_FALSE(fast_->renderer().holds_kept_background()) << "the unused picture is still held";
  for (int i = 0; i < 3; ++i) {
    const Apart d = both(still, vx, vy);
    EXPECT_EQ(d.pixels, 0) << "the menu again, draw " << i << ": " << d.pixels << " pixels differ, the first at "
                           << d.x << "," << d.y;
  }
  EXPECT_TRUE(fast_->renderer().last_frame_stats().kept_background) << "the background is not kept again";
}

// What the draw counts: a list of one opaque box over the room copies the
// room's pixels and blends none; a see-through box over half of it blends
// half the room's pixels.
TEST_F(FrameReference, TheStatsCountThePixelsBlendedAndCopied) {
  DrawList list;
  list.rect(0, 0, kRoomWidth, kRoomHeight, c_red, 1);
  list.rect(0, 0, kRoomWidth, kRoomHeight / 2, c_blue, 0.5);
  fast_->draw(list, 0, 0);
  const RenderStats& s = fast_->renderer().last_frame_stats();
  EXPECT_EQ(s.copied_px, kWidth * kHeight);
  EXPECT_EQ(s.blended_px, kWidth * kHeight / 2);
  EXPECT_EQ(s.draw_calls, 2);
}

// An accelerated renderer on a hidden window of the real size, where one is
// reachable (an X server on DISPLAY with a GL driver, such as Xvfb with
// Mesa's software GL), with a plain and a usual drawing on it.
class Accelerated : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X server";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    video_ = true;
    window_ = SDL_CreateWindow("reference", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    sdl_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!sdl_) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
    SDL_RenderSetLogicalSize(sdl_, kRoomWidth, kRoomHeight);
    plain_ = std::make_unique<Renderer>(sdl_, CL_ASSET_DIR, kRoom);
    fast_ = std::make_unique<Renderer>(sdl_, CL_ASSET_DIR, kRoom);
    plain_->set_plain(true);
  }
  void TearDown() override {
    plain_.reset();
    fast_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::vector<std::uint32_t> read() const {
    std::vector<std::uint32_t> px(std::size_t(kWidth) * kHeight);
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kWidth * 4);
    return px;
  }
  // Draws the list plainly, then as usual; how far the second is from the
  // first, which `want` receives.
  Apart both(const DrawList& list, double vx, double vy, std::vector<std::uint32_t>* want = nullptr) {
    plain_->draw(list, vx, vy);
    const std::vector<std::uint32_t> plain = read();
    const auto lit = std::count_if(plain.begin(), plain.end(), [](std::uint32_t v) { return (v & 0xffffff) != 0; });
    EXPECT_GT(lit, long(plain.size() / 2)) << "nothing read back from the window";
    fast_->draw(list, vx, vy);
    if (want) *want = plain;
    return apart(plain, read(), kWidth, kTolerance);
  }
  // Within the few levels its rounding of a blend can differ by when the
  // same pixels are blended in another order of steps.
  static constexpr int kTolerance = 4;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> plain_, fast_;
};

// The same comparison as on the software renderer.
TEST_F(Accelerated, TheUsualDrawingMatchesThePlainOneWithinRounding) {
  for (const ScreenCase& c : kScreens) {
    Played p(Platform::desktop);
    c.setup(p);
    if (HasFatalFailure()) break;
    for (int frame = 0; frame < 6; ++frame) {
      p.tick();
      const Apart d = both(p.list(), p.vx(), p.vy());
      EXPECT_EQ(d.pixels, 0) << c.name << " frame " << frame << ": " << d.pixels << " pixels differ by more than "
                             << kTolerance << ", by up to " << d.most << ", the first at " << d.x << "," << d.y;
      if (frame == 5) std::printf("%-8s most apart %d\n", c.name, d.most);
    }
  }
}

// What the accelerated drawing keeps or leaves out must follow what it
// stands for: the overlay's column, redrawn as the view moves it by a
// fraction of a pixel or its opacity changes; the first box, drawn as the
// clear, in its own colour and, once a shake moves the view, with the
// backdrop beside it; the rows of farther layers left out under a near
// layer's opaque rows, as that layer moves or becomes see-through (the
// first draw of each change is drawn whole, the background's picture not
// yet made); the background's picture as the view moves. Each
// change is one the comparison sees (the plain pictures before and after
// it differ), and each is drawn a few times running, so that what is kept
// from the first of them is used by the next.
TEST_F(Accelerated, WhatIsKeptFollowsEveryChangeOfWhatItShows) {
  Played p(Platform::desktop);
  p.run(kSettled);
  const DrawList still = p.list();
  const double vx = p.vx(), vy = p.vy();
  std::vector<std::uint32_t> before;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(both(still, vx, vy, &before).pixels, 0);
  struct Change {
    const char* what;
    std::function<void(DrawList&, double&, double&)> make;
  };
  auto layer = [](DrawList& l, SpriteId s) -> DrawCommand& {
    for (DrawCommand& d : l.commands())
      if (d.kind == DrawKind::tiled && d.sprite == s) return d;
    ADD_FAILURE() << "no " << sprite_info(s).name << " in the menu";
    return l.commands().front();
  };
  auto overlay = [&](DrawList& l) -> DrawCommand& { return layer(l, spr_shader); };
  const Change changes[] = {
      {"the view moved down a fraction of a pixel", [](DrawList&, double&, double& y) { y += 0.37; }},
      {"the view shaken across and up", [](DrawList&, double& x, double& y) { x += 5.3; y -= 7.6; }},
      {"the view shaken the other way", [](DrawList&, double& x, double& y) { x -= 6.1; y += 9.25; }},
      {"the overlay more opaque", [&](DrawList& l, double&, double&) { overlay(l).alpha = 0.6; }},
      {"the overlay moved", [&](DrawList& l, double&, double&) { overlay(l).y += 3.3; }},
      {"the overlay's tiles meeting on pixels' centres", [&](DrawList& l, double&, double&) { overlay(l).y += 5; }},
      {"the room's colour changed", [](DrawList& l, double&, double&) { l.commands().front().colour = rgb(90, 2, 33); }},
      // The layers under a near layer's opaque rows are left out there.
      {"a near layer see-through", [&](DrawList& l, double&, double&) { layer(l, spr_backgrounds_5).alpha = 0.7; }},
      {"a near layer moved down", [&](DrawList& l, double&, double&) { layer(l, spr_backgrounds_5).y += 37; }},
      {"a near layer moved up a fraction", [&](DrawList& l, double&, double&) { layer(l, spr_backgrounds_5).y -= 0.3; }},
  };
  for (const Change& c : changes) {
    DrawList changed = still;
    double cx = vx, cy = vy;
    c.make(changed, cx, cy);
    std::vector<std::uint32_t> after;
    for (int i = 0; i < 3; ++i) {
      const Apart d = both(changed, cx, cy, &after);
      EXPECT_EQ(d.pixels, 0) << c.what << ", draw " << i << ": " << d.pixels << " pixels differ by up to " << d.most
                             << ", the first at " << d.x << "," << d.y;
    }
    EXPECT_GT(apart(before, after, kWidth, kTolerance).pixels, 100) << c.what << ": the change does not show";
    for (int i = 0; i < 2; ++i) EXPECT_EQ(both(still, vx, vy).pixels, 0) << c.what << ", back";
  }
}

// In play the far sky lies straight on the room's clear: it is copied from
// its column of row values and its stars drawn over, which must give the
// plain drawing's pixels however the layer drifts, the view shakes (the
// backdrop showing beside the room's box), the room's colour or the sky's
// opacity changes; and it must be drawn so (the copy counted), not quietly
// drawn whole, wherever no edge lies on a pixel's centre.
TEST_F(Accelerated, TheSkyIsCopiedFromItsColumnWithItsStarsOver) {
  Played p(Platform::desktop);
  p.run(kSettled);
  p.bot_plays = true;
  ASSERT_TRUE(play_to_wave(*p.game, p.bot, 3, 2'000'000, [&] { p.system.clock += 16; }));
  const DrawList still = p.list();
  auto sky = [](DrawList& l) -> DrawCommand& {
    for (DrawCommand& d : l.commands())
      if (d.kind == DrawKind::tiled && d.sprite == spr_backgrounds_7) return d;
    ADD_FAILURE() << "no sky in play";
    return l.commands().front();
  };
  ASSERT_EQ(&sky(const_cast<DrawList&>(still)), &const_cast<DrawList&>(still).commands()[1])
      << "the sky is not the first layer on the clear";
  struct Change {
    const char* what;
    std::function<void(DrawList&, double&, double&)> make;
  };
  const Change changes[] = {
      {"as it is", [](DrawList&, double&, double&) {}},
      {"drifted a third of a pixel", [&](DrawList& l, double&, double&) { sky(l).x -= 0.6625; }},
      {"drifted by a tile and a fraction", [&](DrawList& l, double&, double&) { sky(l).x -= 1080 + 37.3; }},
      {"the view shaken across and down", [](DrawList&, double& x, double& y) { x += 5.3; y += 7.6; }},
      {"the view shaken the other way", [](DrawList&, double& x, double& y) { x -= 6.1; y -= 3.25; }},
      {"the view shaken far across, stars beside the box, another colour in it",
       [](DrawList& l, double& x, double& y) {
         x -= 61.3;
         y += 2.2;
         l.commands().front().colour = rgb(20, 60, 90);
       }},
      {"the room's colour changed", [](DrawList& l, double&, double&) { l.commands().front().colour = rgb(90, 2, 33); }},
      {"the sky half see-through and tinted",
       [&](DrawList& l, double&, double&) {
         sky(l).alpha = 0.5;
         sky(l).colour = rgb(200, 255, 120);
       }},
  };
  for (const Change& c : changes) {
    DrawList changed = still;
    double vx = p.vx(), vy = p.vy();
    c.make(changed, vx, vy);
    for (int i = 0; i < 2; ++i) {
      const Apart d = both(changed, vx, vy);
      EXPECT_EQ(d.pixels, 0) << c.what << ", draw " << i << ": " << d.pixels << " pixels differ by up to " << d.most
                             << ", the first at " << d.x << "," << d.y;
      EXPECT_GT(fast_->last_frame_stats().copied_px, kWidth * kHeight / 2) << c.what << ": the sky was not copied";
    }
  }
}

// The kept background on the accelerated renderer, as on the software one:
// the picture freed after drawing where the layers drift, and made again at
// the window's size with the plain drawing's pixels.
TEST_F(Accelerated, AKeptBackgroundGoneUnusedIsFreedAndMadeAgainTheSame) {
  Played p(Platform::desktop);
  p.run(kSettled);
  const DrawList still = p.list();
  const double vx = p.vx(), vy = p.vy();
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(both(still, vx, vy, &first).pixels, 0);
  ASSERT_TRUE(fast_->holds_kept_background());
  const std::vector<DrawList> lists = drifting(still, kDriftDraws);
  for (std::size_t i = 0; i + 1 < lists.size(); ++i) fast_->draw(lists[i], vx, vy);
  EXPECT_EQ(both(lists.back(), vx, vy).pixels, 0);
  EXPECT_FALSE(fast_->holds_kept_background()) << "the unused picture is still held";
  for (int i = 0; i < 3; ++i) {
    const Apart d = both(still, vx, vy);
    EXPECT_EQ(d.pixels, 0) << "the menu again, draw " << i << ": " << d.pixels << " pixels differ by up to "
                           << d.most << ", the first at " << d.x << "," << d.y;
  }
  EXPECT_TRUE(fast_->holds_kept_background());
  EXPECT_TRUE(fast_->last_frame_stats().kept_background) << "the background is not kept again";
  EXPECT_EQ(apart(first, read(), kWidth, kTolerance).pixels, 0);
}

}  // namespace
}  // namespace cl::test
