// The settings file: what save_settings writes back, the high score rule, and
// a round trip through a restart.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace cl::test
