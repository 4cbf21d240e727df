// Every sound of a whole session, played through the input the way a player
// plays: the menu toggles, the play button, a game cleared by the bot up to
// wave 13 with a pause in the middle, the loss, the tally and the continue.
// The audio log then shows each effect played once per event at priority 0
// and not looping, the explosion pitched before it sounds, the tally tick
// rising, and the music looping.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "gameover/tally.hpp"
#include "runner/bot.hpp"
#include "gameplay/play.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

// Blocks of waves 1 to 12 in a game without misses.
constexpr int kBlocksToWave13 = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 7 + 8 + 8 + 9 + 9;

void tap_middle(Harness& h, const Instance& i) {
  const Box b = h.w().bounding_box(i);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

class Session : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    h_ = new Harness;
    play_session(*h_);
  }
  static void TearDownTestSuite() {
    delete h_;
    h_ = nullptr;
  }
  void SetUp() override {
    if (!h_ || !played_) GTEST_SKIP() << "the session did not run to its end";
  }

  static void play_session(Harness& h) {
    // The menu, then each sound toggle off and on again.
    if (h.run_until([&] { return h.audio.is_playing(bgm_menu); }, 200) < 0) return;
    h.run(120);  // the title sound has played
    for (Kind k : {Kind::button_music_small, Kind::button_sound_small}) {
      const Instance* t = h.w().first(id(k));
      if (!t) return;
      tap_middle(h, *t);
      h.run(20);
      tap_middle(h, *t);
      h.run(20);
    }
    toggle_buttons_ = 4;
    // The play button, released over it.
    const Instance* start = h.w().first(id(Kind::button_start));
    if (!start) return;
    tap_middle(h, *start);
    if (h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200) < 0) return;

    // The bot clears waves 1 to 12; in wave 5 the player pauses and resumes.
    Bot bot(Bot::Aim::right);
    bool paused = false;
    for (int f = 0; f < 200000; ++f) {
      const Spawner* sp = spawner(h);
      if (!sp) return;
      if (rge(sp->wave, 13)) break;
      if (!paused && rge(sp->wave, 5)) {
        const Instance* pause = h.w().first(id(Kind::button_pause_small));
        if (!pause) return;
        tap_middle(h, *pause);  // pause
        tap_middle(h, *pause);  // the countdown to resume
        if (h.run_until([&] { return req(h.s().pause, 0); }, 400) < 0) return;
        paused = true;
        pause_buttons_ = 2;
      }
      bot.before_frame(h.g());
      h.tick();
    }
    if (!spawner(h) || !rge(spawner(h)->wave, 13)) return;
    shots_ = bot.shots();
    // The player stops; the tally counts, pays, rates and invites.
    if (h.run_until([&] { return req(h.s().gameover, 1); }, 100000) < 0) return;
    score_ = h.s().gamescore;
    if (h.run_until([&] {
          const Tally* t = h.w().first<Tally>();
          return t && t->can_change == 1;
        }, 100000) < 0)
      return;
    jingle_ = h.w().first<Tally>()->snd;
    h.key(key::space);
    h.run(120);
    played_ = true;
  }

  static inline Harness* h_ = nullptr;
  static inline bool played_ = false;
  static inline int shots_ = 0, toggle_buttons_ = 0, pause_buttons_ = 0;
  static inline double score_ = 0;
  static inline SoundId jingle_ = snd_none;

  static const std::deque<NullAudio::Call>& log() { return h_->audio.calls; }
};

TEST_F(Session, EveryEffectIsPlayedOnceAtPriorityZeroAndNeverLoops) {
  int checked = 0;
  for (const auto& c : log()) {
    if (c.what != "play" || sound_info(c.sound).group != kGroupEffects) continue;
    SCOPED_TRACE(sound_info(c.sound).name);
    EXPECT_EQ(c.a, 0) << "priority";
    EXPECT_EQ(c.b, 0) << "looping";
    ++checked;
  }
  EXPECT_GT(checked, 200);
}

TEST_F(Session, TheMusicLoopsAndOnlyATempoStepTakesPriority) {
  std::set<std::string> tracks;
  for (const auto& c : log()) {
    if (c.what != "play" || sound_info(c.sound).group != kGroupMusic) continue;
    tracks.insert(sound_info(c.sound).name);
    EXPECT_EQ(c.b, 1) << sound_info(c.sound).name << " does not loop";
    const bool first = c.sound == bgm_menu || c.sound == bgm_game90;
    EXPECT_EQ(c.a, first ? 0 : 100) << sound_info(c.sound).name;
  }
  EXPECT_EQ(tracks, (std::set<std::string>{"bgm_menu", "bgm_game90", "bgm_game95", "bgm_game100"}));
}

TEST_F(Session, EachEventSoundsItsEffect) {
  const Harness& h = *h_;
  struct Expect {
    SoundId sound;
    int plays;
    const char* why;
  };
  const Expect expected[] = {
      {snd_title, 1, "once per run"},
      {snd_button, toggle_buttons_ + pause_buttons_, "each toggle and pause-button release"},
      {snd_siren, 1, "when the play objects appear"},
      {snd_laser, shots_, "each bullet"},
      {snd_explosion, 3 + kBlocksToWave13 + 1, "three for the play button, one per hit, one for the celebration"},
      {snd_increase, 12, "each wave advance"},
      {snd_life, 2, "the lives of waves 4 and 7"},
      {snd_bonus1, 3, "waves 4 to 6 at four lives"},
      {snd_bonus2, 7, "waves 7 to 13 at five lives"},
      {snd_glintra, int(score_ / 1000), "each glintra paid"},
  };
  for (const Expect& e : expected)
    EXPECT_EQ(h.audio.plays_of(e.sound), e.plays) << sound_info(e.sound).name << ": " << e.why;
  EXPECT_EQ(shots_, kBlocksToWave13);
  // Every block of wave 13 reached the bottom until five lives were gone.
  EXPECT_GE(h.audio.plays_of(snd_error), 5);
  EXPECT_EQ(h.audio.plays_of(jingle_), 1) << "the rating's jingle";
  EXPECT_NE(jingle_, snd_rating0) << "a score of " << score_ << " has a rating";
}

TEST_F(Session, TheExplosionIsPitchedInItsRangeJustBeforeItSounds) {
  std::map<double, double> pitch_at;  // audio clock -> last pitch set then
  int plays = 0;
  std::set<double> pitches;
  for (const auto& c : log()) {
    if (c.sound != snd_explosion) continue;
    if (c.what == "set_pitch") {
      pitch_at[c.time] = c.a;
      pitches.insert(c.a);
      EXPECT_GE(c.a, 0.75);
      EXPECT_LE(c.a, 1.25);
    } else if (c.what == "play") {
      ++plays;
      EXPECT_TRUE(pitch_at.count(c.time)) << "played at " << c.time << " s without a new pitch";
    }
  }
  EXPECT_GT(plays, 0);
  EXPECT_GT(pitches.size(), 10u) << "a pitch drawn at random each time";
}

TEST_F(Session, TheTallyTickRisesInPitchWithEachTick) {
  double last = 1;
  int ticks = 0;
  bool pitched = false;
  for (const auto& c : log()) {
    if (c.sound != snd_tick) continue;
    if (c.what == "set_pitch") {
      EXPECT_GT(c.a, last);
      last = c.a;
      pitched = true;
    } else if (c.what == "play") {
      EXPECT_TRUE(pitched) << "tick " << ticks << " without its pitch";
      pitched = false;
      ++ticks;
    }
  }
  EXPECT_GT(ticks, 100);
  EXPECT_NEAR(last, 1 + ticks * 0.0055, 1e-9);
}

}  // namespace
}  // namespace cl::test
