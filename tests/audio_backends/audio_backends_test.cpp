// The table of audio backends and the factory that walks it: the build's own
// table, and made-up backends that fail to start or have no mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio_backends/audio_backends.hpp"
#include "platform/headless/null_audio.hpp"
#include "support/sound_helpers.hpp"

namespace cl::test {
namespace {

// The build's table: every backend has a name of its own, the null one, which
// always opens and has no mixer, comes last, and it is the only silent one.
TEST(AudioBackendTable, EndsWithTheNullBackendTheOnlySilentOne) {
  const AudioBackends& table = audio_backends();
  ASSERT_GE(table.size(), 2u) << "a backend that plays, and the null one";
  EXPECT_EQ(table.back(), &kNullAudioBackend);
  EXPECT_EQ(table.back()->open_offline, nullptr);
  std::set<std::string> names;
  for (const AudioBackend* b : table) {
    EXPECT_TRUE(names.insert(b->name).second) << b->name << " twice";
    EXPECT_EQ(b->heard, b != table.back()) << b->name;
  }
}

// What the made-up backends were asked, in order.
std::vector<std::string> g_asked;

std::unique_ptr<Audio> refuse(const std::string& dir) {
  g_asked.push_back("refuse " + dir);
  throw std::runtime_error("no device here");
}
std::unique_ptr<Audio> start(const std::string& dir) {
  g_asked.push_back("start " + dir);
  return std::make_unique<NullAudio>();
}

// A mixer that says what it was opened with.
class FakeMixer : public MixingAudio {
 public:
  explicit FakeMixer(int rate) : rate_(rate) {}
  bool settle(double) override { return true; }
  bool has_device() const override { return true; }
  int output_rate() const override { return rate_; }
  void render(std::span<float> out) override { std::fill(out.begin(), out.end(), 0.0f); }

 private:
  int rate_;
};

std::unique_ptr<MixingAudio> mix(const std::string& dir, int rate, bool limiter) {
  g_asked.push_back("mix " + dir + " " + std::to_string(rate) + (limiter ? " limited" : " raw"));
  return std::make_unique<FakeMixer>(rate);
}

const AudioBackend kRefuses{"refuses", true, refuse, mix};
const AudioBackend kAlsoRefuses{"also-refuses", true, refuse, nullptr};
const AudioBackend kStarts{"starts", true, start, mix};
const AudioBackend kSilent{"silent", false, start, nullptr};

// The first backend that starts plays; each one before it that throws is
// reported with why and with the one tried next; none after it is opened.
TEST(AudioBackendFactory, TheFirstThatStartsPlays) {
  struct Case {
    const char* name;
    AudioBackends table;
    std::vector<std::string> asked, failures;
  } cases[] = {
      {"the first starts", {&kStarts, &kSilent}, {"start d"}, {}},
      {"one refuses", {&kRefuses, &kStarts, &kSilent}, {"refuse d", "start d"}, {"refuses: no device here, then starts"}},
      {"all but the last refuse",
       {&kRefuses, &kAlsoRefuses, &kSilent},
       {"refuse d", "refuse d", "start d"},
       {"refuses: no device here, then also-refuses", "also-refuses: no device here, then silent"}},
      {"only the last", {&kSilent}, {"start d"}, {}},
  };
  for (const Case& c : cases) {
    g_asked.clear();
    std::vector<std::string> failures;
    const std::unique_ptr<Audio> audio =
        open_audio("d", [&](const AudioBackend& failed, const std::string& why, const AudioBackend& next) {
          failures.push_back(std::string(failed.name) + ": " + why + ", then " + next.name);
        }, c.table);
    EXPECT_NE(audio, nullptr) << c.name;
    EXPECT_EQ(g_asked, c.asked) << c.name;
    EXPECT_EQ(failures, c.failures) << c.name;
  }
}

// A last backend that throws is not caught: it must be one that always opens.
TEST(AudioBackendFactory, TheLastIsOpenedWithoutANet) {
  EXPECT_THROW(open_audio("d", {}, {&kRefuses}), std::runtime_error);
}

// The recording mixer is the first backend's that has one, opened with the
// rate and the limiter asked for; none when no backend has a mixer.
TEST(AudioBackendFactory, TheMixerIsTheFirstBackendsThatHasOne) {
  g_asked.clear();
  const std::unique_ptr<MixingAudio> m = open_offline_mixer("d", 22050, false, {&kAlsoRefuses, &kStarts, &kRefuses});
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->output_rate(), 22050);
  EXPECT_EQ(g_asked, std::vector<std::string>{"mix d 22050 raw"});
  EXPECT_EQ(open_offline_mixer("d", 44100, true, {&kAlsoRefuses, &kSilent}), nullptr);
}

// The build's own mixer, as the runner records through it: at the rate
// asked, a tone played is heard in what it renders.
TEST(AudioBackendFactory, TheBuildsMixerRendersAtTheRateAsked) {
  TempAssets assets;
  assets.wav(snd_laser, tone(0.5, 500, 0.5));
  for (const int rate : {kRate, 48000}) {
    const std::unique_ptr<MixingAudio> m = open_offline_mixer(assets.dir(), rate, true);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->settle());
    EXPECT_TRUE(m->has_device());
    EXPECT_EQ(m->output_rate(), rate);
    m->update(0);
    m->play(snd_laser, 0, false);
    std::vector<float> frame(std::size_t(rate / 60) * 2);
    float peak = 0;
    for (int f = 0; f < 10; ++f) {
      m->update(1.0 / 60);
      m->settle();
      m->render(frame);
      for (float v : frame) peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.1f) << rate;
  }
}

}  // namespace
}  // namespace cl::test
