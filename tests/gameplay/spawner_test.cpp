// The wave spawner: releases, spacing, the difficulty curve, replays, extra
// lives, bonuses and the life icons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "effects/fades.hpp"
#include "effects/popups.hpp"
#include "gameplay/frame.hpp"
#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

// What one wave looked like in a game without misses.
struct WaveSeen {
  double bl = 0;
  double vspd = 0;
  double w_inter = 0;  // as set by the advance into the wave
  double vspc = 0;     // on the frame of the wave's first release
  int released = 0;    // blocks released in the wave
  int pause = -1;      // frames from the advance to the first release
  double lives = 0;    // at the first release (the wave's timer 1 has fired)
  double score = 0;
  double life_part = 0;
};

// Plays waves 1 to `last` as a perfect player would, taking every block out
// of the world once it is half way down the screen (no pop-ups or points, so
// the score holds only the wave bonuses). `each_frame` runs before every
// frame.
std::map<int, WaveSeen> play_clean(Harness& h, int last,
                                   const std::function<void()>& each_frame = [] {}) {
  std::map<int, WaveSeen> seen;
  start_game(h);
  Spawner* sp = spawner(h);
  int wave = 1, advanced_at = 0, frame = 0;
  std::set<std::uint64_t> known;
  auto key = [](Handle hd) { return (std::uint64_t(hd.slot) << 32) | hd.generation; };
  seen[1].bl = sp->bl;
  seen[1].vspd = sp->vspd;
  seen[1].w_inter = sp->w_inter;
  auto look = [&] {
    for (Enemy* e : blocks(h)) {
      if (known.insert(key(e->handle())).second) {
        WaveSeen& w = seen[wave];
        if (w.released == 0) {
          w.vspc = sp->vspc;
          w.pause = frame - advanced_at;
          w.lives = h.s().lives;
          w.score = h.s().gamescore;
          w.life_part = sp->life_part;
        }
        ++w.released;
      }
      if (e->y >= H / 2) e->destroy();
    }
  };
  look();  // the first block leaves on the spawner's first frame
  while (wave <= last) {
    each_frame();
    h.tick();
    ++frame;
    sp = spawner(h);
    if (!sp) throw std::runtime_error("the spawner went away");
    if (int(sp->wave) != wave) {
      wave = int(sp->wave);
      advanced_at = frame;
      seen[wave].bl = sp->bl;
      seen[wave].vspd = sp->vspd;
      seen[wave].w_inter = sp->w_inter;
    }
    look();
    if (frame > 400000) throw std::runtime_error("the waves do not advance");
  }
  return seen;
}

class CleanGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Harness h;
    waves_ = new std::map<int, WaveSeen>(play_clean(h, 61));
  }
  static void TearDownTestSuite() {
    delete waves_;
    waves_ = nullptr;
  }
  static std::map<int, WaveSeen>* waves_;
};
std::map<int, WaveSeen>* CleanGame::waves_ = nullptr;

struct CurveRow {
  int wave;
  double bl;
  int blocks;
  double vspd;
  double vspc;
  double pause_s;  // 0: the first block goes at once
};

TEST_F(CleanGame, DifficultyCurveHoldsEveryRowOfTheTable) {
  const CurveRow rows[] = {
      {1, 1, 1, 10.000, 306.0, 0},      {2, 2, 2, 11.000, 311.0, 1.95},
      {3, 3, 3, 12.100, 316.5, 1.90},   {5, 5, 5, 13.909, 325.5, 1.80},
      {6, 6.5, 6, 14.535, 328.7, 1.75}, {7, 7, 7, 15.189, 331.9, 1.70},
      {13, 10.25, 10, 19.030, 351.2, 1.40}, {16, 11, 11, 20.493, 358.5, 1.25},
      {21, 12.25, 12, 22.779, 369.9, 1.00}, {30, 14.5, 14, 24.255, 377.3, 1.00},
      {40, 17, 17, 26.007, 386.0, 1.00},    {61, 22.25, 22, 30.110, 406.6, 1.00},
  };
  for (const CurveRow& r : rows) {
    SCOPED_TRACE("wave " + std::to_string(r.wave));
    const WaveSeen& w = waves_->at(r.wave);
    EXPECT_DOUBLE_EQ(w.bl, r.bl);
    EXPECT_EQ(w.released, r.blocks);
    EXPECT_NEAR(w.vspd, r.vspd, 0.0005);
    EXPECT_NEAR(w.vspc, r.vspc, 0.05);
    EXPECT_EQ(w.pause, int(std::lround(r.pause_s * room_speed)));
  }
}

TEST_F(CleanGame, BlockCountsPerWave) {
  const int first16[] = {1, 2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10, 10, 11};
  for (int wave = 1; wave <= 61; ++wave) {
    const int expected = wave <= 16 ? first16[wave - 1] : int(11 + (wave - 16) / 4);
    EXPECT_EQ(waves_->at(wave).released, expected) << "wave " << wave;
  }
}

TEST_F(CleanGame, PauseShrinksToOneSecondAtTheTwentiethAdvanceAndStays) {
  for (int wave = 2; wave <= 61; ++wave) {
    const double expected = wave <= 21 ? (2 - 0.05 * (wave - 1)) * room_speed : room_speed;
    EXPECT_NEAR(waves_->at(wave).w_inter, expected, 1e-9) << "wave " << wave;
  }
}

TEST_F(CleanGame, ExtraLivesAtWavesFourAndSevenThenTheBonusEveryWave) {
  // From 3 lives: a life at the start of wave 4 (+50 at once, as 4 lives pay
  // 50), another at wave 7 (5 lives pay 100), then 100 at every wave start.
  double score = 0;
  for (int wave = 2; wave <= 61; ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    const double lives = wave < 4 ? 3 : wave < 7 ? 4 : 5;
    score += lives == 4 ? 50 : lives == 5 ? 100 : 0;
    EXPECT_DOUBLE_EQ(waves_->at(wave).lives, lives);
    EXPECT_DOUBLE_EQ(waves_->at(wave).score, score);
  }
}

TEST(Spawner, LifeScheduleWhileAtMostFourLives) {
  Harness h;
  std::vector<int> gained;
  Spawner* sp = nullptr;
  // Whenever a life comes, take it away again, so the counter keeps running.
  auto seen = play_clean(h, 16, [&] {
    sp = spawner(h);
    if (sp && h.s().lives > 3) {
      gained.push_back(int(sp->wave));
      h.s().lives = 3;
    }
  });
  EXPECT_EQ(gained, (std::vector<int>{4, 7, 10, 13, 16}));
  EXPECT_EQ(h.audio.plays_of(snd_life), 5);
  EXPECT_DOUBLE_EQ(seen.at(1).life_part, -1);
  EXPECT_DOUBLE_EQ(seen.at(2).life_part, 1);  // the first firing came inside wave 1
  EXPECT_DOUBLE_EQ(seen.at(4).life_part, 0);
}

struct TimerCase {
  double lives, life_part;
  double lives_after, life_part_after, bonus;
  SoundId bonus_sound;
  bool life_sound;
};

TEST(Spawner, TimerOnePaysLivesAndBonuses) {
  const TimerCase cases[] = {
      {3, -1, 3, 0, 0, snd_none, false},
      {2, 1, 2, 2, 0, snd_none, false},
      {3, 2, 4, 0, 50, snd_bonus1, true},    // the new life pays at once
      {4, 0, 4, 1, 50, snd_bonus1, false},
      {4, 2, 5, 0, 100, snd_bonus2, true},
      {5, 1, 5, 1, 100, snd_bonus2, false},  // at 5 lives the counter holds
      {5, -1, 5, -1, 100, snd_bonus2, false},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE("lives " + std::to_string(c.lives) + ", life_part " + std::to_string(c.life_part));
    Harness h;
    start_game(h);
    Spawner* sp = spawner(h);
    h.s().lives = c.lives;
    h.s().gamescore = 40;
    sp->life_part = c.life_part;
    sp->next_wave = 1;
    const int lifes = h.audio.plays_of(snd_life);
    const int b1 = h.audio.plays_of(snd_bonus1), b2 = h.audio.plays_of(snd_bonus2);
    const int pops = h.count(Kind::points);
    sp->on_timer(1);
    EXPECT_DOUBLE_EQ(sp->next_wave, 0);
    EXPECT_DOUBLE_EQ(h.s().lives, c.lives_after);
    EXPECT_DOUBLE_EQ(sp->life_part, c.life_part_after);
    EXPECT_DOUBLE_EQ(h.s().gamescore, 40 + c.bonus);
    EXPECT_EQ(h.audio.plays_of(snd_life) - lifes, c.life_sound ? 1 : 0);
    EXPECT_EQ(h.audio.plays_of(snd_bonus1) - b1, c.bonus_sound == snd_bonus1 ? 1 : 0);
    EXPECT_EQ(h.audio.plays_of(snd_bonus2) - b2, c.bonus_sound == snd_bonus2 ? 1 : 0);
    if (c.bonus > 0) {
      ASSERT_EQ(h.count(Kind::points), pops + 1);
      Points* p = nullptr;
      h.w().each_of<Points>([&](Points& q) { p = &q; });
      EXPECT_DOUBLE_EQ(p->pts, c.bonus);
      EXPECT_DOUBLE_EQ(p->x, W / 2);
      EXPECT_DOUBLE_EQ(p->y, H / 3);
      EXPECT_DOUBLE_EQ(p->depth, 0);
      EXPECT_EQ(p->tint, h.s().colour);
    } else {
      EXPECT_EQ(h.count(Kind::points), pops);
    }
  }
}

TEST(Spawner, LifeIconOffsets) {
  const double k = 128 / 1.5;
  const std::vector<std::vector<double>> expected = {
      {}, {0}, {-k, k}, {0, 192, -192}, {-k, k, 256, -256}, {0, 128, -128, 256, -256}};
  for (int lives = -1; lives <= 5; ++lives) {
    SCOPED_TRACE("lives " + std::to_string(lives));
    Harness h;
    start_game(h);
    h.run(50);
    h.s().lives = lives;
    h.tick();
    const auto icons = drawn(h, spr_live);
    const auto& want = expected[std::max(lives, 0)];
    ASSERT_EQ(icons.size(), want.size());
    const Instance* strip = h.w().first(id(Kind::grid_l));
    ASSERT_NE(strip, nullptr);
    for (std::size_t i = 0; i < icons.size(); ++i) {
      EXPECT_NEAR(icons[i].x - W / 2, want[i], 1e-9);
      EXPECT_DOUBLE_EQ(icons[i].y, H / 15);
      EXPECT_DOUBLE_EQ(icons[i].xscale, 0.75);
      EXPECT_DOUBLE_EQ(icons[i].yscale, 0.75);
      EXPECT_DOUBLE_EQ(icons[i].angle, 0);
      EXPECT_DOUBLE_EQ(icons[i].frame, 0);
      EXPECT_EQ(icons[i].colour, h.s().colour);
      EXPECT_DOUBLE_EQ(icons[i].alpha, strip->alpha);
    }
  }
}

TEST(Spawner, NoLifeIconsWithoutTheLeftStrip) {
  Harness h;
  start_game(h);
  h.w().destroy_all(id(Kind::grid_l));
  h.tick();
  EXPECT_TRUE(drawn(h, spr_live).empty());
}

TEST(Spawner, StartsAboveTheTopEdgeAndReleasesTheFirstBlockAtOnce) {
  Harness h;
  start_game(h);
  Spawner* sp = spawner(h);
  EXPECT_DOUBLE_EQ(sp->x, W / 2);
  EXPECT_DOUBLE_EQ(sp->y, -H / 5);
  EXPECT_DOUBLE_EQ(sp->depth, -1);
  ASSERT_EQ(blocks(h).size(), 1u);
  Enemy* e = blocks(h)[0];
  EXPECT_DOUBLE_EQ(e->vspd, 10);
  EXPECT_DOUBLE_EQ(e->x, W / 2);
  // Released at the spawner's point during the step, it falls from the next frame.
  EXPECT_DOUBLE_EQ(e->y, -H / 5);
  EXPECT_DOUBLE_EQ(sp->tt_bl, 0);
  EXPECT_DOUBLE_EQ(sp->timer(1), 2 * room_speed);
}

TEST(Spawner, SpacesBlocksByDistanceNotTime) {
  Harness h;
  start_game(h);
  Spawner* sp = spawner(h);
  while (sp->wave < 5) {
    for (Enemy* e : blocks(h)) e->destroy();
    h.tick();
  }
  ASSERT_TRUE(blocks(h).empty());
  // The spawner steps before the blocks fall, so on a frame it sees the
  // distance the previous frame left.
  std::size_t n = 0;
  double seen_last = -1, seen_before = -1;
  int frames = 0;
  while (n < 5) {
    seen_before = seen_last;
    seen_last = sp->distance_to_blocks();
    h.tick();
    ASSERT_LT(++frames, 2000);
    if (blocks(h).size() == n) continue;
    ++n;
    if (n == 1) continue;
    SCOPED_TRACE("release " + std::to_string(n));
    const double vspc = 5 * sp->vspd + 256;
    EXPECT_DOUBLE_EQ(sp->vspc, vspc);
    EXPECT_GT(seen_last, vspc);
    EXPECT_LE(seen_before, vspc);
  }
}

TEST(Spawner, DistanceCountsAsEndlessWithoutBlocks) {
  Harness h;
  start_game(h);
  for (Enemy* e : blocks(h)) e->destroy();
  h.tick();
  EXPECT_LT(spawner(h)->distance_to_blocks(), 0);
}

// Lets the current lowest block fall to the bottom.
void miss_one(Harness& h) {
  const double lives = h.s().lives;
  const int n = h.run_until([&] { return h.s().lives < lives; }, 1000);
  if (n < 0) throw std::runtime_error("no block reached the bottom");
}

TEST(Spawner, ReplaysAMissedWaveAtLowerSpeedWithoutAdvancing) {
  Harness h;
  start_game(h);
  Spawner* sp = spawner(h);
  const int flashes = h.count(Kind::fade_rainbow);
  const int increases = h.audio.plays_of(snd_increase);

  miss_one(h);  // the single block of wave 1 reaches the bottom
  EXPECT_DOUBLE_EQ(h.s().fail, 1);
  // The replay is set up on the next step and released on the frame after.
  h.tick();
  EXPECT_DOUBLE_EQ(h.s().fail, 0);
  EXPECT_DOUBLE_EQ(sp->vspd, 10 * 0.95);
  EXPECT_DOUBLE_EQ(sp->tt_bl, 1);
  EXPECT_DOUBLE_EQ(sp->wave, 1);
  EXPECT_TRUE(blocks(h).empty());
  h.tick();
  ASSERT_EQ(blocks(h).size(), 1u);
  EXPECT_DOUBLE_EQ(blocks(h)[0]->vspd, 10 * 0.95);

  miss_one(h);
  h.run(2);
  EXPECT_DOUBLE_EQ(sp->vspd, 10 * 0.95 * 0.95);
  EXPECT_DOUBLE_EQ(sp->wave, 1);
  EXPECT_EQ(h.count(Kind::fade_rainbow), flashes);
  EXPECT_EQ(h.audio.plays_of(snd_increase), increases);

  // A clean pass then applies the band of the lowered speed.
  for (Enemy* e : blocks(h)) e->destroy();
  h.tick();
  EXPECT_DOUBLE_EQ(sp->wave, 2);
  EXPECT_DOUBLE_EQ(sp->vspd, 10 * 0.95 * 0.95 * 1.1);
  EXPECT_EQ(h.count(Kind::fade_rainbow), flashes + 1);
  EXPECT_EQ(h.audio.plays_of(snd_increase), increases + 1);
}

TEST(Spawner, AReplayOfSixAndAHalfReleasesSixBlocks) {
  Harness h;
  start_game(h);
  Spawner* sp = spawner(h);
  while (sp->wave < 6) {
    for (Enemy* e : blocks(h)) e->destroy();
    h.tick();
  }
  ASSERT_DOUBLE_EQ(sp->bl, 6.5);
  ASSERT_DOUBLE_EQ(sp->tt_bl, 6);
  const double speed = sp->vspd;
  // Every block of the wave falls to the bottom; the replay then reloads the
  // fractional size.
  int frames = 0;
  while (!req(sp->tt_bl, 6.5)) {
    h.s().lives = 3;  // keeps the game going
    h.tick();
    ASSERT_LT(++frames, 20000);
  }
  EXPECT_DOUBLE_EQ(sp->vspd, speed * 0.95);
  EXPECT_DOUBLE_EQ(sp->wave, 6);
  // Now every replayed block is shot at once: six go out, the half is dropped.
  int released = 0;
  while (req(sp->wave, 6)) {
    h.tick();
    for (Enemy* e : blocks(h)) {
      ++released;
      e->destroy();
    }
    ASSERT_LT(++frames, 40000);
  }
  EXPECT_EQ(released, 6);
}

}  // namespace
}  // namespace cl::test
