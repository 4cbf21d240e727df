// The null backend, the OpenAL backend and the SDL backend keep one audio
// state, so the same calls read back alike on all: the game's tests, which
// run on the null backend, check what players hear. The others play the
// game's own sound files, OpenAL on its loopback device and SDL's mixer
// rendered on demand (their lengths are the catalogue's).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "helpers.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/sdl_audio/sdl_audio.hpp"

namespace cl::test {
namespace {

constexpr double kFrame = 1.0 / 60;
const SoundId kSounds[] = {snd_laser, snd_siren, bgm_menu};

enum class Kind { null, openal, sdl };
const Kind kKinds[] = {Kind::null, Kind::openal, Kind::sdl};
const char* name_of(Kind k) { return k == Kind::null ? "null" : k == Kind::openal ? "openal" : "sdl"; }

// One backend and how a game frame passes on it.
class Backend {
 public:
  explicit Backend(Kind kind) {
    if (kind == Kind::null) {
      audio_ = std::make_unique<NullAudio>();
      return;
    }
    for (SoundId s : kSounds) assets_.copy_built(s);
    if (kind == Kind::sdl) {
      SdlAudioOptions o;
      o.output = SdlAudioOptions::Output::manual;
      o.rate = kRate;
      o.log = log_.sink();
      auto a = std::make_unique<SdlAudio>(assets_.dir(), o);
      EXPECT_TRUE(a->settle());
      sdl_ = a.get();
      audio_ = std::move(a);
      audio_->update(0);
      return;
    }
    OpenAlOptions o;
    o.output = OpenAlOptions::Output::loopback;
    o.loopback_rate = kRate;
    o.log = log_.sink();
    auto a = std::make_unique<OpenAlAudio>(assets_.dir(), o);
    EXPECT_TRUE(a->settle());
    EXPECT_TRUE(a->has_device()) << log_.all();
    openal_ = a.get();
    audio_ = std::move(a);
    audio_->update(0);  // takes the files' lengths
  }
  AudioState& audio() { return *audio_; }
  // Plays `seconds` of game frames; on OpenAL the mix is rendered into `mix`.
  void run(double seconds) {
    if (openal_) {
      test::run(*openal_, mix, seconds);
      return;
    }
    if (sdl_) {
      std::vector<float> block(kFrameSamples * 2);
      for (int i = 0; i < std::lround(seconds * 60); ++i) {
        sdl_->update(kFrame);
        sdl_->settle();
        sdl_->render(block);
        mix.s.insert(mix.s.end(), block.begin(), block.end());
      }
      return;
    }
    for (int i = 0; i < std::lround(seconds * 60); ++i) audio_->update(kFrame);
  }
  bool heard_by_mixer() const { return openal_ || sdl_; }
  Mix mix;

 private:
  TempAssets assets_;
  LogLines log_;
  OpenAlAudio* openal_ = nullptr;
  SdlAudio* sdl_ = nullptr;
  std::unique_ptr<AudioState> audio_;
};

class BackendTest : public ::testing::TestWithParam<Kind> {
 protected:
  Backend b{GetParam()};
};

std::string backend_name(const ::testing::TestParamInfo<Kind>& info) { return name_of(info.param); }

TEST_P(BackendTest, SoundsHaveTheirCatalogueLengths) {
  for (SoundId s : kSounds) EXPECT_NEAR(b.audio().length(s), sound_info(s).seconds, 0.001) << sound_info(s).name;
}

// A playback's position set after it has played a while.
struct PositionCase {
  const char* name;
  SoundId sound;
  bool loop;
  double set_to;
  bool playing;    // right after
  double reads;    // right after
  double later;    // 0.5 s after, if still playing
};

const PositionCase kPositionCases[] = {
    // A looping playback wraps into [0, length): 100.05 s of a 0.35 s loop
    // is 0.3 s into it, of the 64 s menu track 36.05 s.
    {"looping_effect_past_its_end_wraps", snd_laser, true, 100.05, true, std::fmod(100.05, 0.35),
     std::fmod(100.05 + 0.5, 0.35)},
    {"looping_track_past_its_end_wraps", bgm_menu, true, 100.05, true, 36.05, 36.55},
    {"looping_track_at_its_length_is_at_its_start", bgm_menu, true, 64.0, true, 0.0, 0.5},
    // A one-shot set at or past its end has nothing left to play: it ends there.
    {"one_shot_past_its_end_ends", snd_siren, false, 3.0, false, 2.5, 2.5},
    {"one_shot_at_its_end_ends", snd_siren, false, 2.5, false, 2.5, 2.5},
    {"one_shot_inside_plays_on_from_there", snd_siren, false, 1.5, true, 1.5, 2.0},
    {"below_zero_is_the_start", bgm_menu, true, -4.0, true, 0.0, 0.5},
};

class PositionTest : public ::testing::TestWithParam<std::tuple<Kind, PositionCase>> {
 protected:
  Backend b{std::get<0>(GetParam())};
};

TEST_P(PositionTest, ReadsTheSameOnEveryBackend) {
  const PositionCase& c = std::get<1>(GetParam());
  AudioState& a = b.audio();
  const Playback p = a.play(c.sound, 0, c.loop);
  b.run(0.2);
  a.set_position(p, c.set_to);
  EXPECT_EQ(a.is_playing(p), c.playing);
  EXPECT_NEAR(a.position(p), c.reads, 1e-9);
  b.run(0.5);
  EXPECT_EQ(a.is_playing(p), c.playing);
  EXPECT_NEAR(a.position(p), c.later, 0.03);
  if (!c.playing) {
    EXPECT_DOUBLE_EQ(a.heard(c.sound), 0);
    if (b.heard_by_mixer()) {
      EXPECT_LT(b.mix.rms(0.25, 0.7), 1e-4) << "still heard";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PositionTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kPositionCases)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" + name_of(std::get<0>(info.param));
                         });

// An ended playback keeps what it had and takes no further changes.
TEST_P(BackendTest, AnEndedPlaybackTakesNoChanges) {
  AudioState& a = b.audio();
  const Playback p = a.play(bgm_menu, 0, true);
  a.set_gain(p, 0.5, 0);
  b.run(0.5);
  a.stop(p);
  const double at = a.position(p);
  EXPECT_NEAR(at, 0.5, 0.03);
  a.set_position(p, 10);
  a.set_gain(p, 1, 0);
  b.run(0.2);
  EXPECT_FALSE(a.is_playing(p));
  EXPECT_DOUBLE_EQ(a.position(p), at);
  EXPECT_DOUBLE_EQ(a.gain(p), 0.5);
}

// Time, pitch and ramps run alike: a one-shot at pitch 2 ends after half its
// length; a ramp is where it should be on the frame.
TEST_P(BackendTest, OneShotsEndAndRampsRunOnTheSameFrames) {
  AudioState& a = b.audio();
  a.set_sound_pitch(snd_siren, 2);
  const Playback siren = a.play(snd_siren, 0, false);
  const Playback menu = a.play(bgm_menu, 0, true);
  a.set_gain(menu, 0, 0);
  a.set_gain(menu, 1, 1000);
  b.run(0.5);
  EXPECT_NEAR(a.gain(menu), 0.5, 1e-9);
  EXPECT_NEAR(a.position(siren), 1.0, 0.03);
  b.run(0.7);
  EXPECT_TRUE(a.is_playing(siren));
  b.run(0.1);
  EXPECT_FALSE(a.is_playing(siren));
  EXPECT_DOUBLE_EQ(a.gain(menu), 1);
  EXPECT_NEAR(a.position(menu), 1.3, 0.03);
}

// Playing something outside the catalogue plays nothing.
TEST_P(BackendTest, UnknownSoundsPlayNothing) {
  AudioState& a = b.audio();
  EXPECT_EQ(a.play(snd_none, 0, false), kNoPlayback);
  EXPECT_EQ(a.play(static_cast<SoundId>(kSoundCount), 0, true), kNoPlayback);
  a.set_sound_gain(snd_none, 0, 0);
  EXPECT_DOUBLE_EQ(a.sound_gain(snd_none), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendTest, ::testing::ValuesIn(kKinds), backend_name);

}  // namespace
}  // namespace cl::test
