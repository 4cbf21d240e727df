// Whole games played headless by a bot through the keys: one that always
// fires the lowest block's colour, one that always fires another colour.
#include <gtest/gtest.h>

#include <map>

#include "effects/popups.hpp"
#include "runner/bot.hpp"
#include "engine/real.hpp"
#include "play.hpp"

namespace cl::test {
namespace {

// Blocks per wave in a game without misses.
int blocks_in_wave(int wave) {
  const int first16[] = {1, 2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10, 10, 11};
  return wave <= 16 ? first16[wave - 1] : 11 + (wave - 16) / 4;
}

struct WaveStart {
  double score, lives;
};

// Plays with the bot until the spawner starts wave `until` (recording the
// score and lives on the first release of every wave) or the game ends.
std::map<int, WaveStart> play(Harness& h, Bot& bot, int until, int limit = 200000) {
  std::map<int, WaveStart> starts;
  int wave = 0;
  std::size_t blocks_before = 0;
  for (int f = 0; f < limit; ++f) {
    bot.before_frame(h.g());
    h.tick();
    const Spawner* sp = spawner(h);
    if (!sp) break;
    const std::size_t n = blocks(h).size();
    if (int(sp->wave) != wave && n > blocks_before) {
      wave = int(sp->wave);
      starts[wave] = {h.s().gamescore, h.s().lives};
      if (wave >= until) break;
    }
    blocks_before = n;
  }
  return starts;
}

TEST(Scenario, TheRightColourClearsEveryWaveAndTheGameEndsWhenTheShootingStops) {
  Harness h;
  start_game(h);
  Bot bot(Bot::Aim::right);
  const auto starts = play(h, bot, 21);
  ASSERT_TRUE(starts.count(21)) << "the bot did not reach wave 21";
  // No block was lost: the score is 10 per block of the waves before plus the
  // wave bonuses (50 at 4 lives from wave 4, 100 at 5 lives from wave 7).
  double score = 0;
  for (int wave = 1; wave <= 21; ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    if (wave > 1) score += 10 * blocks_in_wave(wave - 1);
    const double lives = wave < 4 ? 3 : wave < 7 ? 4 : 5;
    if (lives == 4) score += 50;
    if (lives == 5) score += 100;
    EXPECT_DOUBLE_EQ(starts.at(wave).lives, lives);
    EXPECT_DOUBLE_EQ(starts.at(wave).score, score);
  }
  EXPECT_DOUBLE_EQ(h.s().fail, 0);

  // The player stops: every block now reaches the bottom until the lives are
  // gone. Misses change no score.
  const double kept = h.s().gamescore;
  const int n = h.run_until([&] { return req(h.s().gameover, 1); }, 20000);
  ASSERT_GT(n, 0);
  EXPECT_DOUBLE_EQ(h.s().lives, 0);
  EXPECT_DOUBLE_EQ(h.s().gamescore, kept);
  EXPECT_DOUBLE_EQ(h.s().fail, 1);
  EXPECT_EQ(h.s().adcount, 1);
  // The play objects fade out and the spawner goes at once.
  h.run(60);
  EXPECT_FALSE(h.w().exists(id(Kind::spawner)));
  EXPECT_EQ(h.count(Kind::button_shoot_1) + h.count(Kind::button_shoot_2) +
                h.count(Kind::button_shoot_3),
            0);
  EXPECT_EQ(h.count(Kind::enemy), 0);
  EXPECT_DOUBLE_EQ(h.s().gameover, 1);
}

TEST(Scenario, TheWrongColourLosesWaveOneThreeTimesAndEndsTheGameAtZero) {
  Harness h;
  start_game(h);
  Bot bot(Bot::Aim::wrong);
  int frames = 0;
  std::vector<double> replay_speeds;
  while (!req(h.s().gameover, 1)) {
    bot.before_frame(h.g());
    h.tick();
    if (const Spawner* sp = spawner(h); sp && (replay_speeds.empty() || sp->vspd != replay_speeds.back()))
      replay_speeds.push_back(sp->vspd);
    ASSERT_LT(++frames, 10000);
  }
  EXPECT_EQ(bot.shots(), 3);
  EXPECT_DOUBLE_EQ(h.s().lives, 0);
  EXPECT_DOUBLE_EQ(h.s().gamescore, 0);  // never below zero
  EXPECT_DOUBLE_EQ(h.s().fail, 1);
  EXPECT_EQ(h.s().adcount, 1);
  EXPECT_EQ(h.audio.plays_of(snd_error), 3);
  EXPECT_EQ(h.audio.plays_of(snd_explosion), 0);
  // Each miss replayed wave 1, a little slower.
  EXPECT_EQ(replay_speeds, (std::vector<double>{10, 10 * 0.95, 10 * 0.95 * 0.95}));
  const Spawner* sp = spawner(h);
  ASSERT_NE(sp, nullptr);  // the controller takes it away on its next step
  EXPECT_DOUBLE_EQ(sp->wave, 1);
  h.tick();
  EXPECT_FALSE(h.w().exists(id(Kind::spawner)));
}

TEST(Scenario, TheRightBotHoldsOnThroughTheLaterTricks) {
  Harness h;
  start_game(h);
  Bot bot(Bot::Aim::right);
  const auto starts = play(h, bot, 41);
  ASSERT_TRUE(starts.count(41)) << "the game ended before wave 41";
  EXPECT_GE(h.s().lives, 1);
  EXPECT_DOUBLE_EQ(h.s().gameover, 0);
  // The score only grows while no wrong colour is fired.
  double last = -1;
  for (const auto& [wave, s] : starts) {
    EXPECT_GT(s.score, last) << "wave " << wave;
    last = s.score;
  }
}

}  // namespace
}  // namespace cl::test
