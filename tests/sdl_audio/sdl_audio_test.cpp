// The SDL backend's mixer heard directly: render() mixes what the audio
// callback would, frame by frame with the game's update, and the mix is
// measured. One test opens a real SDL device on the "dummy" driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/audio_backends/audio_backends.hpp"
#include "platform/sdl_audio/sdl_audio.hpp"
#include "support/sound_helpers.hpp"

namespace cl::test {
namespace {

constexpr double kAmp = 0.5;
const double kLevel = kAmp / std::sqrt(2.0);  // RMS of a full-gain test tone

class SdlAudioTest : public ::testing::Test {
 protected:
  std::unique_ptr<SdlAudio> start(int effect_voices = 64, int rate = kRate, bool limiter = true, bool worker = true) {
    SdlAudioOptions o;
    o.output = SdlAudioOptions::Output::manual;
    o.rate = rate;
    o.effect_voices = effect_voices;
    o.output_limiter = limiter;
    o.worker_thread = worker;
    o.log = log.sink();
    auto a = std::make_unique<SdlAudio>(assets.dir(), o);
    EXPECT_TRUE(a->settle());
    a->update(0);  // takes the files
    return a;
  }
  // Game frames: update, let the worker catch up (unless told not to wait
  // for it), one frame of sound.
  void run(SdlAudio& a, double seconds, bool wait = true) {
    std::vector<float> block(static_cast<std::size_t>(a.output_rate() / 60) * 2);
    for (int i = 0; i < std::lround(seconds * 60); ++i) {
      a.update(1.0 / 60);
      if (wait) a.settle();
      a.render(block);
      mix.s.insert(mix.s.end(), block.begin(), block.end());
    }
  }
  TempAssets assets;
  LogLines log;
  Mix mix;
};

TEST_F(SdlAudioTest, TwoEffectsAtTheirGainsAddUp) {
  assets.wav(snd_rating0, tone(2.0, 400, kAmp));
  assets.wav(snd_rating1, tone(2.0, 1000, kAmp));
  auto a = start();
  a->set_sound_gain(snd_rating1, 0.5, 0);
  a->set_group_gain(sound_info(snd_rating0).group, 0.8, 0);
  const Playback p0 = a->play(snd_rating0, 0, false);
  const Playback p1 = a->play(snd_rating1, 0, false);
  a->set_gain(p0, 0.5, 0);
  run(*a, 0.5);
  const double g0 = 0.5 * 0.8, g1 = 0.5 * (sound_info(snd_rating1).group == sound_info(snd_rating0).group ? 0.8 : 1);
  EXPECT_NEAR(mix.tone(0.1, 0.5, 400), kAmp * g0, 0.01);
  EXPECT_NEAR(mix.tone(0.1, 0.5, 1000), kAmp * g1, 0.01);
  // Heard from the first frame at the gain it was given in that frame.
  EXPECT_NEAR(mix.tone(0, 1.0 / 60, 400), kAmp * g0, 0.03);
  EXPECT_TRUE(a->voiced(p1));
  EXPECT_NEAR(a->position(p1), 0.5, 1.0 / 60 + 1e-9);
}

TEST_F(SdlAudioTest, ARampIsHeardAsARamp) {
  assets.wav(snd_siren, tone(3.0, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_siren, 0, false);
  a->set_gain(p, 0, 0);
  a->set_gain(p, 1, 1000);
  run(*a, 1.2);
  for (double t : {0.25, 0.5, 0.75})
    EXPECT_NEAR(mix.rms(t - 0.02, t + 0.02), kLevel * t, kLevel * 0.05) << t;
  EXPECT_NEAR(mix.rms(1.05, 1.15), kLevel, kLevel * 0.02);
  // Smooth: no step within the ramp larger than a frame's share of it.
  double worst = 0;
  for (double t = 0.1; t < 0.9; t += 0.005) worst = std::max(worst, std::fabs(mix.rms(t, t + 0.005) - kLevel * (t + 0.0025)));
  EXPECT_LT(worst, kLevel * 0.04);
}

// Pitch resamples: at 2 the sound plays twice as fast (half as long, an
// octave up), also where the output's rate is not the file's.
class PitchTest : public SdlAudioTest, public ::testing::WithParamInterface<int> {};

TEST_P(PitchTest, TwoPlaysTwiceAsFast) {
  assets.wav(snd_siren, tone(1.0, 300, kAmp));
  auto a = start(64, GetParam());
  a->set_sound_pitch(snd_siren, 2);
  const Playback p = a->play(snd_siren, 0, false);
  run(*a, 0.3);
  EXPECT_NEAR(a->position(p), 0.6, 0.02);
  const double rate = GetParam();
  // Mix measures in frames of kRate: a second of output is rate / kRate of its seconds.
  auto tone_at = [&](double t0, double t1, double hz) { return mix.tone(t0 * rate / kRate, t1 * rate / kRate, hz * kRate / rate); };
  EXPECT_NEAR(tone_at(0.05, 0.3, 600), kAmp, 0.02);
  EXPECT_LT(tone_at(0.05, 0.3, 300), 0.01);
  run(*a, 0.3);
  EXPECT_FALSE(a->is_playing(p));
  // It ended after 0.5 s of output.
  const double end = mix.last_sound(kLevel * 0.5) * kRate / rate;
  EXPECT_NEAR(end, 0.5, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, PitchTest, ::testing::Values(44100, 48000));

// Largest change between neighbouring samples of the left channel.
double largest_step(const Mix& m, double t0, double t1) {
  double worst = 0;
  for (std::size_t i = m.at(t0) + 1; i < m.at(t1); ++i) worst = std::max(worst, double(std::fabs(m.s[i * 2] - m.s[i * 2 - 2])));
  return worst;
}

TEST_F(SdlAudioTest, ALoopWrapsWithoutASeam) {
  // 0.1 s of 500 Hz: 50 whole periods, so the loop is one unbroken sine.
  assets.wav(snd_laser, tone(0.1, 500, kAmp));
  auto a = start();
  const Playback p = a->play(snd_laser, 0, true);
  run(*a, 0.55);
  EXPECT_TRUE(a->is_playing(p));
  EXPECT_NEAR(a->position(p), std::fmod(0.55, 0.1), 0.02);
  const double sine_step = 2 * std::numbers::pi * 500 / kRate * kAmp;
  EXPECT_LT(largest_step(mix, 0.01, 0.55), sine_step * 1.05);
  EXPECT_NEAR(mix.tone(0.05, 0.55, 500), kAmp, 0.01);
}

TEST_F(SdlAudioTest, AStoppedPlaybackGoesSilent) {
  assets.wav(snd_siren, tone(3.0, 500, kAmp));
  assets.wav(snd_laser, tone(3.0, 800, kAmp));
  auto a = start();
  const Playback siren = a->play(snd_siren, 0, true);
  const Playback laser = a->play(snd_laser, 0, false);
  run(*a, 0.3);
  a->stop(siren);
  run(*a, 0.3);
  EXPECT_FALSE(a->is_playing(siren));
  EXPECT_LT(mix.tone(0.3 + 1.0 / 60, 0.6, 500), kAmp * 0.01);  // what is left is the laser's leakage
  EXPECT_NEAR(mix.tone(0.3, 0.6, 800), kAmp, 0.01);
  a->stop_all();
  run(*a, 0.1);
  EXPECT_FALSE(a->is_playing(laser));
  EXPECT_LT(mix.rms(0.6 + 1.0 / 60, 0.7), 1e-6);
}

// Music is decoded ahead on the worker: a looping track runs on over its end
// with no gap and no step at the seam, and keeps its position.
TEST_F(SdlAudioTest, MusicStreamsAndLoopsWithoutAGap) {
  assets.ogg(bgm_menu, tone(0.5, 440, kAmp));  // 220 whole periods
  auto a = start();
  const Playback p = a->play(bgm_menu, 0, true);
  run(*a, 1.6);
  EXPECT_TRUE(a->is_playing(p));
  EXPECT_NEAR(a->position(p), std::fmod(1.6, 0.5), 0.02);
  for (double t = 0.02; t < 1.58; t += 0.01) ASSERT_GT(mix.rms(t, t + 0.01), kLevel * 0.8) << t;
  const double sine_step = 2 * std::numbers::pi * 440 / kRate * kAmp;
  EXPECT_LT(largest_step(mix, 0.02, 1.58), sine_step * 1.3);
  EXPECT_NEAR(mix.tone(0.1, 1.5, 440), kAmp, 0.02);
}

TEST_F(SdlAudioTest, AOneShotTrackEndsAfterItsLength) {
  assets.ogg(bgm_menu, tone(0.4, 440, kAmp));
  auto a = start();
  const Playback p = a->play(bgm_menu, 0, false);
  run(*a, 0.7);
  EXPECT_FALSE(a->is_playing(p));
  EXPECT_NEAR(mix.last_sound(kLevel * 0.5), 0.4, 0.01);
}

TEST_F(SdlAudioTest, TempoStepHandsOverWithoutAGap) {
  assets.ogg(bgm_game90, tone(40.0, 300, kAmp));
  assets.ogg(bgm_game95, tone(40.0, 450, kAmp));
  auto a = start();
  const Playback old_track = a->play(bgm_game90, 0, true);
  a->set_position(old_track, 30.0);
  run(*a, 0.5);
  const double pos = a->sound_position(bgm_game90);
  EXPECT_NEAR(pos, 30.5, 0.03);
  a->stop_sound(bgm_game90);
  const Playback new_track = a->play(bgm_game95, 100, true);
  a->set_position(new_track, pos / 1.056);
  // The device plays on before the worker has decoded the new track: the
  // old one sounds until then.
  a->update(1.0 / 60);
  std::vector<float> block(kFrameSamples * 2);
  a->render(block);
  mix.s.insert(mix.s.end(), block.begin(), block.end());
  run(*a, 0.5);
  EXPECT_NEAR(a->position(new_track), pos / 1.056 + 0.5 + 1.0 / 60, 0.03);
  EXPECT_GT(mix.tone(0.6, 1.0, 450), kAmp * 0.9);
  EXPECT_LT(mix.tone(0.6, 1.0, 300), kAmp * 0.02);
  for (double t = 0.4; t < 0.7; t += 0.005) EXPECT_GT(mix.rms(t, t + 0.005), kLevel * 0.5) << t;
}

// Without the worker thread (the browser build) update() decodes the music
// on the game thread, and nothing waits for it: a looping track runs over
// its end and hands over at a tempo step without a gap.
TEST_F(SdlAudioTest, WithoutTheWorkerUpdateKeepsTheMusicFed) {
  assets.ogg(bgm_game90, tone(0.5, 300, kAmp));
  assets.ogg(bgm_game95, tone(2.0, 450, kAmp));
  auto a = start(64, kRate, true, false);
  const Playback old_track = a->play(bgm_game90, 0, true);
  run(*a, 1.2, false);
  EXPECT_NEAR(a->position(old_track), std::fmod(1.2, 0.5), 0.02);
  a->stop_sound(bgm_game90);
  const Playback new_track = a->play(bgm_game95, 100, true);
  a->set_position(new_track, 0.5);
  run(*a, 0.6, false);
  EXPECT_TRUE(a->is_playing(new_track));
  EXPECT_NEAR(a->position(new_track), 1.1, 0.03);
  for (double t = 0.02; t < 1.78; t += 0.01) ASSERT_GT(mix.rms(t, t + 0.01), kLevel * 0.5) << t;
  EXPECT_NEAR(mix.tone(0.1, 1.1, 300), kAmp, 0.02);
  EXPECT_GT(mix.tone(1.4, 1.8, 450), kAmp * 0.9);
  EXPECT_LT(mix.tone(1.4, 1.8, 300), kAmp * 0.02);
}

TEST_F(SdlAudioTest, VoicesGoToTheHigherPriority) {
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
  run(*a, 0.2);
  EXPECT_TRUE(heard(0) && heard(1));
  const Playback pc = a->play(s[2], 3, false);  // takes the lowest priority's voice
  EXPECT_FALSE(a->is_playing(pb));
  run(*a, 0.2);
  EXPECT_TRUE(heard(0) && heard(2) && !heard(1));
  const Playback pd = a->play(s[3], 0, false);  // lower than every one playing
  EXPECT_FALSE(a->is_playing(pd));
  run(*a, 0.2);
  EXPECT_TRUE(heard(0) && heard(2) && !heard(3));
  EXPECT_TRUE(a->is_playing(pa) && a->is_playing(pc));
}

// Four copies of a sound near full scale add up to four times it: the
// limiter holds the sum under full scale without squaring it off.
TEST_F(SdlAudioTest, AFullScaleSumDoesNotClip) {
  assets.wav(snd_explosion, tone(1.0, 200, 0.9));
  auto a = start();
  for (int i = 0; i < 4; ++i) a->play(snd_explosion, 0, false);
  run(*a, 0.6);
  float peak = 0;
  for (float v : mix.s) peak = std::max(peak, std::fabs(v));
  EXPECT_LT(peak, 0.9f);
  EXPECT_GT(peak, 0.85f);
  // Still a sine at that peak, not squared off: a clipped one would be
  // louder at its own frequency (up to 4 / pi of its peak) and carry odd
  // harmonics.
  EXPECT_NEAR(mix.tone(0.1, 0.5, 200), peak, 0.03);
  EXPECT_LT(mix.tone(0.1, 0.5, 600), 0.01);
}

// The limiter off, to hear the mix as it is summed: the same sum goes out
// at once (no look-ahead), squared off at full scale.
TEST_F(SdlAudioTest, WithoutTheLimiterTheSumGoesOutAsSummed) {
  assets.wav(snd_explosion, tone(1.0, 200, 0.9));
  auto a = start(64, kRate, false);
  for (int i = 0; i < 4; ++i) a->play(snd_explosion, 0, false);
  run(*a, 0.6);
  float peak = 0;
  for (float v : mix.s) peak = std::max(peak, std::fabs(v));
  EXPECT_FLOAT_EQ(peak, 1.0f);
  EXPECT_GT(mix.tone(0.1, 0.5, 600), 0.1) << "a clipped sine carries its third harmonic";
  // From the first sample: the tone's first steps, four times over.
  EXPECT_GT(std::fabs(mix.s[2]), 0.01f) << "delayed as by a look-ahead";
}

TEST_F(SdlAudioTest, MissingFilesPlaySilentlyAndAreReported) {
  assets.raw(snd_laser, "no wave");
  auto a = start();
  const Playback p = a->play(snd_siren, 0, false);
  a->play(snd_laser, 0, false);
  run(*a, 0.2);
  EXPECT_TRUE(a->is_playing(p));  // on its catalogue timeline
  EXPECT_LT(mix.rms(0, 0.2), 1e-6);
  EXPECT_EQ(log.count("sound file missing: " + assets.sound_path(snd_siren).string()), 1) << log.all();
  EXPECT_EQ(log.count("is unusable"), 1) << log.all();
}

// A real device through SDL: the test environment's "dummy" driver, which
// pulls the callback in real time and drops the sound.
TEST(SdlAudioDevice, OpensTheDriverAndPlays) {
  TempAssets assets;
  assets.wav(snd_laser, tone(0.5, 500, kAmp));
  SdlAudioOptions o;
  LogLines log;
  o.log = log.sink();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio a(assets.dir(), o);
  EXPECT_EQ(a.driver(), "dummy");
  EXPECT_GT(a.output_rate(), 0);
  ASSERT_TRUE(a.settle());
  a.update(0);
  const Playback p = a.play(snd_laser, 0, false);
  a.update(1.0 / 60);
  EXPECT_TRUE(a.voiced(p));
  for (int i = 0; i < 60 && a.is_playing(p); ++i) {
    SDL_Delay(20);
    a.update(1.0 / 60);
  }
  EXPECT_FALSE(a.is_playing(p)) << "the device never played the sound out";
}

TEST(SdlAudioDevice, NoDriverIsAnError) {
  TempAssets assets;
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_THROW(SdlAudio(assets.dir()), std::runtime_error);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The backend's entry in the table: in every build's table, before the null
// backend; it opens the default device, and for a mixer with no device
// SDL's audio is not opened at all (manual output at the rate asked).
TEST(SdlAudioBackendEntry, OpensTheDeviceOrAMixerWithNone) {
  const AudioBackends& table = audio_backends();
  const auto at = std::find(table.begin(), table.end(), &kSdlAudioBackend);
  ASSERT_NE(at, table.end());
  EXPECT_LT(at - table.begin(), std::ptrdiff_t(table.size()) - 1);
  TempAssets assets;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::unique_ptr<Audio> on_device = kSdlAudioBackend.open(assets.dir());
  const auto* device = dynamic_cast<const SdlAudio*>(on_device.get());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->driver(), "dummy");
  const std::unique_ptr<MixingAudio> offline = kSdlAudioBackend.open_offline(assets.dir(), 22050, true);
  const auto* mixer = dynamic_cast<const SdlAudio*>(offline.get());
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->driver(), "");
  EXPECT_TRUE(mixer->has_device());
  EXPECT_EQ(mixer->output_rate(), 22050);
}

}  // namespace
}  // namespace cl::test
