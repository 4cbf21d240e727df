// The falling block: colour, tricks by wave and what each trick does, hits,
// misses, the bottom, drawing, and the skin and colour-blind routines.
#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <set>

#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "effects/shake.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

// A started game with a block of our own, standing still at a known place.
class BlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_game(h);
    // Keep the spawner's own blocks out of the way.
    spawner(h)->tt_bl = 0;
    spawner(h)->next_wave = 1;
    spawner(h)->set_timer(1, 1e9);
    // Blocks that appeared while the game was starting go too, and one frame runs so that each
    // test body begins without them.
    for (Enemy* e : blocks(h)) e->destroy();
    h.tick();
  }
  // Creation gives the block a random colour and the tricks of the current wave; this then
  // overrides place, colour and frame only. The started game is in a wave without tricks, so a
  // test that wants a trick sets its level or speed on the returned block.
  Enemy& block(double x, double y, Colour c = c_red) {
    Enemy& e = h.w().create<Enemy>(0, 0, 0);
    e.x = x;
    e.y = y;
    e.tint = c;
    e.frame = colour_frame(c);
    // Assignment replaces an older entry for the same address. A new block may be allocated where
    // a freed one stood, and the stale handle would then make gone() report the new block as
    // freed.
    made_[&e] = e.handle();
    return e;
  }
  // The bullet is placed in the middle of the room whatever e.x is, so the block has to stand at W
  // / 2 to be hit. Its colour is chosen apart from the block's, which lets a test stage a right or
  // a wrong hit.
  Bullet& bullet_under(const Enemy& e, Colour c) {
    // After its move of this frame it sits on the block.
    Bullet& b = h.w().create<Bullet>(W / 2, e.y + Bullet::kSpeed, 0);
    b.tint = c;
    made_[&b] = b.handle();
    return b;
  }
  // Whether an instance made by this fixture has been freed. Looks the handle
  // up by address, since a freed instance must not be read.
  bool gone(const Instance& i) {
    auto it = made_.find(&i);
    // An instance that the fixture did not make has no handle here, so its own flag is read
    // instead. That is valid only while the instance has not been freed.
    return it == made_.end() ? i.destroyed() : h.w().get(it->second) == nullptr;
  }
  // Entries stay after an instance is gone, since gone() needs the handle exactly then. The
  // address serves only as a key and is not followed.
  std::map<const Instance*, Handle> made_;
  Harness h;
};

// ---- creation -----------------------------------------------------------------

TEST_F(BlockTest, TakesAPlayColourWithItsFrameAndTheSpawnersPlace) {
  std::set<Colour> seen;
  for (int i = 0; i < 60; ++i) {
    h.system.clock += 16;  // each block reseeds from the clock
    Enemy& e = h.w().create<Enemy>(0, 0, 0);
    const int f = colour_frame(e.tint);
    ASSERT_GE(f, 0);
    EXPECT_DOUBLE_EQ(e.frame, f);
    EXPECT_DOUBLE_EQ(e.x, spawner(h)->x);
    EXPECT_DOUBLE_EQ(e.y, spawner(h)->y);
    // The rate is drawn from 3 up to but not including 6. It is set even in waves where the block
    // does not spin, because spin.speed is what turns it.
    EXPECT_GE(e.spin.rate, 3);
    EXPECT_LT(e.spin.rate, 6);
    EXPECT_EQ(e.mask, spr_bodymask);
    seen.insert(e.tint);
  }
  // Sixty blocks are plenty for each of the three play colours to turn up at least once.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(BlockTest, SwayTargetsComeFromTheOwnImageWidthWhateverTheSkin) {
  // An owned skin 13 gives the block a random image, so the sway distances must not depend on the
  // image that skin() happens to pick.
  h.s().skin = 13;
  h.s().sbuy13 = 1;
  Enemy& e = h.w().create<Enemy>(0, 0, 0);
  skin(e);
  // With a width of 192 the targets lie 288 from the middle and the turning points 240. The block
  // closes only a fraction of the remaining distance each frame, so it would not arrive at a
  // target; the turning point has to lie nearer.
  EXPECT_DOUBLE_EQ(e.sway.right, W / 2 + 1.5 * 192);
  EXPECT_DOUBLE_EQ(e.sway.turn_right, W / 2 + 1.25 * 192);
  EXPECT_DOUBLE_EQ(e.sway.left, W / 2 - 1.5 * 192);
  EXPECT_DOUBLE_EQ(e.sway.turn_left, W / 2 - 1.25 * 192);
}

// The tricks a block is created with in each wave: the spin (at its rate,
// either way), the levels of the width pulse, the sway and the alpha pulse,
// and the flip (upside down or not).
struct WaveTricks {
  // Both ends are included.
  int first, last;  // the waves
  bool spin;
  double width, sway, fade;
  bool flip;
};

// The rows cover waves 1 to 60 without a gap or overlap. The spin belongs to waves 7 to 10 alone
// and the flip to waves 36 to 40 alone, while the width pulse, the sway and the alpha pulse stay
// once they have come in, apart from the width pulse's pause in waves 16 to 20.
constexpr WaveTricks kWaveTricks[] = {
    {1, 6, false, 0, 0, 0, false},    {7, 10, true, 0, 0, 0, false},   {11, 15, false, 1, 0, 0, false},
    {16, 20, false, 0, 1, 0, false},  {21, 25, false, 2, 1, 0, false}, {26, 30, false, 2, 1, 1, false},
    {31, 35, false, 2, 1, 2, false},  {36, 40, false, 2, 1, 2, true},  {41, 60, false, 2, 1, 2, false},
};

TEST_F(BlockTest, TricksByWave) {
  for (const WaveTricks& t : kWaveTricks) {
    for (int wave = t.first; wave <= t.last; ++wave) {
      SCOPED_TRACE("wave " + std::to_string(wave));
      // The tricks are chosen at creation from the spawner's wave, so it must be set before the
      // blocks are made. No frame runs inside the loop, so the checks see each block as it was
      // created.
      spawner(h)->wave = wave;
      std::set<double> spins, flips;
      for (int i = 0; i < 40; ++i) {
        h.system.clock += 16;
        Enemy& e = h.w().create<Enemy>(0, 0, 0);
        EXPECT_DOUBLE_EQ(e.width.level, t.width);
        EXPECT_DOUBLE_EQ(e.sway.level, t.sway);
        EXPECT_DOUBLE_EQ(e.fade.level, t.fade);
        // A block that will pulse its opacity starts at a quarter, and the others start opaque.
        EXPECT_DOUBLE_EQ(e.alpha, t.fade > 0 ? 0.25 : 1);
        if (t.spin) EXPECT_DOUBLE_EQ(std::fabs(e.spin.speed), e.spin.rate);
        else EXPECT_DOUBLE_EQ(e.spin.speed, 0);
        // Only the direction is kept, because the rate differs from block to block and the raw
        // speeds would not form a comparable set.
        spins.insert(e.spin.speed > 0 ? 1 : e.spin.speed < 0 ? -1 : 0);
        flips.insert(e.yscale);
        EXPECT_DOUBLE_EQ(e.xscale, 1);
        EXPECT_DOUBLE_EQ(e.width.reverse + e.sway.reverse + e.fade.reverse, 0);
        e.destroy();
      }
      const std::set<double> both{-1, 1}, none{0}, upright{1};
      // Comparing whole sets demands that both directions really occur among the 40 blocks of a
      // spinning wave, and that nothing but 0 occurs in the others. The flip is checked the same
      // way.
      EXPECT_EQ(spins, t.spin ? both : none);
      EXPECT_EQ(flips, t.flip ? both : upright);
    }
  }
}

// ---- the tricks' behaviour -------------------------------------------------------

// Frames (from the block's first step) on which `event` held.
template <class F>
std::vector<int> frames_when(Harness& h, int frames, F event) {
  std::vector<int> out;
  for (int f = 1; f <= frames; ++f) {
    // The event is tested after the tick, so frame 1 means the state left by the first step.
    h.tick();
    if (event()) out.push_back(f);
  }
  return out;
}

struct SpinCase {
  double speed, gameover;
  int frames;
  double angle;
};

TEST_F(BlockTest, SpinTurnsByItsSpeedEveryFrameAlsoInTheGameOverFade) {
  // The angle is the speed times the frames, from 0: 5 * 10 = 50, -3.5 * 4 = -14 and 4 * 3 = 12.
  // The game-over case is short because the block loses 0.025 of its opacity per frame in that
  // fade and must still exist when it is read.
  const SpinCase cases[] = {{5, 0, 10, 50}, {-3.5, 0, 4, -14}, {0, 0, 10, 0}, {4, 1, 3, 12}};
  for (const SpinCase& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + ", game over " + std::to_string(c.gameover));
    h.s().gameover = c.gameover;
    Enemy& e = block(W / 2, 400);
    e.spin.speed = c.speed;
    h.run(c.frames);
    EXPECT_DOUBLE_EQ(e.angle, c.angle);
    e.destroy();
    // Game over is cleared before the tick so that the next case does not begin inside the fade.
    h.s().gameover = 0;
    h.tick();
  }
}

struct WidthCase {
  double level;
  int first_zero, cycle;  // 0: never narrows to nothing
};

TEST_F(BlockTest, WidthPulseZeroesFirstOnAFrameAndThenEveryCycle) {
  // At level 1 the zeros fall on frames 43, 125 and 207, at level 2 on 23, 64 and 105, so 300
  // frames hold the three that are needed. The second level halves the cycle.
  const WidthCase cases[] = {{1, 43, 82}, {2, 23, 41}, {0, 0, 0}};
  for (const WidthCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Enemy& e = block(W / 2, 400);
    e.width.level = c.level;
    // The comparison is exact: the pulse has to land on 0 itself, not merely pass near it.
    const auto zeros = frames_when(h, 300, [&] { return e.xscale == 0; });
    if (c.first_zero == 0) {
      EXPECT_TRUE(zeros.empty());
      EXPECT_DOUBLE_EQ(e.xscale, 1);
    } else {
      ASSERT_GE(zeros.size(), 3u);
      EXPECT_EQ(zeros[0], c.first_zero);
      EXPECT_EQ(zeros[1] - zeros[0], c.cycle);
      EXPECT_EQ(zeros[2] - zeros[1], c.cycle);
    }
    e.destroy();
    h.tick();
  }
}

struct SwayCase {
  double level;
  bool sways;
};

// Each step covers 0.035 of the way to the target, so after n frames 288 * 0.965^n is left. The
// turn needs less than 48 left, or 0.965^n below 1/6, which first holds at n = 51. Crossing to the
// other side shrinks about 529 to 48 and takes 68 steps. The first step back to the left shares
// its frame with the right turn, so the gaps alternate between 67 and 68 and a full cycle is 135.
TEST_F(BlockTest, SwayTurnsOnFrame51AndEvery135Frames) {
  for (const SwayCase c : {SwayCase{1, true}, SwayCase{0, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Enemy& e = block(W / 2, 400);
    e.sway.level = c.level;
    double last_reverse = 0, x_before = e.x;
    std::vector<int> turns;
    double widest = 0;
    for (int f = 1; f <= 400; ++f) {
      x_before = e.x;
      h.tick();
      // A change of direction marks a turn, so even entries of turns are right turns and odd
      // entries are left turns.
      if (e.sway.reverse != last_reverse) {
        turns.push_back(f);
        if (turns.size() == 1) {
          // Inside this frame it passed the right turning point, and it has
          // already taken its first step back.
          const double peak = x_before + (e.sway.right - x_before) * 0.035;
          EXPECT_LT(x_before, e.sway.turn_right);
          EXPECT_GT(peak, e.sway.turn_right);
          EXPECT_LT(e.x, x_before);
        }
        last_reverse = e.sway.reverse;
      }
      widest = std::max(widest, std::fabs(e.x - W / 2));
    }
    e.destroy();
    h.tick();
    if (!c.sways) {
      EXPECT_TRUE(turns.empty());
      EXPECT_DOUBLE_EQ(widest, 0);
      continue;
    }
    ASSERT_GE(turns.size(), 4u);
    EXPECT_EQ(turns[0], 51);
    EXPECT_EQ(turns[2] - turns[0], 135);
    EXPECT_EQ(turns[3] - turns[1], 135);
    for (std::size_t i = 1; i < turns.size(); ++i) {
      EXPECT_GE(turns[i] - turns[i - 1], 67);
      EXPECT_LE(turns[i] - turns[i - 1], 68);
    }
    // 1.256 * 192 is about 241, just past the turning point at 240. It is seen at a left turn,
    // where the block rests on its overshoot until the next frame; at a right turn it has already
    // stepped back when the frame ends.
    EXPECT_NEAR(widest / 192, 1.256, 0.001);
  }
}

struct AlphaCase {
  double level;
  int zero, cycle;  // 0: no pulse
};

TEST_F(BlockTest, AlphaPulseFullOnFrame61ThenEmpty) {
  // The level changes only the way down. Level 1 falls from frame 61 to 131, which is 70 frames,
  // and level 2 from 61 to 94, which is 33. The way up from nothing takes 68 frames in both,
  // giving cycles of 138 and 101.
  for (const AlphaCase c : {AlphaCase{1, 131, 138}, AlphaCase{2, 94, 101}, AlphaCase{0, 0, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Enemy& e = block(W / 2, 400);
    e.fade.level = c.level;
    e.alpha = 0.25;
    double last = 0;
    std::vector<int> full, empty;
    for (int f = 1; f <= 300; ++f) {
      h.tick();
      // The pulse rises while reverse is 0 and falls while it is 1, so the switch from 0 to 1
      // marks the peak.
      if (e.fade.reverse == 1 && last == 0) {
        full.push_back(f);
        EXPECT_LT(e.alpha, 1);  // already back below 1 when drawn
        EXPECT_GT(e.alpha, 0.99);
      }
      // The opacity must be exactly 0 on the very frame in which the direction switches back.
      if (e.alpha == 0 && e.fade.reverse == 0 && last == 1) empty.push_back(f);
      last = e.fade.reverse;
    }
    if (c.zero == 0) {
      EXPECT_TRUE(full.empty());
      EXPECT_DOUBLE_EQ(e.alpha, 0.25);
    } else {
      ASSERT_GE(full.size(), 2u);
      ASSERT_GE(empty.size(), 1u);
      EXPECT_EQ(full[0], 61);
      EXPECT_EQ(empty[0], c.zero);
      EXPECT_EQ(full[1] - full[0], c.cycle);
    }
    e.destroy();
    h.tick();
  }
}

struct FlipCase {
  double yscale;
  Colour bullet;
  double score, lives;  // after the hit, from 40 and 3
};

TEST_F(BlockTest, AFlippedBlockDrawsItsTrailUpsideDownAndIsHitLikeAnUprightOne) {
  const FlipCase cases[] = {
      {-1, c_red, 50, 3}, {-1, c_green, 30, 2}, {1, c_red, 50, 3}, {1, c_green, 30, 2}};
  for (const FlipCase& c : cases) {
    SCOPED_TRACE("y scale " + std::to_string(c.yscale) + ", bullet " + std::to_string(c.bullet));
    h.s().gamescore = 40;
    h.s().lives = 3;
    Enemy& e = block(W / 2, 800, c_red);
    e.yscale = c.yscale;
    h.tick();
    // The block and its trail (the red button below draws the image too);
    // the trail stays above, the way the block came.
    std::vector<double> rises;
    for (const DrawCommand& d : drawn(h, spr_enemy1))
      if (d.x == W / 2 && d.y < H - 400) {
        rises.push_back(800 - d.y);
        EXPECT_DOUBLE_EQ(d.yscale, c.yscale);
      }
    EXPECT_EQ(rises, (std::vector<double>{0, 8, 16, 24, 32}));
    // The block has no speed and has kept its place during the drawing frame, so the bullet can
    // still be aimed from e.y.
    bullet_under(e, c.bullet);
    h.tick();
    EXPECT_TRUE(gone(e));
    EXPECT_DOUBLE_EQ(h.s().gamescore, c.score);
    EXPECT_DOUBLE_EQ(h.s().lives, c.lives);
  }
}

TEST_F(BlockTest, GameOverFadeKeepsTheSpinButStopsThePulses) {
  Enemy& e = block(W / 2, 400);
  e.spin.speed = 5;
  e.width.level = 1;
  e.sway.level = 1;
  e.fade.level = 1;
  e.alpha = 0.5;
  e.vspd = 10;
  // Five frames let the pulses move the block away from its starting values first, so the
  // equalities below show that they really stopped.
  h.run(5);
  const double xs = e.xscale, x = e.x, angle = e.angle, alpha = e.alpha;
  h.s().gameover = 1;
  h.tick();
  EXPECT_DOUBLE_EQ(e.angle, angle + 5);
  EXPECT_DOUBLE_EQ(e.xscale, xs);
  EXPECT_DOUBLE_EQ(e.x, x);
  // Only the fade's own step of 0.025 is taken; a running alpha pulse would add its own change.
  // The fall slows from 10 to 9.8 in the same frame.
  EXPECT_DOUBLE_EQ(e.alpha, alpha - 0.025);
  EXPECT_DOUBLE_EQ(e.vspd, 10 - 10.0 / 50);
}

TEST_F(BlockTest, LeavesWhenPlayStops) {
  Enemy& e = block(W / 2, 400);
  h.s().play = 0;
  h.tick();
  EXPECT_TRUE(gone(e));
}

// ---- contacts ---------------------------------------------------------------------

TEST_F(BlockTest, SameColourScoresTenWithTheWholeShow) {
  h.s().gamescore = 40;
  Enemy& e = block(W / 2, 800, c_green);
  e.depth = 0;
  Bullet& b = bullet_under(e, c_green);
  // Explosions are counted relative to this, in case starting the game has left some behind.
  const int explosions = h.count(Kind::explosion);
  h.tick();
  EXPECT_TRUE(gone(e));
  EXPECT_TRUE(gone(b));
  EXPECT_DOUBLE_EQ(h.s().gamescore, 50);
  EXPECT_DOUBLE_EQ(h.s().lives, 3);
  EXPECT_DOUBLE_EQ(h.s().fail, 0);
  EXPECT_EQ(h.count(Kind::explosion), explosions + 1);
  ASSERT_EQ(h.count(Kind::points), 1);
  const Points* p = h.w().first<Points>();
  EXPECT_DOUBLE_EQ(p->pts, 10);
  EXPECT_DOUBLE_EQ(p->x, W / 2);
  EXPECT_DOUBLE_EQ(p->y, 800);
  int debris = 0;
  h.w().each_of<Debris>([&](Debris& d) {
    ++debris;
    // After a right hit the pieces carry the block's own colour. After a wrong one they take the
    // colour held in the game state instead.
    EXPECT_EQ(d.tint, c_green);
    EXPECT_EQ(d.sprite, spr_enemy1);
    EXPECT_DOUBLE_EQ(d.xscale, 0.3);
    EXPECT_DOUBLE_EQ(d.yscale, 0.3);
    EXPECT_DOUBLE_EQ(d.depth, 0);
  });
  EXPECT_EQ(debris, 20);
  ASSERT_EQ(h.count(Kind::shake), 1);
  EXPECT_DOUBLE_EQ(h.w().first<Shake>()->shake_power, 4);
  EXPECT_EQ(h.system.vibrations, std::vector<int>{100});
  EXPECT_EQ(h.audio.plays_of(snd_explosion), 1);
  // The pitch varies from one explosion to the next, so only its range can be checked.
  EXPECT_GE(h.audio.sound_pitch(snd_explosion), 0.75);
  EXPECT_LE(h.audio.sound_pitch(snd_explosion), 1.25);
  EXPECT_EQ(h.audio.plays_of(snd_error), 0);
}

struct WrongCase {
  double score_before, score_after;
};

TEST_F(BlockTest, OtherColourCostsALifeAndTenPointsWhenThereAreTen) {
  // The penalty is taken whole or not at all: 30 becomes 20 and 10 becomes 0, while 0 stays 0 and
  // does not go negative.
  for (const WrongCase c : {WrongCase{0, 0}, WrongCase{10, 0}, WrongCase{30, 20}}) {
    SCOPED_TRACE("score " + std::to_string(c.score_before));
    h.s().gamescore = c.score_before;
    // The cases share one game, so without this the third wrong hit would take the last life and
    // set game over.
    h.s().lives = 3;
    h.s().fail = 0;
    h.system.vibrations.clear();
    // A shake still running from the previous case would stop a new one from starting, and old
    // pop-ups and debris would spoil the counts. The tick after this clears them before the next
    // hit.
    h.w().destroy_all(id(Kind::shake));
    h.w().destroy_all(id(Kind::negpoints));
    h.w().destroy_all(id(Kind::debris));
    h.tick();
    const int errors = h.audio.plays_of(snd_error);
    Enemy& e = block(W / 2, 800, c_red);
    Bullet& b = bullet_under(e, c_blue);
    h.tick();
    EXPECT_TRUE(gone(e));
    EXPECT_TRUE(gone(b));
    EXPECT_DOUBLE_EQ(h.s().gamescore, c.score_after);
    EXPECT_DOUBLE_EQ(h.s().lives, 2);
    EXPECT_DOUBLE_EQ(h.s().fail, 1);
    EXPECT_DOUBLE_EQ(h.s().gameover, 0);
    EXPECT_EQ(h.audio.plays_of(snd_error), errors + 1);
    // The pop-up shows even when no points could be taken.
    ASSERT_EQ(h.count(Kind::negpoints), 1);
    EXPECT_DOUBLE_EQ(h.w().first<NegPoints>()->pts, 10);
    EXPECT_EQ(h.w().first<NegPoints>()->tint, c_black);
    EXPECT_EQ(h.count(Kind::points), 0);
    int debris = 0;
    h.w().each_of<Debris>([&](Debris& d) {
      ++debris;
      EXPECT_EQ(d.tint, h.s().colour);
    });
    EXPECT_EQ(debris, 20);
    ASSERT_EQ(h.count(Kind::shake), 1);
    EXPECT_DOUBLE_EQ(h.w().first<Shake>()->shake_power, 6);
    EXPECT_EQ(h.system.vibrations, std::vector<int>{200});
  }
}

TEST_F(BlockTest, TheLastLifeLostToAWrongColourEndsTheGame) {
  h.s().lives = 1;
  // The counter rises in the same frame as the last life is lost, so its old value is saved first.
  const double adcount = h.s().adcount;
  Enemy& e = block(W / 2, 800, c_red);
  bullet_under(e, c_green);
  h.tick();
  EXPECT_DOUBLE_EQ(h.s().lives, 0);
  EXPECT_DOUBLE_EQ(h.s().gameover, 1);
  EXPECT_DOUBLE_EQ(h.s().adcount, adcount + 1);
}

TEST_F(BlockTest, TheBottomCostsALifeAndNothingElse) {
  h.s().gamescore = 70;
  const int errors = h.audio.plays_of(snd_error);
  // The mask reaches 80 below the centre, so its lower edge lies at kTop + 1, one pixel into the
  // kill zone. A single frame is then enough without any falling speed.
  Enemy& e = block(W / 2, Destroyer::kTop - 80 + 1, c_blue);  // the mask's bottom is inside
  h.tick();
  EXPECT_TRUE(gone(e));
  EXPECT_DOUBLE_EQ(h.s().gamescore, 70);
  EXPECT_DOUBLE_EQ(h.s().lives, 2);
  EXPECT_DOUBLE_EQ(h.s().fail, 1);
  EXPECT_EQ(h.audio.plays_of(snd_error), errors + 1);
  EXPECT_EQ(h.count(Kind::points) + h.count(Kind::negpoints) + h.count(Kind::debris), 0);
  ASSERT_EQ(h.count(Kind::shake), 1);
  EXPECT_DOUBLE_EQ(h.w().first<Shake>()->shake_power, 6);
  EXPECT_EQ(h.system.vibrations, std::vector<int>{150});
}

// A right hit, a wrong hit and the bottom would vibrate for 100, 200 and 150. All three are staged
// here, and together they cost two of the three lives, so the game is still running at the last
// one.
TEST_F(BlockTest, NoVibrationWhenItIsSwitchedOff) {
  h.s().vibrate = 0;
  Enemy& a = block(W / 2, 800, c_red);
  bullet_under(a, c_red);
  h.tick();
  Enemy& b = block(W / 2, 800, c_red);
  bullet_under(b, c_green);
  h.tick();
  block(W / 2, Destroyer::kTop, c_red);
  h.tick();
  EXPECT_TRUE(h.system.vibrations.empty());
}

TEST_F(BlockTest, ARunningShakeIsNeitherRestartedNorStrengthened) {
  Enemy& a = block(W / 2, 800, c_red);
  bullet_under(a, c_red);
  h.tick();
  ASSERT_EQ(h.count(Kind::shake), 1);
  Enemy& b = block(W / 2, 800, c_red);
  bullet_under(b, c_blue);
  h.tick();
  EXPECT_EQ(h.count(Kind::shake), 1);
  // The wrong hit would start a shake of power 6 on its own, so a power of 4 shows that the first
  // shake was left alone.
  EXPECT_DOUBLE_EQ(h.w().first<Shake>()->shake_power, 4);
}

TEST_F(BlockTest, CollisionsStillActDuringTheGameOverFade) {
  h.s().lives = 0;
  h.s().gameover = 1;
  const double adcount = h.s().adcount;
  Enemy& low = block(W / 2, Destroyer::kTop - 40, c_red);
  h.tick();
  EXPECT_TRUE(gone(low));
  // Lives are not held at 0; a block that lands during the fade takes them below it.
  EXPECT_DOUBLE_EQ(h.s().lives, -1);
  EXPECT_DOUBLE_EQ(h.s().gameover, 1);
  EXPECT_DOUBLE_EQ(h.s().adcount, adcount + 1);  // the game-over test ran again

  h.s().gamescore = 120;
  Enemy& hit = block(W / 2, 800, c_green);
  Bullet& b = bullet_under(hit, c_green);
  h.tick();
  EXPECT_TRUE(gone(hit));
  EXPECT_TRUE(gone(b));
  EXPECT_DOUBLE_EQ(h.s().gamescore, 130);
}

// ---- drawing -------------------------------------------------------------------------

TEST_F(BlockTest, DrawsTheBlockThenFourFadingCopiesAbove) {
  Enemy& e = block(300, 700, c_blue);
  e.alpha = 0.8;
  e.angle = 30;
  e.yscale = -1;
  e.frame = 2;
  h.tick();
  std::vector<DrawCommand> mine;
  for (const DrawCommand& c : drawn(h, spr_enemy1))
    if (c.x == 300) mine.push_back(c);
  ASSERT_EQ(mine.size(), 5u);
  // The copies' opacities multiply the block's own: at 0.8 the first copy is drawn at 0.28 and the
  // last at 0.08.
  const double dy[] = {0, 8, 16, 24, 32}, fade[] = {1, 0.35, 0.25, 0.15, 0.1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(mine[i].y, 700 - dy[i]);
    EXPECT_NEAR(mine[i].alpha, 0.8 * fade[i], 1e-12);
    EXPECT_DOUBLE_EQ(mine[i].angle, 30);
    EXPECT_DOUBLE_EQ(mine[i].yscale, -1);
    EXPECT_DOUBLE_EQ(mine[i].frame, 2);
    EXPECT_EQ(mine[i].colour, c_blue);
  }
}

TEST_F(BlockTest, ColourBlindMarkersForEveryBlockAndButtonAtFullOpacity) {
  h.s().colourblind = 1;
  Enemy& a = block(300, 700, c_green);
  Enemy& b = block(700, 500, c_blue);
  a.alpha = 0;  // an invisible block keeps its marker
  h.tick();
  const auto marks = drawn(h, spr_colbl_assist);
  // Two blocks and three buttons draw, and each draws all five markers.
  ASSERT_EQ(marks.size(), 25u);
  // Since all five owners draw all five markers, each place is expected to hold five identical
  // ones, and the five places together account for the 25.
  auto count_at = [&](double x, double y, double frame) {
    int n = 0;
    for (const DrawCommand& c : marks)
      if (c.x == x && std::fabs(c.y - y) < 1e-9 && c.frame == frame) {
        ++n;
        EXPECT_DOUBLE_EQ(c.alpha, 1);
        EXPECT_EQ(c.colour, c_white);
        EXPECT_DOUBLE_EQ(c.xscale, 2);
        EXPECT_DOUBLE_EQ(c.yscale, 2);
      }
    return n;
  };
  EXPECT_EQ(count_at(300, 700, 1), 5);
  EXPECT_EQ(count_at(700, 500, 2), 5);
  const double below = H - 300 + 0.55 * 192 * 1.5;  // the chosen block image at scale 1.5
  // This works out at H - 141.6, a sum with rounding, which is why count_at allows a tiny
  // difference in y but none in x.
  EXPECT_EQ(count_at(W / 2 - 288, below, 1), 5);
  EXPECT_EQ(count_at(W / 2, below, 0), 5);
  EXPECT_EQ(count_at(W / 2 + 288, below, 2), 5);
  (void)b;

  h.s().colourblind = 0;
  h.tick();
  EXPECT_TRUE(drawn(h, spr_colbl_assist).empty());
}

// ---- the skin routine ---------------------------------------------------------------

struct SkinCase {
  double skin;
  int owned;  // skin whose flag is set besides sbuy1; 0 none
  SpriteId image;
};

TEST_F(BlockTest, SkinPicksTheOwnedImageOrTheFirst) {
  // The chosen image needs its own flag: skin 7 with only 8 owned falls back to the first image,
  // and so do the numbers 0 and 14 outside the range. An owned skin 13 has no fixed image and is
  // tested separately.
  const SkinCase cases[] = {
      {0, 0, spr_enemy1},  {1, 0, spr_enemy1},  {3, 3, spr_enemy3},   {3, 0, spr_enemy1},
      {12, 12, spr_enemy12}, {7, 8, spr_enemy1}, {13, 0, spr_enemy1}, {14, 0, spr_enemy1},
  };
  for (const SkinCase& c : cases) {
    SCOPED_TRACE("skin " + std::to_string(c.skin));
    // All flags from 2 to 13 are rewritten, so nothing owned in one case carries over to the next.
    for (int k = 2; k <= 13; ++k) h.s().sbuy(k) = k == c.owned ? 1 : 0;
    h.s().skin = c.skin;
    Enemy& e = block(0, 0);
    // Clearing the image first proves that skin() sets it, even where the result is the first
    // image the block may already have had.
    e.sprite = spr_none;
    skin(e);
    EXPECT_EQ(e.sprite, c.image);
    e.destroy();
  }
}

TEST_F(BlockTest, OwnedHardcoreSkinDrawsANewImageAtEveryCall) {
  h.s().skin = 13;
  h.s().sbuy13 = 1;
  Enemy& e = block(0, 0);
  std::set<SpriteId> seen;
  for (int i = 0; i < 400; ++i) {
    skin(e);
    seen.insert(e.sprite);
  }
  // Twelve different images with the first and the twelfth at the ends of the ordered set mean
  // that the whole range is drawn from, its limits included.
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_EQ(*seen.begin(), spr_enemy1);
  EXPECT_EQ(*seen.rbegin(), spr_enemy12);
}

}  // namespace
}  // namespace cl::test
