// What the game lets go of, heard through the OpenAL backend with the
// game's own sounds: the rating jingles are held only for the tally that
// reveals one, read again as it comes and in before its reveal; the title's
// sound goes once it has played out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "control/registry.hpp"
#include "core/routines.hpp"
#include "gameover/tally.hpp"
#include "helpers.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/memory_storage.hpp"
#include "support/to_tally.hpp"

namespace cl::test {
namespace {

struct Played {
  LogLines log;
  OpenAlAudio audio{CL_ASSET_DIR, [&] {
                      OpenAlOptions o;
                      o.output = OpenAlOptions::Output::loopback;
                      o.loopback_rate = kRate;
                      o.log = log.sink();
                      return o;
                    }()};
  MemoryStorage storage;
  HeadlessSystem system;
  std::unique_ptr<Game> game;
  std::vector<float> block = std::vector<float>(kFrameSamples * 2);

  Played() {
    EXPECT_TRUE(audio.settle());
    EXPECT_TRUE(audio.has_device()) << log.all();
    game = std::make_unique<Game>(register_kinds, audio, storage, system);
    game->start(false);
  }
  // A game frame, the loader caught up, then the frame's sound.
  void tick() {
    system.clock += 16;
    game->tick();
    audio.settle();
    audio.render(block);
  }
  void run(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  std::vector<SoundId> held_jingles() const {
    std::vector<SoundId> held;
    for (const SoundId s : kRatingJingles)
      if (audio.holds(s)) held.push_back(s);
    return held;
  }
};

TEST(GameSounds, TheRatingJingleIsInForItsRevealAndGoesAfter) {
  Played p;
  p.run(240);  // the menu
  EXPECT_TRUE(p.held_jingles().empty()) << "rating jingles held in the menu";
  EXPECT_TRUE(p.audio.holds(snd_explosion)) << "an effect the game keeps was let go";

  ASSERT_TRUE(end_game_to_tally(*p.game, 2500, [&] { p.tick(); }));
  const SoundId jingle = rating_of(2500).jingle;
  p.tick();
  EXPECT_EQ(p.held_jingles(), std::vector<SoundId>{jingle});

  // The reveal: heard from the frame it is asked for.
  int frames = 0;
  while (frames < 1200 && !p.audio.is_playing(jingle)) {
    p.tick();
    ++frames;
  }
  ASSERT_TRUE(p.audio.is_playing(jingle)) << "no reveal";
  EXPECT_GT(frames, 60) << "the reveal came sooner than the tally gives the loader";
  const std::vector<const AudioState::PlaybackState*> playing = p.audio.playing(jingle);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_TRUE(p.audio.voiced(playing.front()->id)) << "the jingle was not in for its reveal";

  for (int i = 0; i < 600 && p.audio.is_playing(jingle); ++i) p.tick();
  ASSERT_FALSE(p.audio.is_playing(jingle));
  p.tick();
  EXPECT_TRUE(p.held_jingles().empty()) << "the jingle is held after it was heard";
  EXPECT_EQ(p.log.count("sound file"), 0) << p.log.all();
}

TEST(GameSounds, TheTitlesSoundGoesOnceItHasPlayedOut) {
  Played p;
  bool heard = false;
  for (int i = 0; i < 900; ++i) {
    p.tick();
    if (p.audio.is_playing(snd_title)) {
      heard = true;
      EXPECT_TRUE(p.audio.holds(snd_title)) << "let go while it plays, frame " << i;
    }
  }
  EXPECT_TRUE(heard) << "the menu played no title sound";
  EXPECT_FALSE(p.audio.is_playing(snd_title));
  EXPECT_FALSE(p.audio.holds(snd_title));
}

}  // namespace
}  // namespace cl::test
