// The tally's texts as the renderer draws them with the game's fonts: every
// rating word stays clear of the screen's edges and of the "GAME SCORE"
// title, and the prompt and the score fit between their neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "gameover/tally.hpp"
#include "platform/sdl/renderer.hpp"
#include "sdl/test_assets.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

constexpr int kMargin = 64;  // room pixels kept free at each side

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool empty() const { return x1 < x0; }
};

class TallyLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { canvas_ = new OffscreenCanvas(int(W), int(H), CL_ASSET_DIR, kRoom); }
  static void TearDownTestSuite() {
    delete canvas_;
    canvas_ = nullptr;
  }

  // The lit box of one of the tally's texts, drawn alone in white.
  Box box_of(Tally& t, const std::string& text) {
    DrawList all;
    all.space = Space::screen;
    t.on_draw_gui(all);
    DrawList one;
    for (const DrawCommand& c : all.commands())
      if (c.kind == DrawKind::text && c.text == text && !(c.outline > 0)) one.commands().push_back(c);
    EXPECT_EQ(one.commands().size(), 1u) << text;
    canvas_->draw(one, 0, 0);
    Box b;
    SDL_Surface* s = canvas_->surface();
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        if (pixel(s, x, y).r > 64) {
          b.x0 = std::min(b.x0, x);
          b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y);
          b.y1 = std::max(b.y1, y);
        }
    return b;
  }

  static OffscreenCanvas* canvas_;
};
OffscreenCanvas* TallyLayout::canvas_ = nullptr;

TEST_F(TallyLayout, EveryRatingWordFitsAboveTheTitle) {
  Harness h;
  h.s().colour = c_white;
  for (double score : {500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3500.0, 4500.0, 5500.0, 6500.0, 8000.0}) {
    h.s().gamescore = score;
    auto& t = h.w().create<Tally>(0, 0, 0);
    t.show_rating = 1;
    SCOPED_TRACE(t.rating);
    const Box word = box_of(t, t.rating);
    const Box title = box_of(t, "GAME SCORE");
    ASSERT_FALSE(word.empty());
    ASSERT_FALSE(title.empty());
    EXPECT_GE(word.x0, kMargin);
    EXPECT_LE(word.x1, int(W) - 1 - kMargin);
    EXPECT_GE(word.y0, kMargin);
    EXPECT_LT(word.y1 + 24, title.y0) << "the word runs into the title";
    t.destroy();
  }
}

TEST_F(TallyLayout, TitleScoreAndPromptStandApart) {
  Harness h;
  h.s().colour = c_white;
  h.s().gamescore = 99990;
  auto& t = h.w().create<Tally>(0, 0, 0);
  t.target_count = 99990;
  t.can_change = 1;
  const Box title = box_of(t, "GAME SCORE");
  const Box score = box_of(t, "99990");
  const Box prompt = box_of(t, Tally::prompt(Platform::desktop));
  EXPECT_LT(title.y1 + 100, score.y0);
  EXPECT_LT(score.y1 + 200, prompt.y0);
  for (const Box& b : {title, score, prompt}) {
    EXPECT_GE(b.x0, kMargin);
    EXPECT_LE(b.x1, int(W) - 1 - kMargin);
  }
  EXPECT_LE(prompt.y1, int(H) - 1 - kMargin);
}

}  // namespace
}  // namespace cl::test
