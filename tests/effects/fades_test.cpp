// The full-screen fades: in from black, the rainbow flash and the fade to
// black that ends the application.
#include <gtest/gtest.h>

#include <string>

#include "control/probes.hpp"
#include "effects/fades.hpp"

namespace cl::test {
namespace {

struct FadeCase {
  const char* name;
  Kind kind;
  double start, step;
  int last_frame;     // last frame on which it is drawn
  bool rainbow;       // drawn in the rainbow colour, else black
  bool quits;         // ends the application after its last frame
};

class Fades : public ::testing::TestWithParam<FadeCase> {};

const DrawCommand* screen_rect(const DrawList& d) {
  const DrawCommand* found = nullptr;
  for (const DrawCommand& c : d.commands()) {
    if (c.kind != DrawKind::rect || c.space != Space::screen) continue;
    EXPECT_EQ(found, nullptr) << "one rectangle a frame";
    found = &c;
  }
  return found;
}

TEST_P(Fades, CoverTheViewAndEndOnTheirFrame) {
  const FadeCase& c = GetParam();
  ProbedGame h;
  h.start();
  h.run(50);  // the menu room's own fade-in is over
  ASSERT_EQ(h.count(Kind::fade), 0);
  h.w().view_w = 720;  // whatever the view, the rectangle covers it
  h.w().view_h = 1280;
  ASSERT_NE(h.w().create_kind(id(c.kind), 300, 400, -10), nullptr);

  for (int f = 1; f <= c.last_frame; ++f) {
    SCOPED_TRACE(f);
    h.tick();
    ASSERT_EQ(h.count(c.kind), 1);
    const DrawCommand* r = screen_rect(h.g().draw);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->filled);
    EXPECT_EQ(r->x, -1);
    EXPECT_EQ(r->y, -1);
    EXPECT_EQ(r->x2, 720);
    EXPECT_EQ(r->y2, 1280);
    EXPECT_EQ(r->colour, c.rainbow ? h.s().colour : c_black);
    EXPECT_NEAR(r->alpha, c.start + c.step * f, 1e-9);
    EXPECT_FALSE(h.system.quit_called);
  }
  h.tick();
  if (c.quits) {
    EXPECT_TRUE(h.w().quit_requested());
    EXPECT_TRUE(h.system.quit_called);
  } else {
    EXPECT_EQ(h.count(c.kind), 0);
    EXPECT_EQ(screen_rect(h.g().draw), nullptr);
    EXPECT_FALSE(h.system.quit_called);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Fades,
    ::testing::Values(
        // From opacity 1 the screen clears within 40 frames; gone on the 41st.
        FadeCase{"FadeIn", Kind::fade, 1, -0.025, 40, false, false},
        // 0.9, clear within 30 frames, gone on the 31st.
        FadeCase{"RainbowFlash", Kind::fade_rainbow, 0.9, -0.03, 30, true, false},
        // Black after 15 frames; the application ends on the 16th.
        FadeCase{"QuitFade", Kind::fade_reverse_end, 0, 0.07, 15, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MenuRoomStart, OpensOnAFullBlackScreenThatClearsWithin40Frames) {
  ProbedGame h;
  h.start();
  ASSERT_EQ(h.count(Kind::fade), 1);
  EXPECT_EQ(h.w().first<Fade>()->opacity, 1);
  h.run(40);
  ASSERT_EQ(h.count(Kind::fade), 1);
  EXPECT_NEAR(h.w().first<Fade>()->opacity, 0, 1e-9);
  h.tick();
  EXPECT_EQ(h.count(Kind::fade), 0);
}

}  // namespace
}  // namespace cl::test
