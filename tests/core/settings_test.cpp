// The settings file: what save_settings writes back, the high score rule, and
// a round trip through a restart.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "control/probes.hpp"
#include "core/settings.hpp"

namespace cl::test {
namespace {

TEST(SaveSettings, WritesTheSettingsButNotAdsLanguageCopyOrSkin) {
  ProbedGame h;
  h.start();
  GameState& s = h.s();
  s.colourblind = 1;
  s.vibrate = 0;
  s.music_volume = 0;
  s.sfx_volume = 0;
  s.glintras = 12;
  s.gamescore = 80;
  s.highscore = 500;
  s.skin = 4;
  s.scr_num = 3;
  s.sbuy4 = 1;
  s.sbuy13 = 1;
  save_settings(h.g());
  EXPECT_EQ(h.storage.stores, 1);

  const std::pair<const char*, const char*> written[] = {
      {"colourblind", "1"}, {"vibrate", "0"},    {"master_volume", "1"}, {"music_volume", "0"},
      {"sfx_volume", "0"},  {"language", "0"},   {"gamescore", "80"},    {"glintras", "12"},
      {"sbuy1", "1"},       {"sbuy2", "0"},      {"sbuy4", "1"},         {"sbuy12", "0"},
      {"sbuy13", "1"},
  };
  for (const auto& [key, value] : written) {
    ASSERT_NE(h.file_value(key), nullptr) << key;
    EXPECT_EQ(*h.file_value(key), value) << key;
  }
  for (const char* key : {"ads", "lng", "skin", "scr_num", "highscore"})
    EXPECT_EQ(h.file_value(key), nullptr) << key;
}

TEST(SaveSettings, HighScoreOnlyWhenBeaten) {
  struct Case {
    double gamescore, highscore;
    double after;
    bool written;
  };
  const Case cases[] = {
      {300, 200, 300, true},
      {200, 200, 200, false},  // equal leaves the key unwritten
      {100, 200, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gamescore << " vs " << c.highscore);
    ProbedGame h;
    h.start();
    h.s().gamescore = c.gamescore;
    h.s().highscore = c.highscore;
    save_settings(h.g());
    EXPECT_EQ(h.s().highscore, c.after);
    if (c.written) {
      ASSERT_NE(h.file_value("highscore"), nullptr);
      EXPECT_EQ(*h.file_value("highscore"), format_real(c.after));
    } else {
      EXPECT_EQ(h.file_value("highscore"), nullptr);
    }
  }
}

// The tally stores a new best before the menu shows it. A later save with a
// score between the best shown and the best in the file does not bring the
// file's best down, and the line shows the file's best from then on.
TEST(SaveSettings, TheFilesBestNeverFalls) {
  ProbedGame h;
  h.set_file("highscore", "3000");
  h.start();
  h.s().highscore = 1000;  // the best the menu shows, behind the file's
  h.s().gamescore = 2000;
  save_settings(h.g());
  ASSERT_NE(h.file_value("highscore"), nullptr);
  EXPECT_EQ(*h.file_value("highscore"), "3000");
  EXPECT_EQ(h.s().highscore, 3000);
}

TEST(SaveSettings, ValuesComeBackAfterARestartExceptTheChosenSkin) {
  ProbedGame first;
  first.set_file("language", "2");
  first.set_file("master_volume", "0.4");
  first.set_file("lng", "5");
  first.start();
  GameState& s = first.s();
  s.glintras = 41;
  s.gamescore = 1230;
  s.colourblind = 1;
  s.sbuy7 = 1;
  s.skin = 7;
  save_settings(first.g());

  ProbedGame second;
  second.storage.files = first.storage.files;
  second.start();
  GameState& t = second.s();
  EXPECT_EQ(t.glintras, 41);
  EXPECT_EQ(t.gamescore, 1230);
  EXPECT_EQ(t.highscore, 1230);
  EXPECT_EQ(t.colourblind, 1);
  EXPECT_EQ(t.sbuy7, 1);
  EXPECT_EQ(t.skin, 0);
  // Hand-edited values that the game never changes are written back as read.
  EXPECT_EQ(t.language, 2);
  EXPECT_EQ(t.master_volume, 0.4);
  EXPECT_EQ(t.lng, 5);
}

TEST(SaveSettings, AFailedStoreIsNotReportedAndTheGameGoesOn) {
  ProbedGame h;
  h.start();
  h.storage.fail = true;
  h.s().gamescore = 90;
  save_settings(h.g());
  EXPECT_EQ(h.storage.stores, 0);
  EXPECT_EQ(h.file_value("gamescore"), nullptr);
  EXPECT_EQ(h.s().highscore, 90);
  h.run(5);
  EXPECT_EQ(h.s().gamescore, 90);
}

// Glintras are a count: what the file holds is taken down to a whole number
// and never below 0, and the next save writes it back so.
TEST(LoadSettings, GlintrasAreAWholeNumberNeverBelowZero) {
  struct Case {
    const char* in_file;
    double read;
  };
  const Case cases[] = {
      {"7", 7},   {"3.5", 3},   {"0.99", 0}, {"-5", 0},    {"-0.5", 0},
      {"1e3", 1000}, {"12.999", 12}, {"abc", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("glintras=") + c.in_file);
    ProbedGame h;
    h.set_file("glintras", c.in_file);
    h.start();
    EXPECT_EQ(h.s().glintras, c.read);
    save_settings(h.g());
    ASSERT_NE(h.file_value("glintras"), nullptr);
    EXPECT_EQ(*h.file_value("glintras"), format_real(c.read));
  }
}

TEST(SaveSetting, WritesOneKeyAtOnce) {
  ProbedGame h;
  h.set_file("glintras", "3");
  h.start();
  save_setting(h.g(), "scr_num", 2);
  EXPECT_EQ(h.storage.stores, 1);
  EXPECT_EQ(*h.file_value("scr_num"), "2");
  EXPECT_EQ(*h.file_value("glintras"), "3");
  EXPECT_EQ(h.file_value("gamescore"), nullptr);
}

// ---- glintras kept on the way out ------------------------------------------------------

// A game in the menu with glintras paid (as a tally pays them) and not saved.
struct Paid {
  std::unique_ptr<ProbedGame> h = std::make_unique<ProbedGame>();
  Paid() {
    h->set_file("glintras", "7");
    h->set_file("gamescore", "30");
    h->start();
    h->run(40);
    h->s().glintras += 3;
    h->s().gamescore = 990;  // a last score that only a full save would write
  }
  const std::string* file(const char* key) { return h->file_value(key); }
};

TEST(KeepGlintras, WrittenAloneWhenTheGameQuitsOrGoesToTheBackground) {
  struct Case {
    const char* how;
    std::function<void(Paid&)> leave;
  };
  const Case cases[] = {
      {"the window is closed (the game ends)",
       [](Paid& p) { p.h->game.reset(); }},
      {"the application goes to the background",
       [](Paid& p) {
         p.h->in().set_suspended(true);
         p.h->tick();
       }},
      {"the game quits after its fade",
       [](Paid& p) {
         p.h->w().quit();
         p.h->tick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Paid p;
    const int stores = p.h->storage.stores;
    c.leave(p);
    const MemoryStorage& st = p.h->storage;
    EXPECT_EQ(st.stores, stores + 1) << "one single-key write";
    const auto& keys = st.files.at("settings.ini").at("mydata");
    EXPECT_EQ(keys.at("global.glintras"), "10");
    EXPECT_EQ(keys.at("global.gamescore"), "30") << "nothing else is saved";
  }
}

TEST(KeepGlintras, NothingIsWrittenWhenTheyDidNotChange) {
  ProbedGame h;
  h.set_file("glintras", "7");
  h.start();
  h.run(40);
  h.s().glintras += 2;
  save_settings(h.g());  // the tally's continue saves them
  const int stores = h.storage.stores;
  h.in().set_suspended(true);
  h.tick();
  h.w().quit();
  h.tick();
  EXPECT_EQ(h.storage.stores, stores);
}

}  // namespace
}  // namespace cl::test
