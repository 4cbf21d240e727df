// Pop-ups, debris and explosions: growth, lifetimes, colours, motion, drawing
// and standing still while frozen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "engine/real.hpp"
#include "support/harness.hpp"

namespace cl {
namespace {

using Spawn = std::function<Instance&(Game&)>;

// Gives debris the same shape as the other spawners in the table, which need a reference to the
// one instance made. The piece is looked up in the world after spawning; each call overwrites the
// pointer, so the last one visited is returned. With no debris in the world the pointer would stay
// null, so the count of 1 must not become 0.
Instance& one_debris(Game& g) {
  spawn_debris(g, 300, 400, 1, c_red, 7);
  Instance* d = nullptr;
  g.world.each(id(Kind::debris), [&](Instance& i) { d = &i; });  // the newest piece
  return *d;
}

struct Effect {
  const char* name;
  Spawn spawn;
  int frames;          // steps it lives for: removed on this step
  double final_alpha;  // alpha on the step that removes it
};

// The lengths and final alphas belong together. A pop-up loses 0.025 a step, so 40 steps take it
// from 1 to 0. The explosion loses 0.02 a step and goes after 17, at 1 - 0.34 = 0.66, while still
// well visible. A change to a fade rate or a lifetime has to change its row here too.
const Effect kEffects[] = {
    {"points", [](Game& g) -> Instance& { return spawn_points(g, 540, 640, 10, c_white); }, 40, 0},
    {"negpoints", [](Game& g) -> Instance& { return spawn_negpoints(g, 540, 640, 10); }, 40, 0},
    {"debris", one_debris, 50, 0},
    {"explosion", [](Game& g) -> Instance& { return spawn_explosion(g, 540, 960); }, 17, 0.66},
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of the type. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const Effect& e, std::ostream* os) { *os << e.name; }

class EffectLifetime : public ::testing::TestWithParam<Effect> {};

// Runs to one step before the end, then takes the last frame apart into its step and its removal,
// so that the marked but still present instance can be examined between the two.
TEST_P(EffectLifetime, RemovesItselfOnItsLastStep) {
  test::Harness h;
  const Effect& e = GetParam();
  Instance& inst = e.spawn(h.g());
  const Handle handle = inst.handle();
  h.run(e.frames - 1);
  ASSERT_EQ(h.w().get(handle), &inst) << "gone too early";
  // One step early the alpha must still be above its final value, for the explosion 0.68 against
  // 0.66.
  EXPECT_TRUE(rgt(inst.alpha, e.final_alpha));
  // The last frame's step marks it; it is still readable until removal.
  h.w().run_step();
  EXPECT_TRUE(inst.destroyed());
  EXPECT_NEAR(inst.alpha, e.final_alpha, 1e-9);
  h.w().run_removal();
  // Only the handle is asked after the removal; the reference inst is no longer used.
  EXPECT_EQ(h.w().get(handle), nullptr);
}

TEST_P(EffectLifetime, FrozenEffectStandsStillAndResumesWhereItStopped) {
  // No controller: it would lift the freeze on the next frame outside pause.
  test::Harness h(Platform::desktop, false);
  const Effect& e = GetParam();
  Instance& inst = e.spawn(h.g());
  const Handle handle = inst.handle();
  // Has to be less than the shortest life in the table, the explosion's 17, so that each effect is
  // still there to be frozen.
  const int before = 5;
  h.run(before);
  h.w().freeze(inst);
  const double x = inst.x, y = inst.y, xs = inst.xscale, ys = inst.yscale, a = inst.angle,
               al = inst.alpha;
  // Four times the longest life in the table, so an effect that went on counting while frozen
  // would be gone by now.
  h.run(200);
  ASSERT_EQ(h.w().get(handle), &inst);
  EXPECT_EQ(inst.x, x);
  EXPECT_EQ(inst.y, y);
  EXPECT_EQ(inst.xscale, xs);
  EXPECT_EQ(inst.yscale, ys);
  EXPECT_EQ(inst.angle, a);
  EXPECT_EQ(inst.alpha, al);
  h.w().unfreeze(inst);
  // Steps spent frozen do not count. For a pop-up 5 were used before the freeze and 34 run here,
  // which makes 39, and the tick below is the 40th that removes it.
  h.run(e.frames - before - 1);
  EXPECT_EQ(h.w().get(handle), &inst);
  h.tick();
  EXPECT_EQ(h.w().get(handle), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLifetime, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pop-ups -----------------------------------------------------------------

struct PopupCase {
  Kind kind;
  double pts;
  double start_scale;  // the scale set one frame after creation
};

void PrintTo(const PopupCase& c, std::ostream* os) {
  *os << kind_name(id(c.kind)) << " " << c.pts;
}

class PopupScale : public ::testing::TestWithParam<PopupCase> {};

// Each swell is random, so every frame is held to its range and the sum to a narrower one. 39
// swells could add anything from 3.9 to 9.75, but the total must lie within 1.2 of the average, 39
// * 0.175 = 6.825. A swell stuck at either end of its range passes frame by frame and fails there.
TEST_P(PopupScale, JumpsAfterOneFrameThenSwellsRisesAndFades) {
  test::Harness h;
  const PopupCase& c = GetParam();
  // The two spawners return unrelated reference types, so both branches are cast to the base for
  // the conditional to have one type.
  Instance& p = c.kind == Kind::points ? static_cast<Instance&>(spawn_points(h.g(), 540, 640, c.pts, c_white))
                                       : static_cast<Instance&>(spawn_negpoints(h.g(), 540, 640, c.pts));
  EXPECT_EQ(p.depth, depth::popups);
  EXPECT_EQ(p.xscale, 1);
  h.tick();
  // The jump comes before the frame's swell of 0.1 to 0.25.
  EXPECT_GE(p.xscale, c.start_scale + 0.1 - 1e-9);
  EXPECT_LE(p.xscale, c.start_scale + 0.25 + 1e-9);
  // Frame 1 holds the jump and was checked above. The loop stops after frame 39 because the 40th
  // step removes the pop-up and p would no longer be valid.
  for (int f = 2; f < 40; ++f) {
    const double s = p.xscale, y = p.y, a = p.alpha;
    h.tick();
    ASSERT_GE(p.xscale - s, 0.1 - 1e-9) << "frame " << f;
    ASSERT_LE(p.xscale - s, 0.25 + 1e-9) << "frame " << f;
    ASSERT_EQ(p.yscale, p.xscale);
    ASSERT_DOUBLE_EQ(p.y, y - 1);
    ASSERT_NEAR(p.alpha, a - 0.025, 1e-9);
  }
  // 39 swells of 0.175 on average: about 12 for the 100 pop-up.
  EXPECT_NEAR(p.xscale, c.start_scale + 39 * 0.175, 1.2);
  // One pixel up on each of the 39 frames, the first included: 640 becomes 601.
  EXPECT_DOUBLE_EQ(p.y, 640 - 39);
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupScale,
                         ::testing::Values(PopupCase{Kind::points, 10, 1.4},
                                           PopupCase{Kind::points, 50, 3},
                                           PopupCase{Kind::points, 100, 5},
                                           PopupCase{Kind::negpoints, 10, 1.4}),
                         [](const auto& info) {
                           // Points appear three times, so the kind alone would give duplicate
                           // test names. The cast to int drops the decimals, since GoogleTest
                           // allows no dot in a name: points_50, not points_50.000000.
                           return std::string(kind_name(id(info.param.kind))) + "_" +
                                  std::to_string(int(info.param.pts));
                         });

TEST(Popup, PointsFollowTheRainbowWhileNegpointsStayBlack) {
  test::Harness h;
  Points& plus = spawn_points(h.g(), 540, 640, 10, c_red);
  NegPoints& minus = spawn_negpoints(h.g(), 540, 640, 10);
  Colour first = 0;
  bool changed = false;
  for (int f = 1; f < 40; ++f) {
    h.tick();
    if (f == 1) first = h.s().colour;
    changed = changed || h.s().colour != first;
    // Both are read after the same tick, so a pop-up that took the colour a frame late would fail
    // on the frames where it changes. The red given at creation must not survive the first frame.
    ASSERT_EQ(plus.tint, h.s().colour) << "frame " << f;
    ASSERT_EQ(minus.tint, c_black) << "frame " << f;
  }
  EXPECT_TRUE(changed) << "the rainbow colour never moved, so following it proves nothing";
}

TEST(Popup, DrawsSignedNumberCentredAtItsScaleTintAndAlpha) {
  test::Harness h;
  Points& plus = spawn_points(h.g(), 500, 600, 50, c_red);
  NegPoints& minus = spawn_negpoints(h.g(), 200, 300, 10);
  h.tick();
  std::vector<DrawCommand> own;  // the pop-ups' texts in their own tints
  for (const DrawCommand& c : h.g().draw.commands())
    if (c.kind == DrawKind::text && c.font == fnt_text_points && c.colour != kNegOutline && !(c.outline > 0))
      own.push_back(c);
  // Outline copies were filtered out above, so exactly one text for each pop-up is left. The loop
  // tells them apart by their text and does not depend on which is drawn first.
  ASSERT_EQ(own.size(), 2u);
  for (const DrawCommand& c : own) {
    const Instance& p = c.text == "+50" ? static_cast<const Instance&>(plus) : static_cast<const Instance&>(minus);
    if (c.text != "+50") {
      EXPECT_EQ(c.text, "-10");
    }
    EXPECT_EQ(c.space, Space::room);
    EXPECT_EQ(c.halign, HAlign::centre);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
    EXPECT_EQ(c.xscale, p.xscale);
    EXPECT_EQ(c.yscale, p.yscale);
    EXPECT_EQ(c.colour, p.tint);
    EXPECT_EQ(c.alpha, p.alpha);
  }
}

// The black "-10" would vanish on the dark ground: a light outline that grows
// with the pop-up lies all round it, under the black text.
TEST(Popup, NegpointsHasALightOutlineUnderItsBlackText) {
  test::Harness h;
  NegPoints& minus = spawn_negpoints(h.g(), 200, 300, 10);
  // 30 frames stay inside the pop-up's life of 40, so minus can be read throughout.
  for (int f = 0; f < 30; ++f) {
    h.tick();
    std::vector<DrawCommand> minus_texts;
    for (const DrawCommand& c : h.g().draw.commands())
      if (c.kind == DrawKind::text && c.text == "-10") minus_texts.push_back(c);
    // At least four outline copies and the text itself: fewer could not reach out on all four
    // sides.
    ASSERT_GE(minus_texts.size(), 5u) << "frame " << f;
    // The commands are taken in drawing order, so the last one lies on top and all before it must
    // belong to the outline.
    const DrawCommand& top = minus_texts.back();
    EXPECT_EQ(top.colour, c_black) << "the text itself stays black, on top";
    // These start at 0, so a side that no copy reaches stays at 0 and fails the lower bound below.
    double left = 0, right = 0, up = 0, down = 0;
    for (std::size_t i = 0; i + 1 < minus_texts.size(); ++i) {
      const DrawCommand& c = minus_texts[i];
      // The three channels are judged by their sum, 600 of at most 765, so a single channel may
      // lie under 200.
      EXPECT_GE(red_of(c.colour) + green_of(c.colour) + blue_of(c.colour), 3 * 200) << "a light outline";
      EXPECT_EQ(c.alpha, minus.alpha);
      EXPECT_EQ(c.xscale, minus.xscale);
      left = std::min(left, c.x - top.x);
      right = std::max(right, c.x - top.x);
      up = std::min(up, c.y - top.y);
      down = std::max(down, c.y - top.y);
    }
    // On every side, by a couple of pixels of the font per unit of scale.
    for (double d : {-left, right, -up, down}) {
      // The reach is measured against the current scale: at a scale of 1.5 the outline must stand
      // out by 3 to 6 pixels on each side, and an outline of fixed width would fail as the pop-up
      // swells.
      EXPECT_GE(d, 2 * minus.xscale) << "frame " << f;
      EXPECT_LE(d, 4 * minus.xscale) << "frame " << f;
    }
  }
}

// ---- debris ------------------------------------------------------------------

struct DebrisCase {
  const char* name;
  SpriteId image;               // as the creator passes it
  // Left empty, each piece gets a scale of its own from 1 to 3; a given value is used as it is for
  // all pieces.
  std::optional<double> scale;  // as the creator passes it
  SpriteId sprite;              // what the pieces get
};

void PrintTo(const DebrisCase& c, std::ostream* os) { *os << c.name; }

class DebrisSpawn : public ::testing::TestWithParam<DebrisCase> {};

TEST_P(DebrisSpawn, PiecesTakeTheCreatorsLookAndFlyStraightWhileSpinning) {
  test::Harness h;
  const DebrisCase& c = GetParam();
  const Colour tint = rgb(10, 200, 30);
  spawn_debris(h.g(), 300, 400, 20, tint, 7, c.image, c.scale);
  ASSERT_EQ(h.count(Kind::debris), 20);

  // The pointers are kept over the whole flight. That holds because the loop below ends at step 49
  // and debris is removed on its 50th.
  std::vector<Debris*> pieces;
  h.w().each_of<Debris>([&](Debris& d) { pieces.push_back(&d); });
  bool both_spins = false;
  for (Debris* d : pieces) {
    EXPECT_EQ(d->tint, tint);
    EXPECT_EQ(d->depth, 7);
    EXPECT_EQ(d->sprite, c.sprite);
    EXPECT_EQ(d->xscale, d->yscale);
    if (c.scale) {
      EXPECT_EQ(d->xscale, *c.scale);
    } else {
      EXPECT_GE(d->xscale, 1);
      EXPECT_LE(d->xscale, 3);
    }
    EXPECT_TRUE(d->spin == 1 || d->spin == -1);
    // Every piece is compared with the first. If both ways are equally likely, 20 pieces agree by
    // chance about once in 524288 runs.
    both_spins = both_spins || d->spin != pieces.front()->spin;
    EXPECT_GE(d->speed, 3);
    EXPECT_LE(d->speed, 7);
    // Equal to its own floor means a whole number of degrees; the angle is held to the same rule.
    EXPECT_EQ(d->direction, std::floor(d->direction));
    EXPECT_GE(d->direction, 0);
    EXPECT_LE(d->direction, 359);
    EXPECT_EQ(d->angle, std::floor(d->angle));
    EXPECT_GE(d->angle, 0);
    EXPECT_LE(d->angle, 359);
  }
  EXPECT_TRUE(both_spins) << "20 pieces all spinning one way";

  std::vector<double> x0, y0;
  for (Debris* d : pieces) x0.push_back(d->x), y0.push_back(d->y);
  for (int f = 1; f < 50; ++f) {
    std::vector<double> angles;
    for (Debris* d : pieces) angles.push_back(d->angle);
    h.tick();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Debris* d = pieces[i];
      // Straight line from the start at constant speed along its direction.
      const double rad = d->direction * 3.14159265358979323846 / 180;
      // The place is worked out from the start, not from the frame before, so small errors would
      // add up and show. The y term is subtracted because angles run anticlockwise while y grows
      // downwards: direction 90 flies up the screen.
      ASSERT_NEAR(d->x, x0[i] + f * d->speed * std::cos(rad), 1e-6);
      ASSERT_NEAR(d->y, y0[i] - f * d->speed * std::sin(rad), 1e-6);
      // spin -1 turns the angle up, spin 1 down, by 1 to 10 degrees.
      const double turn = (d->angle - angles[i]) * -d->spin;
      ASSERT_GE(turn, 1 - 1e-9);
      ASSERT_LE(turn, 10 + 1e-9);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Debris, DebrisSpawn,
    ::testing::Values(DebrisCase{"plain", spr_debris, std::nullopt, spr_debris},
                      DebrisCase{"none_given", spr_none, 0.75, spr_debris},
                      DebrisCase{"block_image", spr_enemy3, 0.3, spr_enemy3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Debris, DrawnAsItsImageWithItsTintWhileTheExplosionIsUntinted) {
  test::Harness h;
  // The piece gets an image other than the explosion's so that the loop below can tell their draw
  // commands apart by sprite.
  spawn_debris(h.g(), 300, 400, 1, c_blue, 7, spr_enemy2, 0.3);
  Explosion& e = spawn_explosion(h.g(), 540, 960);
  e.tint = c_red;  // a stray tint must not colour the burst
  h.tick();
  const Debris& d = *h.w().first<Debris>();
  int found = 0;
  for (const DrawCommand& c : h.g().draw.commands()) {
    if (c.kind != DrawKind::sprite) continue;
    const Instance* src = c.sprite == spr_enemy2 ? static_cast<const Instance*>(&d)
                          : c.sprite == spr_explosion ? static_cast<const Instance*>(&e)
                                                      : nullptr;
    if (!src) continue;
    ++found;
    EXPECT_EQ(c.x, src->x);
    EXPECT_EQ(c.y, src->y);
    EXPECT_EQ(c.xscale, src->xscale);
    EXPECT_EQ(c.yscale, src->yscale);
    EXPECT_EQ(c.angle, src->angle);
    EXPECT_EQ(c.alpha, src->alpha);
    EXPECT_EQ(c.colour, src == &d ? c_blue : c_white);
  }
  // Two matches mean each was drawn once; without this count the test would pass with nothing
  // drawn.
  EXPECT_EQ(found, 2);
}

// ---- explosion -------------------------------------------------------------

TEST(Explosion, GrowsTurnsAndFadesFromScaleFive) {
  test::Harness h;
  Explosion& e = spawn_explosion(h.g(), 540, 960);
  EXPECT_EQ(e.depth, depth::explosion);
  EXPECT_EQ(e.sprite, spr_explosion);
  EXPECT_EQ(e.xscale, 5);
  EXPECT_EQ(e.yscale, 5);
  EXPECT_EQ(e.alpha, 1);
  EXPECT_GE(e.angle, 0);
  EXPECT_LE(e.angle, 359);
  const double a0 = e.angle;
  // 16 steps are the most that can be run, as the 17th removes the explosion. The scale grows by
  // 0.25 a step, 5 + 16 * 0.25 = 9, and the angle by 10, to a0 + 160 without wrapping at 360.
  h.run(16);
  EXPECT_NEAR(e.xscale, 9, 1e-9);
  EXPECT_NEAR(e.yscale, 9, 1e-9);
  EXPECT_NEAR(e.alpha, 1 - 16 * 0.02, 1e-9);
  EXPECT_NEAR(e.angle, a0 + 160, 1e-9);
}

}  // namespace
}  // namespace cl
