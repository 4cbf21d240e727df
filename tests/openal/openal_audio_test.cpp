// The OpenAL backend heard through OpenAL Soft's loopback device: the mix is
// rendered frame by frame with the game's update and measured.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "helpers.hpp"
#include "platform/audio_backends/audio_backends.hpp"

namespace cl::test {
namespace {

// No test here may reach a real device: the loopback device needs none, and
// the default device is OpenAL Soft's silent "No Output". A configuration
// file of our own keeps the user's from changing the levels; it leaves the
// output limiter to the backend, as the game's players have it.
class OpenAlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    conf_ = std::filesystem::temp_directory_path() / ("cl-openal-test-" + std::to_string(getpid()) + ".conf");
    std::ofstream(conf_) << "[general]\ndrivers = null\nhrtf = false\n"
                            "volume-adjust = 0\nresampler = linear\nsources = 256\n";
    setenv("ALSOFT_CONF", conf_.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(conf_, ec);
  }

 private:
  std::filesystem::path conf_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new OpenAlEnvironment);

constexpr double kAmp = 0.5;
const double kLevel = kAmp / std::sqrt(2.0);  // RMS of a full-gain test tone

OpenAlOptions loopback(LogLines& log, int effect_voices = 64) {
  OpenAlOptions o;
  o.output = OpenAlOptions::Output::loopback;
  o.loopback_rate = kRate;
  o.effect_voices = effect_voices;
  o.log = log.sink();
  return o;
}

class OpenAlTest : public ::testing::Test {
 protected:
  std::unique_ptr<OpenAlAudio> start(int effect_voices = 64) {
    auto a = std::make_unique<OpenAlAudio>(assets.dir(), loopback(log, effect_voices));
    EXPECT_TRUE(a->settle());
    EXPECT_TRUE(a->has_device()) << log.all();
    EXPECT_EQ(a->output_rate(), kRate);
    return a;
  }
  TempAssets assets;
  LogLines log;
  Mix mix;
};

TEST_F(OpenAlTest, OneShotPlaysAtItsLevelAndEndsAfterItsLength) {
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  auto a = start();
  const Playback p = a->play(snd_laser, 0, false);
  run(*a, mix, 0.25);
  EXPECT_TRUE(a->is_playing(p));
  EXPECT_TRUE(a->voiced(p));
  EXPECT_NEAR(a->position(p), 0.25, 0.02);
  run(*a, mix, 0.55);
  EXPECT_NEAR(mix.rms(0.05, 0.45), kLevel, kLevel * 0.02);
  EXPECT_NEAR(mix.tone(0.05, 0.45, 1000), kAmp, kAmp * 0.02);
  EXPECT_LT(mix.rms(0.52, 0.8), 1e-4);
  EXPECT_NEAR(mix.last_sound(0.01), 0.5, 0.01);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_FALSE(a->is_playing(snd_laser));
}

TEST_F(OpenAlTest, PlaybackGainRampRisesLinearly) {
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_tick, 0, true);
  a->set_gain(p, 0, 0);
  a->set_gain(p, 1, 3000);
  run(*a, mix, 1.5);
  EXPECT_NEAR(a->gain(p), 0.5, 0.01);
  run(*a, mix, 2.0);
  // Each 100 ms window sounds at the gain of its middle: t / 3 s.
  for (int k = 0; k < 30; ++k) {
    const double t0 = k * 0.1, t1 = t0 + 0.1;
    EXPECT_NEAR(mix.rms(t0, t1), kLevel * (t0 + 0.05) / 3.0, 0.006) << "window at " << t0 << " s";
  }
  EXPECT_NEAR(mix.rms(3.05, 3.5), kLevel, kLevel * 0.02);
  EXPECT_DOUBLE_EQ(a->gain(p), 1.0);
}

TEST_F(OpenAlTest, EffectiveGainIsPlaybackTimesSoundTimesGroup) {
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_tick, 0, true);
  a->set_gain(p, 0.5, 0);
  a->set_sound_gain(snd_tick, 0.8, 0);
  a->set_group_gain(kGroupEffects, 0.5, 0);
  run(*a, mix, 0.5);
  EXPECT_NEAR(mix.tone(0.1, 0.5, 500), kAmp * 0.5 * 0.8 * 0.5, kAmp * 0.005);
  // A sound's gain ramps too.
  a->set_sound_gain(snd_tick, 0, 1000);
  run(*a, mix, 1.2);
  EXPECT_NEAR(mix.tone(0.95, 1.05, 500), kAmp * 0.5 * 0.4 * 0.5, kAmp * 0.01);
  EXPECT_LT(mix.rms(1.55, 1.7), 1e-4);
}

// A group's gain reaches only its own sounds.
struct GroupCase {
  const char* name;
  int silenced_group;
  bool effect_heard, music_heard;
};

class GroupGainTest : public OpenAlTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupGainTest, SilencesOnlyItsGroup) {
  const GroupCase& c = GetParam();
  assets.wav(snd_laser, tone(1.0, 1000, kAmp));
  assets.ogg(bgm_menu, tone(4.0, 300, kAmp));
  auto a = start();
  const Playback fx = a->play(snd_laser, 0, true);
  const Playback music = a->play(bgm_menu, 0, true);
  run(*a, mix, 0.5);
  EXPECT_NEAR(mix.tone(0.1, 0.5, 1000), kAmp, kAmp * 0.03);
  EXPECT_NEAR(mix.tone(0.1, 0.5, 300), kAmp, kAmp * 0.05);

  a->set_group_gain(c.silenced_group, 0, 0);
  run(*a, mix, 1.0);
  EXPECT_NEAR(mix.tone(1.0, 1.5, 1000), c.effect_heard ? kAmp : 0.0, kAmp * 0.05);
  EXPECT_NEAR(mix.tone(1.0, 1.5, 300), c.music_heard ? kAmp : 0.0, kAmp * 0.05);
  EXPECT_TRUE(a->is_playing(fx));
  EXPECT_TRUE(a->is_playing(music));
  // Silent music gives its voice back and runs on; sounded again, it is
  // heard at once where its timeline has got to.
  EXPECT_EQ(a->voiced(music), c.music_heard);
  const double before = a->position(music);
  a->set_group_gain(c.silenced_group, 1, 0);
  run(*a, mix, 0.5);
  EXPECT_TRUE(a->voiced(music));
  EXPECT_NEAR(a->position(music), std::fmod(before + 0.5, 4.0), 0.05);
  EXPECT_NEAR(mix.tone(1.6, 2.0, 1000), kAmp, kAmp * 0.03);
  EXPECT_NEAR(mix.tone(1.6, 2.0, 300), kAmp, kAmp * 0.05);
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupGainTest,
                         ::testing::Values(GroupCase{"effects_off", kGroupEffects, false, true},
                                           GroupCase{"music_off", kGroupMusic, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pitch changes how fast a sound's own timeline runs, for playbacks playing
// and to come.
struct PitchCase {
  const char* name;
  double pitch;
  double change_at;  // seconds; < 0: set before playing
  double ends_at;
};

class PitchTest : public OpenAlTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, SetsTheDuration) {
  const PitchCase& c = GetParam();
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  auto a = start();
  if (c.change_at < 0) a->set_sound_pitch(snd_laser, c.pitch);
  const Playback p = a->play(snd_laser, 0, false);
  double ended = -1;
  run(*a, mix, 1.5, [&](double t) {
    if (c.change_at >= 0 && std::abs(t - c.change_at) < 0.5 / 60) a->set_sound_pitch(snd_laser, c.pitch);
    if (ended < 0 && !a->is_playing(p)) ended = t;
  });
  EXPECT_NEAR(mix.last_sound(0.01), c.ends_at, 0.012);
  EXPECT_NEAR(ended, c.ends_at, 0.04);
  EXPECT_DOUBLE_EQ(a->sound_pitch(snd_laser), c.pitch);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchTest,
                         ::testing::Values(PitchCase{"unchanged", 1.0, -1, 0.5}, PitchCase{"double", 2.0, -1, 0.25},
                                           PitchCase{"half", 0.5, -1, 1.0},
                                           PitchCase{"doubled_while_playing", 2.0, 0.1, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenAlTest, PitchedPlaybackMovesItsPositionFaster) {
  assets.wav(snd_laser, tone(2.0, 1000, kAmp));
  auto a = start();
  a->set_sound_pitch(snd_laser, 2.0);
  const Playback p = a->play(snd_laser, 0, false);
  run(*a, mix, 0.5);
  EXPECT_NEAR(a->position(p), 1.0, 0.03);
  // Twice the frequency: the tone is heard an octave up.
  EXPECT_GT(mix.tone(0.1, 0.5, 2000), kAmp * 0.9);
}

TEST_F(OpenAlTest, LoopingSoundKeepsPlaying) {
  assets.wav(snd_tick, tone(0.3, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_tick, 0, true);
  run(*a, mix, 2.0);
  EXPECT_TRUE(a->is_playing(p));
  EXPECT_NEAR(mix.rms(1.5, 2.0), kLevel, kLevel * 0.03);
  EXPECT_GE(a->position(p), 0.0);
  EXPECT_LT(a->position(p), 0.3);
  EXPECT_NEAR(a->position(p), std::fmod(2.0, 0.3), 0.02);
}

TEST_F(OpenAlTest, LoopingTrackRunsOverItsEnd) {
  // Four seconds in four tones: the tone heard tells the position.
  assets.ogg(bgm_menu, steps(1.0, {300, 400, 500, 600}, kAmp));
  auto a = start();
  const Playback p = a->play(bgm_menu, 0, true);
  a->set_position(p, 3.5);
  EXPECT_DOUBLE_EQ(a->position(p), 3.5);
  run(*a, mix, 0.3);
  EXPECT_NEAR(a->position(p), 3.8, 0.03);
  EXPECT_GT(mix.tone(0.05, 0.3, 600), kAmp * 0.9);
  run(*a, mix, 1.5);
  EXPECT_TRUE(a->is_playing(p));
  EXPECT_NEAR(a->position(p), 1.3, 0.03);
  EXPECT_GT(mix.tone(0.55, 0.95, 300), kAmp * 0.9);
  EXPECT_GT(mix.tone(1.55, 1.75, 400), kAmp * 0.9);
  // No gap at the seam.
  for (double t = 0.3; t < 0.7; t += 0.01) EXPECT_GT(mix.rms(t, t + 0.01), kLevel * 0.8) << t;
}

TEST_F(OpenAlTest, SetPositionOnMusicLandsThere) {
  // 32 s in eight tones of 4 s each.
  assets.ogg(bgm_menu, steps(4.0, {300, 350, 400, 450, 500, 550, 600, 650}, kAmp));
  auto a = start();
  const Playback p = a->play(bgm_menu, 0, true);
  run(*a, mix, 0.5);
  a->set_position(p, 30.0);
  EXPECT_DOUBLE_EQ(a->position(p), 30.0);
  EXPECT_DOUBLE_EQ(a->sound_position(bgm_menu), 30.0);
  run(*a, mix, 0.5);
  EXPECT_NEAR(a->position(p), 30.5, 0.03);
  EXPECT_GT(mix.tone(0.6, 1.0, 650), kAmp * 0.9);
  EXPECT_LT(mix.tone(0.6, 1.0, 300), kAmp * 0.02);
  run(*a, mix, 1.0);
  EXPECT_NEAR(a->sound_position(bgm_menu), 31.5, 0.03);
}

TEST_F(OpenAlTest, SetPositionOnAnEffect) {
  assets.wav(snd_title, steps(0.5, {400, 800}, kAmp));
  auto a = start();
  const Playback p = a->play(snd_title, 0, false);
  a->set_position(p, 0.6);
  run(*a, mix, 0.3);
  EXPECT_NEAR(a->position(p), 0.9, 0.02);
  EXPECT_GT(mix.tone(0.05, 0.3, 800), kAmp * 0.9);
  EXPECT_LT(mix.tone(0.05, 0.3, 400), kAmp * 0.02);
  run(*a, mix, 0.3);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_NEAR(mix.last_sound(0.01), 0.4, 0.012);
}

TEST_F(OpenAlTest, TempoStepHandsOverWithoutAGap) {
  // Two recordings of "the same music", told apart by their tones.
  assets.ogg(bgm_game90, tone(40.0, 300, kAmp));
  assets.ogg(bgm_game95, tone(40.0, 450, kAmp));
  auto a = start();
  const Playback old_track = a->play(bgm_game90, 0, true);
  a->set_position(old_track, 30.0);
  run(*a, mix, 0.5);
  // The step, as the game makes it: read, stop, start, move.
  const double pos = a->sound_position(bgm_game90);
  EXPECT_NEAR(pos, 30.5, 0.03);
  a->stop_sound(bgm_game90);
  const Playback new_track = a->play(bgm_game95, 100, true);
  a->set_position(new_track, pos / 1.056);
  EXPECT_FALSE(a->is_playing(bgm_game90));
  EXPECT_NEAR(a->position(new_track), pos / 1.056, 1e-9);
  // The device plays on while the loader decodes the new track: the old one
  // must sound until the new one takes over.
  a->update(1.0 / 60);
  std::vector<float> block(kFrameSamples * 2);
  a->render(block);
  mix.s.insert(mix.s.end(), block.begin(), block.end());
  run(*a, mix, 0.5);
  EXPECT_NEAR(a->position(new_track), pos / 1.056 + 0.5 + 1.0 / 60, 0.03);
  EXPECT_GT(mix.tone(0.6, 1.0, 450), kAmp * 0.9);
  EXPECT_LT(mix.tone(0.6, 1.0, 300), kAmp * 0.02);
  for (double t = 0.4; t < 0.7; t += 0.005) EXPECT_GT(mix.rms(t, t + 0.005), kLevel * 0.5) << t;
}

TEST_F(OpenAlTest, StopSoundStopsEveryPlaybackOfIt) {
  assets.wav(snd_laser, tone(1.0, 1000, kAmp / 4));
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  std::vector<Playback> lasers;
  for (int i = 0; i < 3; ++i) lasers.push_back(a->play(snd_laser, 0, true));
  const Playback tick = a->play(snd_tick, 0, true);
  run(*a, mix, 0.3);
  EXPECT_NEAR(mix.tone(0.05, 0.3, 1000), 3 * kAmp / 4, kAmp * 0.03);
  a->stop_sound(snd_laser);
  for (Playback p : lasers) EXPECT_FALSE(a->is_playing(p));
  EXPECT_FALSE(a->is_playing(snd_laser));
  EXPECT_TRUE(a->is_playing(tick));
  run(*a, mix, 0.3);
  EXPECT_LT(mix.tone(0.35, 0.6, 1000), kAmp * 0.01);
  EXPECT_NEAR(mix.tone(0.35, 0.6, 500), kAmp, kAmp * 0.03);
  a->stop_all();
  EXPECT_FALSE(a->is_playing(tick));
  run(*a, mix, 0.3);
  EXPECT_LT(mix.rms(0.65, 0.9), 1e-4);
}

TEST_F(OpenAlTest, StoppedPlaybackIsSilentAndItsHandleDead) {
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_tick, 0, true);
  run(*a, mix, 0.2);
  a->stop(p);
  a->set_gain(p, 1, 0);
  a->set_position(p, 0.5);
  run(*a, mix, 0.2);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_LT(mix.rms(0.25, 0.4), 1e-4);
}

// Two effect voices; sounds told apart by their tones.
TEST_F(OpenAlTest, VoicesGoToTheHigherPriority) {
  const SoundId s[] = {snd_rating0, snd_rating1, snd_rating2, snd_rating3};
  const double hz[] = {400, 600, 800, 1000};
  for (int i = 0; i < 4; ++i) assets.wav(s[i], tone(3.0, hz[i], kAmp / 2));
  auto a = start(2);
  auto heard = [&](int i) {
    const double t = mix.seconds();
    return mix.tone(t - 0.1, t, hz[i]) > kAmp / 2 * 0.9;
  };
  const Playback pa = a->play(s[0], 5, false);
  const Playback pb = a->play(s[1], 1, false);
  run(*a, mix, 0.2);
  EXPECT_TRUE(heard(0) && heard(1));

  // Takes the lowest priority's voice.
  const Playback pc = a->play(s[2], 3, false);
  EXPECT_FALSE(a->is_playing(pb));
  run(*a, mix, 0.2);
  EXPECT_TRUE(a->is_playing(pa) && a->is_playing(pc));
  EXPECT_TRUE(heard(0) && heard(2) && !heard(1));

  // Lower than every one playing: not started.
  const Playback pd = a->play(s[3], 0, false);
  EXPECT_FALSE(a->is_playing(pd));
  run(*a, mix, 0.2);
  EXPECT_TRUE(heard(0) && heard(2) && !heard(3));

  // Equal to the lowest: takes the oldest of that priority.
  const Playback pe = a->play(s[3], 3, false);
  EXPECT_FALSE(a->is_playing(pc));
  EXPECT_TRUE(a->is_playing(pe));
  run(*a, mix, 0.2);
  EXPECT_TRUE(heard(0) && heard(3) && !heard(2));
  EXPECT_TRUE(a->is_playing(pa));
}

TEST_F(OpenAlTest, LoopingEffectsKeepTheirVoices) {
  assets.wav(snd_rating0, tone(1.0, 400, kAmp / 2));
  assets.wav(snd_rating1, tone(1.0, 600, kAmp / 2));
  assets.wav(snd_rating2, tone(1.0, 800, kAmp / 2));
  auto a = start(2);
  const Playback l1 = a->play(snd_rating0, 0, true);
  const Playback l2 = a->play(snd_rating1, 0, true);
  const Playback shot = a->play(snd_rating2, 50, false);
  EXPECT_FALSE(a->is_playing(shot));
  // A looping sound with no voice waits silently and takes one once free.
  const Playback l3 = a->play(snd_rating2, 50, true);
  EXPECT_TRUE(a->is_playing(l3));
  run(*a, mix, 0.2);
  EXPECT_FALSE(a->voiced(l3));
  a->stop(l1);
  run(*a, mix, 0.3);
  EXPECT_TRUE(a->voiced(l3));
  EXPECT_TRUE(a->is_playing(l2));
  EXPECT_GT(mix.tone(0.3, 0.5, 800), kAmp / 2 * 0.9);
}

TEST_F(OpenAlTest, EffectsNeverTakeTheMusicVoices) {
  assets.ogg(bgm_menu, tone(4.0, 300, kAmp / 2));
  assets.wav(snd_laser, tone(1.0, 1000, kAmp / 4));
  auto a = start(2);
  const Playback music = a->play(bgm_menu, 0, true);
  run(*a, mix, 0.2);
  std::vector<Playback> shots;
  for (int i = 0; i < 6; ++i) shots.push_back(a->play(snd_laser, 1000, false));
  run(*a, mix, 0.3);
  EXPECT_TRUE(a->voiced(music));
  EXPECT_GT(mix.tone(0.3, 0.5, 300), kAmp / 2 * 0.9);
  EXPECT_NEAR(mix.tone(0.3, 0.5, 1000), 2 * kAmp / 4, kAmp * 0.03);  // the two newest shots
  EXPECT_TRUE(a->is_playing(shots[4]) && a->is_playing(shots[5]));
  EXPECT_FALSE(a->is_playing(shots[0]));
}

// The game's pool in full at once, as the loudest moments ask: all 64
// effect voices and a track, each heard (the context OpenAL makes must
// give the game every source it asks for).
TEST_F(OpenAlTest, EveryVoiceOfThePoolSoundsAtOnce) {
  constexpr int kVoices = 64;
  constexpr double kEach = kAmp / 2 / kVoices;
  assets.ogg(bgm_menu, tone(4.0, 300, kAmp / 2));
  assets.wav(snd_laser, tone(1.0, 1000, kEach));
  auto a = start(kVoices);
  const Playback music = a->play(bgm_menu, 0, true);
  run(*a, mix, 0.2);
  std::vector<Playback> shots;
  for (int i = 0; i < kVoices; ++i) shots.push_back(a->play(snd_laser, 1, false));
  run(*a, mix, 0.3);
  for (const Playback& p : shots) EXPECT_TRUE(a->voiced(p));
  EXPECT_TRUE(a->voiced(music));
  EXPECT_NEAR(mix.tone(0.3, 0.5, 1000), kVoices * kEach, kAmp * 0.03);  // the shots add up, every one
  EXPECT_GT(mix.tone(0.3, 0.5, 300), kAmp / 2 * 0.9);
}

TEST_F(OpenAlTest, MissingAndBrokenFilesPlaySilentlyAndAreReportedOnce) {
  assets.wav(snd_tick, tone(0.5, 500, kAmp));
  assets.raw(snd_button, "RIFF....WAVEjunk");
  std::filesystem::create_directories(assets.sound_path(snd_laser));  // a folder in its place
  auto a = start();
  const Playback missing = a->play(snd_error, 0, false);
  Playback broken = kNoPlayback;
  EXPECT_NO_THROW(broken = a->play(snd_button, 0, false));
  const Playback music = a->play(bgm_menu, 0, true);
  EXPECT_TRUE(a->is_playing(missing));
  run(*a, mix, 0.3);
  EXPECT_TRUE(a->is_playing(missing));
  EXPECT_TRUE(a->is_playing(music));
  EXPECT_NEAR(a->position(music), 0.3, 1e-6);
  EXPECT_LT(mix.rms(0, 0.3), 1e-5);
  // They keep the catalogue's lengths: snd_error 0.6 s, snd_button 0.15 s.
  EXPECT_FALSE(a->is_playing(broken));
  run(*a, mix, 0.4);
  EXPECT_FALSE(a->is_playing(missing));
  a->play(snd_error, 0, false);
  run(*a, mix, 0.1);

  const std::string error_path = assets.sound_path(snd_error).string();
  EXPECT_EQ(log.count(error_path), 1) << log.all();
  EXPECT_EQ(log.count(assets.sound_path(bgm_menu).string()), 1) << log.all();
  EXPECT_EQ(log.count(assets.sound_path(snd_button).string() + " is unusable"), 1) << log.all();
  EXPECT_EQ(log.count(assets.sound_path(snd_laser).string() + ": it is a folder"), 1) << log.all();
  EXPECT_EQ(log.count(assets.sound_path(snd_tick).string()), 0) << log.all();
}

TEST_F(OpenAlTest, ChangesOfAFrameAreHeardTogether) {
  // Started and silenced in the same frame: never heard at full gain.
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_tick, 0, true);
  a->set_gain(p, 0, 0);
  a->set_gain(p, 1, 3000);
  run(*a, mix, 1.0 / 60);
  EXPECT_LT(mix.rms(0, 1.0 / 60), kLevel * 0.01);
}

// Three loud effects at once sum past full scale; the output limiter, on
// unless turned off, holds the mix at full scale instead of clipping it.
TEST_F(OpenAlTest, TheOutputLimiterHoldsAPileUpAtFullScale) {
  for (SoundId s : {snd_tick, snd_laser, snd_error}) assets.wav(s, tone(1.0, 500, kAmp));
  for (bool limiter : {true, false}) {
    LogLines quiet;
    OpenAlOptions o = loopback(quiet);
    o.output_limiter = limiter;
    OpenAlAudio a(assets.dir(), o);
    ASSERT_TRUE(a.settle());
    ASSERT_TRUE(a.has_device()) << quiet.all();
    for (SoundId s : {snd_tick, snd_laser, snd_error}) a.play(s, 0, false);
    Mix m;
    run(a, m, 0.5);
    float peak = 0;
    for (float v : m.s) peak = std::max(peak, std::fabs(v));
    if (limiter) EXPECT_LE(peak, 1.0f) << "limited";
    else EXPECT_NEAR(peak, 3 * kAmp, 0.02) << "as summed";
  }
}

TEST_F(OpenAlTest, LostDeviceComesBackWhereThePlaybacksAre) {
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  assets.ogg(bgm_menu, steps(1.0, {300, 350, 400, 450, 500, 550, 600, 650}, kAmp));
  auto a = start();
  const Playback fx = a->play(snd_tick, 0, true);
  const Playback music = a->play(bgm_menu, 0, true);
  run(*a, mix, 1.0);
  a->drop_device();
  EXPECT_FALSE(a->has_device());
  // Frames go on without a device: silent, the timelines run.
  for (int i = 0; i < 90; ++i) a->update(1.0 / 60);
  EXPECT_TRUE(a->is_playing(fx));
  EXPECT_NEAR(a->position(music), 2.5, 0.03);
  ASSERT_TRUE(a->settle());
  EXPECT_TRUE(a->has_device());
  const double back_at = mix.seconds();
  run(*a, mix, 0.5);
  EXPECT_TRUE(a->voiced(fx));
  EXPECT_TRUE(a->voiced(music));
  EXPECT_NEAR(a->position(music), 3.0, 0.03);
  EXPECT_GT(mix.tone(back_at + 0.05, back_at + 0.5, 500), kAmp * 0.9);
  EXPECT_GT(mix.tone(back_at + 0.05, back_at + 0.5, 400), kAmp * 0.9);  // second 2 of the track
  EXPECT_EQ(log.count("gone"), 1) << log.all();
  EXPECT_EQ(log.count("back"), 1) << log.all();
}

TEST_F(OpenAlTest, PlaysBeforeTheLoaderIsDoneStartWhenItIs) {
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  OpenAlAudio a(assets.dir(), loopback(log));
  // Asked for at once, while files and device may still be on their way.
  const Playback p = a.play(snd_tick, 0, true);
  a.update(1.0 / 60);
  ASSERT_TRUE(a.settle());
  run(a, mix, 0.5);
  EXPECT_TRUE(a.voiced(p));
  EXPECT_NEAR(mix.tone(0.1, 0.5, 500), kAmp, kAmp * 0.03);
}

// Effects let go (Audio::release): one that plays sounds to its end, its
// samples going only then; one played again is read again, heard from the
// frame it is in when prepared ahead and from where its playback has got
// to when not; a looping one keeps them.
TEST_F(OpenAlTest, AReleasedEffectSoundsToItsEndAndGoesThen) {
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  assets.wav(snd_tick, tone(1.0, 500, kAmp));
  auto a = start();
  ASSERT_TRUE(a->holds(snd_laser));
  const Playback p = a->play(snd_laser, 0, false);
  const Playback loop = a->play(snd_tick, 0, true);
  a->release(snd_laser);
  a->release(snd_tick);
  run(*a, mix, 0.25);
  EXPECT_TRUE(a->holds(snd_laser)) << "let go while it plays";
  run(*a, mix, 0.55);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_FALSE(a->holds(snd_laser)) << "kept after its last playback ended";
  EXPECT_NEAR(mix.tone(0.05, 0.45, 1000), kAmp, kAmp * 0.02);
  EXPECT_NEAR(mix.tone(0.4, 0.49, 1000), kAmp, kAmp * 0.03) << "cut short";
  EXPECT_TRUE(a->holds(snd_tick)) << "a looping effect that plays lost its samples";
  EXPECT_NEAR(mix.tone(0.55, 0.8, 500), kAmp, kAmp * 0.02);
  a->stop(loop);
  run(*a, mix, 0.1);
  EXPECT_FALSE(a->holds(snd_tick));
}

TEST_F(OpenAlTest, AReleasedEffectPlayedAgainIsReadAgain) {
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  auto a = start();
  a->release(snd_laser);
  run(*a, mix, 0.05);
  ASSERT_FALSE(a->holds(snd_laser));

  // Prepared: in before it is played, and heard from its first frame.
  a->prepare(snd_laser);
  ASSERT_TRUE(a->settle());
  a->update(1.0 / 60);
  EXPECT_TRUE(a->holds(snd_laser));
  double from = mix.seconds();
  Playback p = a->play(snd_laser, 0, false);
  run(*a, mix, 0.6);
  EXPECT_NEAR(mix.tone(from + 0.02, from + 0.45, 1000), kAmp, kAmp * 0.02);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_TRUE(a->holds(snd_laser)) << "prepared, it is no longer let go";

  // Let go and played without warning: read again, heard where the
  // playback has got to, to its end.
  a->release(snd_laser);
  run(*a, mix, 0.05);
  ASSERT_FALSE(a->holds(snd_laser));
  from = mix.seconds();
  p = a->play(snd_laser, 0, false);
  run(*a, mix, 0.25);
  EXPECT_TRUE(a->voiced(p));
  EXPECT_TRUE(a->holds(snd_laser));
  EXPECT_NEAR(a->position(p), 0.25, 0.02);
  run(*a, mix, 0.4);
  EXPECT_NEAR(mix.tone(from + 0.1, from + 0.45, 1000), kAmp, kAmp * 0.02);
  EXPECT_LT(mix.rms(from + 0.52, from + 0.6), 1e-4) << "heard past its end: started late from its start";
  EXPECT_EQ(log.count("snd_laser"), 0) << log.all();
}

// A device opened after a loss gets every sound, and lets go again of those
// the game let go.
TEST_F(OpenAlTest, AReleasedEffectStaysLetGoOnTheNextDevice) {
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  assets.wav(snd_tick, tone(0.5, 500, kAmp));
  auto a = start();
  a->release(snd_laser);
  run(*a, mix, 0.05);
  ASSERT_FALSE(a->holds(snd_laser));
  a->drop_device();
  ASSERT_TRUE(a->settle());
  ASSERT_TRUE(a->has_device());
  run(*a, mix, 0.05);
  EXPECT_FALSE(a->holds(snd_laser));
  EXPECT_TRUE(a->holds(snd_tick));
  const double from = mix.seconds();
  a->play(snd_laser, 0, false);
  run(*a, mix, 0.4);
  EXPECT_NEAR(mix.tone(from + 0.1, from + 0.4, 1000), kAmp, kAmp * 0.02);
}

// The default device is OpenAL Soft's "No Output" here: a device that plays
// in real time to nowhere.
TEST(OpenAlNullDriver, StartsAndPlaysSilently) {
  TempAssets assets;
  LogLines log;
  assets.wav(snd_laser, tone(0.2, 1000, kAmp));
  assets.ogg(bgm_menu, tone(4.0, 300, kAmp));
  OpenAlOptions o;
  o.log = log.sink();
  OpenAlAudio a(assets.dir(), o);
  ASSERT_TRUE(a.settle());
  ASSERT_TRUE(a.has_device()) << log.all();
  EXPECT_EQ(a.device_name(), "No Output");
  const Playback shot = a.play(snd_laser, 0, false);
  const Playback music = a.play(bgm_menu, 0, true);
  a.update(1.0 / 60);
  EXPECT_TRUE(a.voiced(shot));
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    a.update(1.0 / 60);
    ended = !a.is_playing(shot);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(a.is_playing(music));
  EXPECT_TRUE(a.voiced(music));
  EXPECT_GT(a.position(music), 0.1);
}

// No device at all: everything runs on silently. A fresh process, because
// OpenAL Soft reads its driver list once.
void play_without_a_device() {
  setenv("ALSOFT_DRIVERS", "none", 1);
  TempAssets assets;
  LogLines log;
  assets.wav(snd_laser, tone(0.5, 1000, kAmp));
  assets.ogg(bgm_menu, tone(4.0, 300, kAmp));
  OpenAlOptions o;
  o.log = log.sink();
  OpenAlAudio a(assets.dir(), o);
  std::vector<std::string> problems;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  check(a.settle(), "settle timed out");
  check(!a.has_device(), "a device opened");
  check(log.count("plays on silently") == 1, "no single 'no device' line: " + log.all());
  const Playback shot = a.play(snd_laser, 0, false);
  const Playback music = a.play(bgm_menu, 0, true);
  a.set_gain(music, 0, 0);
  a.set_gain(music, 1, 1000);
  for (int i = 0; i < 27; ++i) a.update(1.0 / 60);
  check(a.is_playing(shot), "the one-shot ended early");
  check(std::abs(a.position(shot) - 0.45) < 1e-6, "one-shot position " + std::to_string(a.position(shot)));
  check(std::abs(a.gain(music) - 0.45) < 1e-6, "ramp " + std::to_string(a.gain(music)));
  for (int i = 0; i < 6; ++i) a.update(1.0 / 60);
  check(!a.is_playing(shot), "the one-shot did not end");
  a.set_position(music, 3.9);
  for (int i = 0; i < 12; ++i) a.update(1.0 / 60);
  check(std::abs(a.position(music) - 0.1) < 1e-6, "track position " + std::to_string(a.position(music)));
  a.stop_sound(bgm_menu);
  check(!a.is_playing(music), "stop_sound");
  for (const auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  std::_Exit(problems.empty() ? 0 : 1);
}

TEST(OpenAlNoDevice, PlaysOnSilently) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(play_without_a_device(), ::testing::ExitedWithCode(0), "");
}

// The backend's entry in the table: first where it is built; it opens the
// default device, and for a mixer with none the loopback device at the rate
// asked.
TEST(OpenAlBackendEntry, ComesFirstAndOpensTheDeviceOrTheLoopback) {
  ASSERT_FALSE(audio_backends().empty());
  EXPECT_EQ(audio_backends().front(), &kOpenAlBackend);
  TempAssets assets;
  const std::unique_ptr<Audio> on_device = kOpenAlBackend.open(assets.dir());
  auto* device = dynamic_cast<OpenAlAudio*>(on_device.get());
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->settle());
  EXPECT_EQ(device->device_name(), "No Output");
  const std::unique_ptr<MixingAudio> offline = kOpenAlBackend.open_offline(assets.dir(), 22050, true);
  auto* loopback = dynamic_cast<OpenAlAudio*>(offline.get());
  ASSERT_NE(loopback, nullptr);
  ASSERT_TRUE(loopback->settle());
  EXPECT_TRUE(loopback->has_device());
  EXPECT_NE(loopback->device_name(), "No Output");
  EXPECT_EQ(loopback->output_rate(), 22050);
}

}  // namespace
}  // namespace cl::test
