// The music and the volumes, on the null backend's recorded state, with the
// real controller and spawner: the menu track's fade-in, the cross-fades of
// music_start and music_stop, the tempo steps of musicspeed with their lock,
// the game with the music off, and the gains that follow the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gameover/tally.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "runner/bot.hpp"
#include "gameplay/play.hpp"
#include "engine/real.hpp"

namespace cl::test {
namespace {

constexpr double kFrameMs = 1000.0 / room_speed;
constexpr double kRampEpsilon = 1e-9;

// The game track at its seven tempos, slowest first.
constexpr SoundId kTempos[] = {bgm_game90,  bgm_game95,  bgm_game100, bgm_game105,
                               bgm_game110, bgm_game115, bgm_game120};

bool is_game_track(SoundId s) { return std::find(std::begin(kTempos), std::end(kTempos), s) != std::end(kTempos); }

std::string name(SoundId s) { return sound_info(s).name; }

// Playbacks of game tracks that are playing now.
std::vector<const NullAudio::PlaybackState*> game_tracks_playing(const NullAudio& a) {
  std::vector<const NullAudio::PlaybackState*> out;
  for (SoundId s : kTempos)
    for (const auto* p : a.playing(s)) out.push_back(p);
  return out;
}

// One start of a game track, with the spawner's wave of that frame (0 when
// no spawner existed).
struct TrackStart {
  SoundId track;
  double wave;
  int priority;
  bool loop;
  Playback playback;
};

// Collects the starts of game tracks from the audio log as the game runs.
class TrackWatch {
 public:
  explicit TrackWatch(Harness& h) : h_(h), seen_(h.audio.calls.size()) {}
  void look() {
    const Spawner* sp = spawner(h_);
    for (; seen_ < h_.audio.calls.size(); ++seen_) {
      const NullAudio::Call& c = h_.audio.calls[seen_];
      if (c.what == "play" && is_game_track(c.sound))
        starts.push_back({c.sound, sp ? sp->wave : 0, int(c.a), c.b == 1, c.playback});
    }
  }
  std::vector<SoundId> tracks() const {
    std::vector<SoundId> out;
    for (const TrackStart& t : starts) out.push_back(t.track);
    return out;
  }
  std::vector<TrackStart> starts;

 private:
  Harness& h_;
  std::size_t seen_;
};

// Plays waves with an empty lane: the blocks are taken away and none is
// released, so the real spawner advances its wave as soon as its pause
// between waves ends, or on every frame with `no_pause`. With `hold` at 0 or
// more, the game track playing is kept at that position (seconds) before
// every frame, so that a step reads a known position. Returns whether the
// spawner reached the wave.
struct Lane {
  bool no_pause = false;
  double hold = -1;
};

bool clear_waves_to(Harness& h, double wave, TrackWatch* watch = nullptr, Lane lane = {}) {
  for (int f = 0; f < 100000; ++f) {
    Spawner* sp = spawner(h);
    if (!sp) return false;
    if (rge(sp->wave, wave)) return true;
    sp->tt_bl = 0;
    if (lane.no_pause) sp->next_wave = 0;
    h.w().destroy_all(id(Kind::enemy));
    if (lane.hold >= 0 && h.audio.is_playing(h.s().newmusic)) h.audio.set_position(h.s().newmusic, lane.hold);
    h.tick();
    if (watch) watch->look();
  }
  return false;
}

// The set_gain calls on a playback from call `from` on, as (gain, ms).
std::vector<std::pair<double, double>> gain_calls(const NullAudio& a, Playback p, std::size_t from = 0) {
  std::vector<std::pair<double, double>> out;
  for (std::size_t i = from; i < a.calls.size(); ++i)
    if (a.calls[i].what == "set_gain" && a.calls[i].playback == p) out.emplace_back(a.calls[i].a, a.calls[i].b);
  return out;
}

void run_until_menu_track(Harness& h) {
  ASSERT_GT(h.run_until([&] { return h.audio.is_playing(bgm_menu); }, 200), 0) << "no menu track";
}

// Leaves a running game the way a player does: Esc pauses, Esc again leaves
// (once the game is 180 frames old); the menu is rebuilt on the next frame.
void leave_game(Harness& h) {
  ASSERT_EQ(h.s().bckspc_allow, 1);
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  h.key(key::escape);
  ASSERT_EQ(h.s().play, 0);
}

// Plays a game with the bot that always misses: three misses in wave 1.
void lose_at_once(Harness& h) {
  Bot bot(Bot::Aim::wrong);
  for (int f = 0; !req(h.s().gameover, 1); ++f) {
    ASSERT_LT(f, 20000) << "the game was not lost";
    bot.before_frame(h.g());
    h.tick();
  }
}

Tally* tally(Harness& h) { return h.w().first<Tally>(); }

void run_to_prompt(Harness& h) {
  ASSERT_GT(h.run_until([&] { return tally(h) && tally(h)->can_change == 1; }, 100000), 0) << "no prompt";
}

// ---- the menu track --------------------------------------------------------------

TEST(MenuTrack, RisesFromSilenceToFullOverThreeSecondsOnTheFirstBuild) {
  Harness h;
  EXPECT_FALSE(h.audio.is_playing(bgm_menu)) << "not before the menu is built";
  ASSERT_NO_FATAL_FAILURE(run_until_menu_track(h));
  const GameState& s = h.s();
  const auto tracks = h.audio.playing(bgm_menu);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0]->id, s.menumusic);
  EXPECT_TRUE(tracks[0]->loop);
  EXPECT_EQ(tracks[0]->priority, 0);
  EXPECT_EQ(gain_calls(h.audio, s.menumusic), (std::vector<std::pair<double, double>>{{0, 0}, {1, 3000}}));
  // Linear: a frame's worth after the build frame, half-way at 1.5 s, full at 3 s.
  EXPECT_NEAR(h.audio.gain(s.menumusic), kFrameMs / 3000, kRampEpsilon);
  h.run(89);
  EXPECT_NEAR(h.audio.gain(s.menumusic), 0.5, kRampEpsilon);
  h.run(90);
  EXPECT_NEAR(h.audio.gain(s.menumusic), 1, kRampEpsilon);
  h.run(60);
  EXPECT_DOUBLE_EQ(h.audio.gain(s.menumusic), 1);
}

TEST(MenuTrack, IsNotStartedAgainWhenTheMenuIsRebuiltAfterAGame) {
  Harness h;
  h.s().master_volume = 0.6;
  start_game(h);
  const Playback menu = h.s().menumusic;
  h.run(200);
  ASSERT_NO_FATAL_FAILURE(leave_game(h));
  h.run(300);  // timer 0 has rebuilt the menu; the fade back has ended
  EXPECT_EQ(h.audio.plays_of(bgm_menu), 1);
  EXPECT_EQ(h.s().menumusic, menu);
  ASSERT_TRUE(h.audio.is_playing(menu));
  // The rebuild did not put the track back to silence and up to 1: it stays
  // where music_stop took it.
  EXPECT_DOUBLE_EQ(h.audio.gain(menu), 0.6);
}

// ---- music_start -------------------------------------------------------------------

TEST(MusicStart, GameTrackRisesOverThreeSecondsWhileTheMenuTrackFallsInOneAndAHalf) {
  Harness h;
  ASSERT_NO_FATAL_FAILURE(run_until_menu_track(h));
  h.run(200);  // the menu track is at full gain
  const Playback menu = h.s().menumusic;
  ASSERT_DOUBLE_EQ(h.audio.gain(menu), 1);
  press_play(h.g());
  const std::size_t log = h.audio.calls.size();
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);

  const GameState& s = h.s();
  const auto game = h.audio.playing(bgm_game90);
  ASSERT_EQ(game.size(), 1u);
  EXPECT_EQ(game[0]->id, s.newmusic);
  EXPECT_TRUE(game[0]->loop);
  EXPECT_EQ(game[0]->priority, 0);
  EXPECT_EQ(game_tracks_playing(h.audio).size(), 1u);
  EXPECT_EQ(gain_calls(h.audio, s.newmusic, log), (std::vector<std::pair<double, double>>{{0, 0}, {1, 3000}}));
  EXPECT_EQ(gain_calls(h.audio, menu, log), (std::vector<std::pair<double, double>>{{0, 1500}}));

  EXPECT_NEAR(h.audio.gain(s.newmusic), kFrameMs / 3000, kRampEpsilon);
  EXPECT_NEAR(h.audio.gain(menu), 1 - kFrameMs / 1500, kRampEpsilon);
  h.run(44);  // 0.75 s
  EXPECT_NEAR(h.audio.gain(s.newmusic), 0.25, kRampEpsilon);
  EXPECT_NEAR(h.audio.gain(menu), 0.5, kRampEpsilon);
  h.run(45);  // 1.5 s
  EXPECT_NEAR(h.audio.gain(s.newmusic), 0.5, kRampEpsilon);
  EXPECT_DOUBLE_EQ(h.audio.gain(menu), 0);
  EXPECT_TRUE(h.audio.is_playing(menu)) << "the menu track is faded, not stopped";
  h.run(90);  // 3 s
  EXPECT_NEAR(h.audio.gain(s.newmusic), 1, kRampEpsilon);
  h.run(10);
  EXPECT_DOUBLE_EQ(h.audio.gain(s.newmusic), 1);
  EXPECT_DOUBLE_EQ(h.audio.gain(menu), 0);
}

TEST(MusicStart, EachGameStartsAFreshPlaybackOfTheSlowestTempo) {
  Harness h;
  start_game(h);
  const Playback first = h.s().newmusic;
  h.run(200);
  ASSERT_TRUE(clear_waves_to(h, 4));  // the first game has stepped up to 95
  ASSERT_NO_FATAL_FAILURE(leave_game(h));
  h.run(60);
  press_play(h.g());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
  EXPECT_NE(h.s().newmusic, first);
  const auto* now = h.audio.find(h.s().newmusic);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->sound, bgm_game90);
  EXPECT_EQ(h.audio.plays_of(bgm_game90), 2);
}

// ---- music_stop --------------------------------------------------------------------

// Ways a game hands the music back to the menu track.
struct StopCase {
  const char* label;
  std::function<void(Harness&)> end;
};

void continue_by_touch(Harness& h) {
  ASSERT_NO_FATAL_FAILURE(lose_at_once(h));
  ASSERT_NO_FATAL_FAILURE(run_to_prompt(h));
  h.tap(100, 1200);  // the lower half
}

void continue_by_space(Harness& h) {
  ASSERT_NO_FATAL_FAILURE(lose_at_once(h));
  ASSERT_NO_FATAL_FAILURE(run_to_prompt(h));
  h.key(key::space);
}

void leave_by_key(Harness& h, int code) {
  h.run(200);
  h.key(code);
  ASSERT_EQ(h.s().pause, 1);
  h.key(code);
  ASSERT_EQ(h.s().play, 0);
}

class MusicStop : public testing::TestWithParam<StopCase> {};

TEST_P(MusicStop, GameTrackFallsAndTheMenuTrackReturnsToTheMasterVolumeOverThreeSeconds) {
  Harness h;
  h.s().master_volume = 0.6;  // the menu comes back to 0.6, not to 1
  start_game(h);
  const Playback game = h.s().newmusic, menu = h.s().menumusic;
  h.run(180);  // both cross-fades of music_start are over
  ASSERT_DOUBLE_EQ(h.audio.gain(game), 1);
  ASSERT_DOUBLE_EQ(h.audio.gain(menu), 0);
  const std::size_t log = h.audio.calls.size();
  GetParam().end(h);
  if (HasFatalFailure()) return;

  const auto game_calls = gain_calls(h.audio, game, log);
  const auto menu_calls = gain_calls(h.audio, menu, log);
  ASSERT_FALSE(game_calls.empty()) << "music_stop did not run";
  for (const auto& c : game_calls) EXPECT_EQ(c, std::make_pair(0.0, 3000.0));
  for (const auto& c : menu_calls) EXPECT_EQ(c, std::make_pair(0.6, 3000.0));
  const NullAudio::PlaybackState* g = h.audio.find(game);
  const NullAudio::PlaybackState* m = h.audio.find(menu);
  ASSERT_TRUE(g && m);
  EXPECT_DOUBLE_EQ(g->gain.target, 0);
  EXPECT_DOUBLE_EQ(m->gain.target, 0.6);
  // Linear from where they were (1 and 0), half-way after 1.5 s.
  const double from_game = g->gain.from, elapsed = m->gain.elapsed_ms;
  EXPECT_DOUBLE_EQ(from_game, 1);
  EXPECT_DOUBLE_EQ(m->gain.from, 0);
  EXPECT_NEAR(h.audio.gain(menu), 0.6 * elapsed / 3000, kRampEpsilon);
  h.run(int(std::lround((1500 - elapsed) / kFrameMs)));
  EXPECT_NEAR(h.audio.gain(game), 0.5, kRampEpsilon);
  EXPECT_NEAR(h.audio.gain(menu), 0.3, kRampEpsilon);
  h.run(90);
  EXPECT_NEAR(h.audio.gain(game), 0, kRampEpsilon);
  EXPECT_NEAR(h.audio.gain(menu), 0.6, kRampEpsilon);
  // Back in the menu, the menu track is heard at playback 0.6 in a track and
  // a group at 0.6 each.
  h.run(60);
  ASSERT_EQ(h.s().gameover, 0);
  EXPECT_NEAR(h.audio.heard_gain(menu), 0.6 * 0.6 * 0.6, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MusicStop,
    testing::Values(StopCase{"ContinueAtTheTallyByTouch", continue_by_touch},
                    StopCase{"ContinueAtTheTallyBySpace", continue_by_space},
                    StopCase{"LeaveAPausedGameByEsc", [](Harness& h) { leave_by_key(h, key::escape); }},
                    StopCase{"LeaveAPausedGameByBack", [](Harness& h) { leave_by_key(h, key::back); }}),
    [](const auto& p) { return std::string(p.param.label); });

// The siren of a game's start, cut short by music_stop only when the music is on.
struct SirenCase {
  const char* label;
  double music_volume;
  bool cut;
};

class Siren : public testing::TestWithParam<SirenCase> {};

TEST_P(Siren, IsCutShortByMusicStopOnlyWithTheMusicOn) {
  Harness h;
  h.s().music_volume = GetParam().music_volume;
  start_game(h);
  const auto sirens = h.audio.playing(snd_siren);
  ASSERT_EQ(sirens.size(), 1u) << "the siren plays when the play objects appear";
  EXPECT_FALSE(sirens[0]->loop);
  EXPECT_EQ(sirens[0]->priority, 0);
  const Playback siren = sirens[0]->id;
  const std::size_t log = h.audio.calls.size();
  // Esc pauses; Esc again, in the first 180 frames, runs music_stop but stays paused.
  h.run(10);
  h.key(key::escape);
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  ASSERT_EQ(h.s().play, 1);
  EXPECT_EQ(!h.audio.is_playing(siren), GetParam().cut);
  if (!GetParam().cut) {
    // music_stop did nothing at all: no fade either.
    for (std::size_t i = log; i < h.audio.calls.size(); ++i) {
      EXPECT_NE(h.audio.calls[i].what, "set_gain") << "at call " << i;
      EXPECT_NE(h.audio.calls[i].what, "stop_sound") << "at call " << i;
    }
    // It rings to its end.
    const double left = sound_info(snd_siren).seconds - h.audio.position(siren);
    h.run(int(left * room_speed) - 2);
    EXPECT_TRUE(h.audio.is_playing(siren));
    h.run(4);
    EXPECT_FALSE(h.audio.is_playing(siren));
  }
}

INSTANTIATE_TEST_SUITE_P(Music, Siren,
                         testing::Values(SirenCase{"On", 1, true}, SirenCase{"AtHalf", 0.5, true},
                                         SirenCase{"Off", 0, false}),
                         [](const auto& p) { return std::string(p.param.label); });

// ---- musicspeed ------------------------------------------------------------------

struct Step {
  double bl;        // wave size that brings the step
  double wave;      // wave number at which a clean game reaches it
  SoundId from, to;
  double divisor;
};

constexpr Step kSteps[] = {
    {3, 3, bgm_game90, bgm_game95, 1.056},     {7, 7, bgm_game95, bgm_game100, 1.051},
    {11, 16, bgm_game100, bgm_game105, 1.0499}, {16, 36, bgm_game105, bgm_game110, 1.047},
    {21, 56, bgm_game110, bgm_game115, 1.046},  {26, 76, bgm_game115, bgm_game120, 1.044},
};

class TempoStep : public testing::TestWithParam<Step> {};

TEST_P(TempoStep, ReplacesTheTrackAtItsWaveSizeAtTheSameMusicalPoint) {
  const Step& step = GetParam();
  Harness h;
  start_game(h);
  TrackWatch watch(h);
  ASSERT_TRUE(clear_waves_to(h, step.wave - 1, &watch));
  EXPECT_EQ(h.audio.plays_of(step.to), 0) << "too early";
  // The steps before have led to the track that this one replaces.
  const GameState& s = h.s();
  const auto* before = h.audio.find(s.newmusic);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->sound, step.from);
  ASSERT_EQ(game_tracks_playing(h.audio).size(), 1u);
  // The early steps come before music_start's fade-in is over; here the
  // track is heard at full gain (the fade-in case has its own test).
  h.audio.set_gain(s.newmusic, 1, 0);

  // Half a minute into the track, the wave that brings the step.
  ASSERT_TRUE(clear_waves_to(h, step.wave, &watch, {.hold = 30}));
  const Spawner* sp = spawner(h);
  ASSERT_NE(sp, nullptr);
  EXPECT_DOUBLE_EQ(sp->bl, step.bl);
  EXPECT_DOUBLE_EQ(s.wave, step.bl) << "the wave size, not the wave number";
  ASSERT_FALSE(watch.starts.empty());
  const TrackStart& started = watch.starts.back();
  EXPECT_EQ(name(started.track), name(step.to));
  EXPECT_DOUBLE_EQ(started.wave, step.wave);
  EXPECT_EQ(started.priority, 100);
  EXPECT_TRUE(started.loop);
  EXPECT_EQ(started.playback, s.newmusic);

  EXPECT_TRUE(h.audio.playing(step.from).empty()) << "every playback of the old track stops";
  const auto playing = game_tracks_playing(h.audio);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0]->id, s.newmusic);
  // The old track's full gain, at once, no ramp.
  EXPECT_DOUBLE_EQ(playing[0]->gain.value, 1);
  EXPECT_FALSE(playing[0]->gain.ramping());
  // The position read, divided by the divisor; one frame of playback since.
  double set_to = -1;
  for (const auto& c : h.audio.calls)
    if (c.what == "set_position" && c.playback == s.newmusic) set_to = c.a;
  EXPECT_DOUBLE_EQ(set_to, 30 / step.divisor);
  EXPECT_NEAR(h.audio.position(s.newmusic), 30 / step.divisor + 1 / room_speed, 1e-9);

  // The lock: music_change is 1 for 360 frames, then the controller's timer 3 clears it.
  EXPECT_DOUBLE_EQ(s.music_change, 1);
  EXPECT_DOUBLE_EQ(h.controller()->timer(3), 360);
  h.run(359);
  EXPECT_DOUBLE_EQ(s.music_change, 1);
  h.tick();
  EXPECT_DOUBLE_EQ(s.music_change, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TempoStep, testing::ValuesIn(kSteps),
                         [](const auto& p) { return "WaveSize" + std::to_string(int(p.param.bl)); });

TEST(Tempo, TheNextGameStopsTheSilentTrackOfAnEarlierOneAndStepsFromItsOwn) {
  Harness h;
  start_game(h);
  const Playback earlier = h.s().newmusic;
  h.run(200);
  ASSERT_NO_FATAL_FAILURE(leave_game(h));  // in wave 1: the earlier game's bgm_game90 goes on, silent
  h.run(200);
  ASSERT_TRUE(h.audio.is_playing(earlier));
  ASSERT_DOUBLE_EQ(h.audio.gain(earlier), 0);
  press_play(h.g());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
  EXPECT_FALSE(h.audio.is_playing(earlier));
  const auto tracks = game_tracks_playing(h.audio);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0]->id, h.s().newmusic);
  // The step reads the position of this game's playback.
  ASSERT_TRUE(clear_waves_to(h, 3, nullptr, {.hold = 12}));
  EXPECT_TRUE(h.audio.playing(bgm_game90).empty());
  EXPECT_NEAR(h.audio.position(h.s().newmusic), 12 / 1.056 + 1 / room_speed, 1e-9);
}

TEST(Tempo, HalfAMinuteOfTheFirstTempoIsAbout28Point4SecondsOfTheSecond) {
  Harness h;
  start_game(h);
  ASSERT_TRUE(clear_waves_to(h, 3, nullptr, {.hold = 30}));
  const auto* now = h.audio.find(h.s().newmusic);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(name(now->sound), "bgm_game95");
  EXPECT_NEAR(now->position, 28.4, 0.05);
}

// Heard gains of the game tracks that play, in the order of kTempos.
std::vector<double> game_tracks_heard(const NullAudio& a) {
  std::vector<double> out;
  for (const auto* p : game_tracks_playing(a)) out.push_back(a.heard_gain(p->id));
  return out;
}

// Esc twice in the lead-in of the first game: the first press pauses, the
// second comes after timer 4 has started the game track but before leaving
// is allowed, so it only runs music_stop: the game goes on under the menu
// track, its own track faded out. The tempo step must not bring the game
// track back at full gain over the menu track.
TEST(Tempo, AGameTrackFadedOutByMusicStopStaysSilentThroughAStep) {
  Harness h;
  h.run(kMenuBuilt + 200);  // the menu track is at full gain
  press_play(h.g());
  h.run(10);
  h.key(key::escape);
  ASSERT_EQ(h.s().pause, 1);
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0) << "timer 4 fires while paused";
  h.key(key::escape);
  ASSERT_EQ(h.s().play, 1) << "too early to leave";
  ASSERT_EQ(h.s().pause, 1);
  h.run(200);  // both fades of music_stop are over
  const Playback menu = h.s().menumusic;
  ASSERT_EQ(game_tracks_heard(h.audio), std::vector<double>{0});
  ASSERT_DOUBLE_EQ(h.audio.heard_gain(menu), 1);

  const Instance* pause = h.w().first(id(Kind::button_pause_small));
  ASSERT_NE(pause, nullptr);
  const Box b = h.w().bounding_box(*pause);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_GT(h.run_until([&] { return req(h.s().pause, 0); }, 400), 0) << "the countdown did not resume the game";

  TrackWatch watch(h);
  ASSERT_TRUE(clear_waves_to(h, 3, &watch));
  ASSERT_EQ(watch.tracks(), std::vector<SoundId>{bgm_game95});
  EXPECT_EQ(game_tracks_heard(h.audio), std::vector<double>{0}) << "the new tempo is as silent as the old";
  EXPECT_FALSE(h.audio.gain_ramp(h.s().newmusic).ramping());
  EXPECT_DOUBLE_EQ(h.audio.heard_gain(menu), 1) << "the menu track plays on alone";
  h.run(400);
  EXPECT_EQ(game_tracks_heard(h.audio), std::vector<double>{0});
}

// A step while the game track is still rising (music_start's three seconds)
// carries the rise on: the new tempo starts at the gain reached and arrives
// at full gain when the old track would have.
TEST(Tempo, AStepDuringTheFadeInCarriesTheRiseOn) {
  Harness h;
  start_game(h);
  TrackWatch watch(h);
  ASSERT_TRUE(clear_waves_to(h, 3, &watch, {.no_pause = true}));
  ASSERT_EQ(watch.tracks(), std::vector<SoundId>{bgm_game95});
  const Ramp r = h.audio.gain_ramp(h.s().newmusic);
  ASSERT_TRUE(r.ramping());
  EXPECT_GT(r.value, 0);
  EXPECT_LT(r.value, 0.5);
  EXPECT_DOUBLE_EQ(r.target, 1);
  // Linear from 0: the rest of the rise takes what is left of the three seconds.
  const double left = r.left_ms();
  EXPECT_NEAR(left, 3000 * (1 - r.value), 1e-6);
  h.run(int(std::lround(left / kFrameMs)) - 1);
  EXPECT_LT(h.audio.gain(h.s().newmusic), 0.999);
  h.tick();
  EXPECT_NEAR(h.audio.gain(h.s().newmusic), 1, kRampEpsilon);
}

TEST(Tempo, AStepDueUnderTheLockIsSkippedForTheRestOfTheGame) {
  Harness h;
  start_game(h);
  TrackWatch watch(h);
  ASSERT_TRUE(clear_waves_to(h, 3, &watch));
  ASSERT_EQ(watch.tracks().back(), bgm_game95);
  // Waves 4 to 7 come one a frame, well inside the 360 frames of the lock.
  ASSERT_TRUE(clear_waves_to(h, 7, &watch, {.no_pause = true}));
  EXPECT_DOUBLE_EQ(spawner(h)->bl, 7);
  EXPECT_DOUBLE_EQ(h.s().music_change, 1);
  EXPECT_EQ(h.audio.plays_of(bgm_game100), 0);
  const auto* now = h.audio.find(h.s().newmusic);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(name(now->sound), "bgm_game95");
  EXPECT_TRUE(h.audio.is_playing(h.s().newmusic));

  // The lock ends and the game goes on: the size 7 does not come again, so
  // bgm_game100 is never heard in this game. The later steps still come,
  // each in place of the track that is playing.
  ASSERT_TRUE(clear_waves_to(h, 40, &watch));
  EXPECT_EQ(h.audio.plays_of(bgm_game100), 0);
  ASSERT_EQ(watch.starts.size(), 3u);
  EXPECT_EQ(name(watch.starts[1].track), "bgm_game105");
  EXPECT_DOUBLE_EQ(watch.starts[1].wave, 16);
  EXPECT_EQ(name(watch.starts[2].track), "bgm_game110");
  EXPECT_DOUBLE_EQ(watch.starts[2].wave, 36);
  const auto playing = game_tracks_playing(h.audio);
  ASSERT_EQ(playing.size(), 1u) << "one game track is heard";
  EXPECT_EQ(playing[0]->id, h.s().newmusic);
}

TEST(Tempo, TheNextGameStepsAtEveryWaveSizeAgain) {
  Harness h;
  start_game(h);
  h.run(200);
  ASSERT_TRUE(clear_waves_to(h, 3));
  ASSERT_TRUE(clear_waves_to(h, 7, nullptr, {.no_pause = true}));  // size 7 skipped
  ASSERT_EQ(h.audio.plays_of(bgm_game100), 0);
  ASSERT_NO_FATAL_FAILURE(leave_game(h));
  h.run(400);  // back in the menu; the lock has ended
  press_play(h.g());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
  TrackWatch watch(h);
  ASSERT_TRUE(clear_waves_to(h, 7, &watch));
  ASSERT_EQ(watch.starts.size(), 2u);
  EXPECT_EQ(name(watch.starts[0].track), "bgm_game95");
  EXPECT_EQ(name(watch.starts[1].track), "bgm_game100");
  EXPECT_DOUBLE_EQ(watch.starts[1].wave, 7);
}

// Whole games played by the bot that always hits, which stops shooting at a
// given wave and so loses the game there.
struct HeardCase {
  const char* label;
  int stop_at_wave;
  std::vector<SoundId> heard;
  std::vector<double> at_waves;  // of each start, from the second on
};

class Heard : public testing::TestWithParam<HeardCase> {};

TEST_P(Heard, AGameHearsTheTemposOfTheWaveSizesItReaches) {
  const HeardCase& c = GetParam();
  Harness h;
  TrackWatch watch(h);
  start_game(h);
  watch.look();
  Bot bot(Bot::Aim::right);
  for (int f = 0;; ++f) {
    ASSERT_LT(f, 400000) << "wave " << c.stop_at_wave << " was not reached";
    const Spawner* sp = spawner(h);
    ASSERT_NE(sp, nullptr) << "the bot lost the game";
    if (rge(sp->wave, c.stop_at_wave)) break;
    bot.before_frame(h.g());
    h.tick();
    watch.look();
    ASSERT_LE(game_tracks_playing(h.audio).size(), 1u);
  }
  // The player stops; the blocks reach the bottom and the wave is replayed
  // until the lives are gone. Replays do not change the wave size.
  ASSERT_GT(h.run_until([&] { watch.look(); return req(h.s().gameover, 1); }, 200000), 0);
  h.run(60);
  watch.look();

  std::vector<std::string> heard, expected;
  for (SoundId s : watch.tracks()) heard.push_back(name(s));
  for (SoundId s : c.heard) expected.push_back(name(s));
  EXPECT_EQ(heard, expected);
  std::vector<double> waves;
  for (std::size_t i = 1; i < watch.starts.size(); ++i) waves.push_back(watch.starts[i].wave);
  EXPECT_EQ(waves, c.at_waves);
  // The last tempo is the one still playing.
  const auto playing = game_tracks_playing(h.audio);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(name(playing[0]->sound), expected.back());
}

INSTANTIATE_TEST_SUITE_P(
    Bot, Heard,
    testing::Values(HeardCase{"LostBeforeWave3", 2, {bgm_game90}, {}},
                    HeardCase{"ReachedWave16", 16, {bgm_game90, bgm_game95, bgm_game100, bgm_game105}, {3, 7, 16}},
                    HeardCase{"ReachedWave76",
                              76,
                              {bgm_game90, bgm_game95, bgm_game100, bgm_game105, bgm_game110, bgm_game115,
                               bgm_game120},
                              {3, 7, 16, 36, 56, 76}}),
    [](const auto& p) { return std::string(p.param.label); });

// ---- one game track on every path into and out of a game ----------------------

void menu_ready(Harness& h) {
  ASSERT_GT(h.run_until([&] {
    return req(h.s().play, 0) && req(h.s().gameover, 0) && h.w().exists(id(Kind::button_start));
  }, 2000), 0) << "the menu did not come back";
}

// A game lost at once and continued at the tally, back to the menu.
void lose_and_return(Harness& h) {
  ASSERT_NO_FATAL_FAILURE(continue_by_touch(h));
  ASSERT_NO_FATAL_FAILURE(menu_ready(h));
}

void play_from_menu(Harness& h) {
  press_play(h.g());
  ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0) << "the game did not start";
}

void tap_middle(Harness& h, Kind k) {
  const Instance* i = h.w().first(id(k));
  ASSERT_NE(i, nullptr) << kind_name(id(k));
  const Box b = h.w().bounding_box(*i);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
}

// The pause button pauses a running game; pressed on a paused one, its
// countdown resumes it.
void pause_button(Harness& h) { tap_middle(h, Kind::button_pause_small); }
void resume(Harness& h) {
  ASSERT_NO_FATAL_FAILURE(pause_button(h));
  ASSERT_GT(h.run_until([&] { return req(h.s().pause, 0); }, 400), 0) << "the countdown did not resume the game";
}

// Esc twice 10 frames into the lead-in of a game that follows a game over:
// leaving is still allowed from that game, so the second press leaves.
void leave_in_the_lead_in(Harness& h) {
  press_play(h.g());
  h.run(10);
  h.key(key::escape);
  h.key(key::escape);
  ASSERT_EQ(h.s().play, 0) << "the lead-in was not left";
}

double game_tracks_heard_sum(const NullAudio& a) {
  double sum = 0;
  for (const auto* p : game_tracks_playing(a)) sum += a.heard_gain(p->id);
  return sum;
}

struct PathCase {
  const char* label;
  bool ads;  // on a phone with the simulated provider
  std::function<void(Harness&, SimulatedAds&)> path;
};

const PathCase kPaths[] = {
    {"FirstGameEscTwiceInTheLeadIn", false,
     [](Harness& h, SimulatedAds&) {
       h.run(kMenuBuilt);
       press_play(h.g());
       h.run(10);
       h.key(key::escape);
       h.key(key::escape);
       ASSERT_EQ(h.s().play, 1) << "too early to leave the first game";
       ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200), 0);
       h.run(60);
       ASSERT_NO_FATAL_FAILURE(resume(h));
       h.run(200);
       ASSERT_NO_FATAL_FAILURE(leave_game(h));
       h.run(300);
     }},
    {"LaterGameLeftInItsLeadInThenPlayAgain", false,
     [](Harness& h, SimulatedAds&) {
       start_game(h);
       ASSERT_NO_FATAL_FAILURE(lose_and_return(h));
       ASSERT_NO_FATAL_FAILURE(leave_in_the_lead_in(h));
       h.run(300);  // long past the end of the lead-in that was left
       EXPECT_DOUBLE_EQ(game_tracks_heard_sum(h.audio), 0) << "a game track plays in the menu";
       EXPECT_DOUBLE_EQ(h.audio.heard_gain(h.s().menumusic), 1) << "the menu track is not back";
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       h.run(600);
       ASSERT_NO_FATAL_FAILURE(leave_game(h));
       h.run(300);
     }},
    {"LeaveAfterFrame180ThenPlayAgain", false,
     [](Harness& h, SimulatedAds&) {
       start_game(h);
       h.run(200);
       ASSERT_NO_FATAL_FAILURE(leave_game(h));
       h.run(100);
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       h.run(300);
       ASSERT_NO_FATAL_FAILURE(leave_game(h));
       h.run(300);
     }},
    // PLAY as soon as the menu is back: the lost game's track is still
    // fading out when the next one starts.
    {"GameOverContinueThenPlayAgainAtOnce", false,
     [](Harness& h, SimulatedAds&) {
       start_game(h);
       ASSERT_NO_FATAL_FAILURE(lose_and_return(h));
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       h.run(300);
     }},
    {"RewardWatchedThenPlayAgain", true,
     [](Harness& h, SimulatedAds& ads) {
       start_game(h);
       ASSERT_NO_FATAL_FAILURE(lose_and_return(h));
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       h.w().destroy_all(id(Kind::enemy));
       h.s().lives = 0;
       setgameover(h.g());
       ASSERT_GT(h.run_until([&] { return h.w().exists(id(Kind::button_reward_tween)); }, 2000), 0) << "no offer";
       const Instance* offer = h.w().first(id(Kind::button_reward_tween));
       h.tap(offer->x, offer->y);
       ASSERT_EQ(ads.shown(), SimulatedAds::Shown::video);
       h.run(60);
       ads.watch();
       ASSERT_NO_FATAL_FAILURE(menu_ready(h));
       ads.close();
       h.run(30);
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       h.run(300);
     }},
    {"PauseAndResume", false,
     [](Harness& h, SimulatedAds&) {
       start_game(h);
       h.run(100);
       ASSERT_NO_FATAL_FAILURE(pause_button(h));
       ASSERT_EQ(h.s().pause, 1);
       h.run(60);
       ASSERT_NO_FATAL_FAILURE(resume(h));
       h.run(200);
     }},
    {"TempoStepsThenPlayAgain", false,
     [](Harness& h, SimulatedAds&) {
       start_game(h);
       ASSERT_TRUE(clear_waves_to(h, 8));  // two steps: 95, then 100
       ASSERT_NO_FATAL_FAILURE(leave_game(h));
       h.run(100);
       ASSERT_NO_FATAL_FAILURE(play_from_menu(h));
       ASSERT_TRUE(clear_waves_to(h, 4));
       h.run(100);
     }},
};

class OneGameTrack : public testing::TestWithParam<PathCase> {};

TEST_P(OneGameTrack, AtMostOnePlaysOnEveryFrame) {
  const PathCase& c = GetParam();
  SimulatedAds::Options quick;
  quick.load_frames = 30;
  SimulatedAds ads(quick);
  Harness h(c.ads ? Platform::android : Platform::desktop, false, c.ads ? &ads : nullptr);
  h.g().start(false);
  int frame = 0, first_two = -1, first_two_heard = -1, heard_frames = 0;
  std::size_t most = 0;
  h.after_tick = [&] {
    ++frame;
    const auto playing = game_tracks_playing(h.audio);
    int heard = 0;
    for (const auto* p : playing) heard += h.audio.heard_gain(p->id) > 0;
    most = std::max(most, playing.size());
    if (playing.size() > 1 && first_two < 0) first_two = frame;
    if (heard > 1 && first_two_heard < 0) first_two_heard = frame;
    heard_frames += heard == 1;
  };
  c.path(h, ads);
  h.after_tick = nullptr;
  if (HasFatalFailure()) return;
  EXPECT_EQ(first_two_heard, -1) << "two game tracks heard at once from frame " << first_two_heard;
  EXPECT_EQ(most, 1u) << "game-track playbacks at once (first two on frame " << first_two << ")";
  EXPECT_GT(heard_frames, 100) << "the path hardly heard a game track";
}

INSTANTIATE_TEST_SUITE_P(Paths, OneGameTrack, testing::ValuesIn(kPaths),
                         [](const auto& p) { return std::string(p.param.label); });

// ---- the music off -------------------------------------------------------------------

TEST(MusicOff, NoGameTrackNoStepAndTheMenuTrackKeepsItsOwnGain) {
  Harness h;
  h.s().music_volume = 0;
  ASSERT_NO_FATAL_FAILURE(run_until_menu_track(h));
  h.run(200);
  const Playback menu = h.s().menumusic;
  start_game(h);
  TrackWatch watch(h);
  const std::size_t log = h.audio.calls.size();
  ASSERT_TRUE(clear_waves_to(h, 80, &watch));
  EXPECT_TRUE(watch.starts.empty());
  for (SoundId s : kTempos) EXPECT_EQ(h.audio.plays_of(s), 0) << name(s);
  EXPECT_EQ(h.s().newmusic, kNoPlayback);
  EXPECT_DOUBLE_EQ(h.s().music_change, 0);
  EXPECT_DOUBLE_EQ(h.controller()->timer(3), 0) << "no lock was set";
  EXPECT_DOUBLE_EQ(h.s().wave, spawner(h)->bl) << "the wave size is still read";
  EXPECT_TRUE(gain_calls(h.audio, menu, log).empty());

  // The menu track plays on at its own gain of 1 in a silent group, so the
  // music toggle makes it heard at once.
  EXPECT_DOUBLE_EQ(h.audio.gain(menu), 1);
  EXPECT_DOUBLE_EQ(h.audio.group_gain(kGroupMusic), 0);
  EXPECT_DOUBLE_EQ(h.audio.heard_gain(menu), 0);
  h.run(200);
  ASSERT_NO_FATAL_FAILURE(leave_game(h));
  h.run(60);
  const Instance* toggle = h.w().first(id(Kind::button_music_small));
  ASSERT_NE(toggle, nullptr);
  const Box b = h.w().bounding_box(*toggle);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_DOUBLE_EQ(h.s().music_volume, 1);
  EXPECT_DOUBLE_EQ(h.audio.heard_gain(menu), 1);
}

// ---- the volumes -------------------------------------------------------------------

struct VolumeCase {
  double master, music, sfx;
};

class Volumes : public testing::TestWithParam<VolumeCase> {
 protected:
  void expect_applied(Harness& h) {
    const VolumeCase& v = GetParam();
    EXPECT_DOUBLE_EQ(h.audio.group_gain(kGroupMusic), v.music * v.master);
    EXPECT_DOUBLE_EQ(h.audio.sound_gain(bgm_menu), v.music * v.master);
    EXPECT_DOUBLE_EQ(h.audio.group_gain(kGroupEffects), v.sfx * v.master);
    // At once, not ramped.
    EXPECT_FALSE(h.audio.group_ramp(kGroupMusic).ramping());
    EXPECT_FALSE(h.audio.group_ramp(kGroupEffects).ramping());
    EXPECT_FALSE(h.audio.sound_ramp(bgm_menu).ramping());
  }
  void set(Harness& h) {
    const VolumeCase& v = GetParam();
    h.s().master_volume = v.master;
    h.s().music_volume = v.music;
    h.s().sfx_volume = v.sfx;
  }
};

TEST_P(Volumes, AreAppliedOnTheNextFrameInTheMenuAndDuringPlay) {
  Harness h;
  ASSERT_NO_FATAL_FAILURE(run_until_menu_track(h));
  set(h);
  h.tick();
  expect_applied(h);
  if (HasFailure()) return;
  h.s().master_volume = h.s().music_volume = h.s().sfx_volume = 1;
  start_game(h);
  h.run(10);
  set(h);
  h.tick();
  expect_applied(h);
}

TEST_P(Volumes, HoldDuringAGameOverAndFollowAgainInTheMenu) {
  Harness h;
  start_game(h);
  ASSERT_NO_FATAL_FAILURE(lose_at_once(h));
  h.tick();
  const double music = h.audio.group_gain(kGroupMusic), sfx = h.audio.group_gain(kGroupEffects),
               menu = h.audio.sound_gain(bgm_menu);
  set(h);
  h.run(30);
  EXPECT_DOUBLE_EQ(h.audio.group_gain(kGroupMusic), music);
  EXPECT_DOUBLE_EQ(h.audio.group_gain(kGroupEffects), sfx);
  EXPECT_DOUBLE_EQ(h.audio.sound_gain(bgm_menu), menu);
  // The continue; 0.75 s later timer 0 clears the game over.
  ASSERT_NO_FATAL_FAILURE(run_to_prompt(h));
  set(h);
  h.tap(100, 1200);
  ASSERT_GT(h.run_until([&] { return req(h.s().gameover, 0); }, 200), 0);
  h.tick();
  expect_applied(h);
}

INSTANTIATE_TEST_SUITE_P(Settings, Volumes,
                         testing::Values(VolumeCase{0.6, 1, 1}, VolumeCase{1, 0, 1}, VolumeCase{1, 1, 0},
                                         VolumeCase{0.25, 0, 1}, VolumeCase{0.8, 1, 0}, VolumeCase{0, 1, 1},
                                         VolumeCase{0.5, 0.5, 0.75}));

// The real toggles of the menu: each switches its group on the next frame.
struct ToggleCase {
  const char* label;
  Kind toggle;
  double GameState::*setting;
  int group;
};

class Toggle : public testing::TestWithParam<ToggleCase> {};

TEST_P(Toggle, SilencesItsGroupAndBringsItBack) {
  const ToggleCase& c = GetParam();
  Harness h;
  h.s().master_volume = 0.8;
  ASSERT_NO_FATAL_FAILURE(run_until_menu_track(h));
  h.tick();
  ASSERT_DOUBLE_EQ(h.audio.group_gain(c.group), 0.8);
  const Instance* toggle = h.w().first(id(c.toggle));
  ASSERT_NE(toggle, nullptr);
  const Box b = h.w().bounding_box(*toggle);
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_DOUBLE_EQ(h.s().*c.setting, 0);
  EXPECT_DOUBLE_EQ(h.audio.group_gain(c.group), 0);
  const int other = c.group == kGroupMusic ? kGroupEffects : kGroupMusic;
  EXPECT_DOUBLE_EQ(h.audio.group_gain(other), 0.8);
  h.run(20);  // past the toggle's lock
  h.tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  ASSERT_DOUBLE_EQ(h.s().*c.setting, 1);
  EXPECT_DOUBLE_EQ(h.audio.group_gain(c.group), 0.8);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Toggle,
    testing::Values(ToggleCase{"Music", Kind::button_music_small, &GameState::music_volume, kGroupMusic},
                    ToggleCase{"Sound", Kind::button_sound_small, &GameState::sfx_volume, kGroupEffects}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace cl::test
