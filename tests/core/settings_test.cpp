// The settings file: every key with its default and what becomes of it, what
// save_settings writes back, the high score rule, and a round trip through a
// restart.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "control/probes.hpp"
#include "core/settings.hpp"

namespace cl::test {
namespace {

// ---- every key ---------------------------------------------------------------------------

// Every key of the settings file: its default, what save_settings does with
// it, a value a hand-made file may hold and a value the game may set in play.
enum class Save { written, read_only, when_beaten };
struct Key {
  const char* name;
  double start;
  Save save;
  double in_file, in_play;
};
// Listed in the order the runner prints them. The scores are chosen so that
// no save beats the high score (that rule has its own tests below).
const Key kKeys[] = {
    {"ads", 1, Save::read_only, 0, 1},
    {"colourblind", 0, Save::written, 1, 0},
    {"vibrate", 1, Save::written, 0, 1},
    {"language", 0, Save::written, 2, 4},
    {"lng", 0, Save::read_only, 5, 1},
    {"master_volume", 1, Save::written, 0.4, 0.7},
    {"music_volume", 1, Save::written, 0, 0.5},
    {"sfx_volume", 1, Save::written, 0.5, 0},
    {"glintras", 0, Save::written, 41, 45},
    {"gamescore", 0, Save::written, 1230, 880},
    {"highscore", 0, Save::when_beaten, 3000, 2500},
    {"skin", 0, Save::read_only, 3, 7},
    {"sbuy1", 1, Save::written, 0, 1},
    {"sbuy2", 0, Save::written, 1, 0},
    {"sbuy3", 0, Save::written, 1, 1},
    {"sbuy4", 0, Save::written, 0, 1},
    {"sbuy5", 0, Save::written, 1, 0},
    {"sbuy6", 0, Save::written, 1, 1},
    {"sbuy7", 0, Save::written, 0, 1},
    {"sbuy8", 0, Save::written, 1, 0},
    {"sbuy9", 0, Save::written, 1, 1},
    {"sbuy10", 0, Save::written, 0, 1},
    {"sbuy11", 0, Save::written, 1, 0},
    {"sbuy12", 0, Save::written, 1, 1},
    {"sbuy13", 0, Save::written, 0, 1},
    {"scr_num", 0, Save::read_only, 6, 9},
    {"reduce_flash", 0, Save::written, 1, 0},
    {"reduce_shake", 0, Save::written, 1, 1},
    {"windowed", 0, Save::read_only, 1, 0},
};

double GameState::*field_of(const char* key) {
  for (const Setting& k : kSettings)
    if (std::string_view(k.field) == key) return k.value;
  return nullptr;
}

TEST(SettingsTable, HoldsEveryKeyInThePrintedOrder) {
  ASSERT_EQ(std::size(kSettings), std::size(kKeys));
  for (std::size_t i = 0; i < std::size(kKeys); ++i) EXPECT_STREQ(kSettings[i].field, kKeys[i].name) << i;
}

TEST(SettingsTable, DefaultsLoadAndSave) {
  struct Case {
    const char* what;
    bool file_has_every_key;
    bool changed_in_play;
  };
  const Case cases[] = {
      {"an empty file", false, false},
      {"an empty file, the values changed in play", false, true},
      {"a file with every key", true, false},
      {"a file with every key, the values changed in play", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProbedGame h;
    for (const Key& k : kKeys) {
      SCOPED_TRACE(k.name);
      ASSERT_NE(field_of(k.name), nullptr);
      EXPECT_EQ(h.s().*field_of(k.name), k.start) << "before the file is read";
      if (c.file_has_every_key) h.set_file(k.name, format_real(k.in_file));
    }
    h.start();
    for (const Key& k : kKeys) {
      const double loaded = c.file_has_every_key ? k.in_file : k.start;
      EXPECT_EQ(h.s().*field_of(k.name), loaded) << k.name;
      if (c.changed_in_play) h.s().*field_of(k.name) = k.in_play;
    }
    save_settings(h.g());
    for (const Key& k : kKeys) {
      SCOPED_TRACE(k.name);
      const std::string* in_file = h.file_value(k.name);
      if (k.save == Save::written) {
        const double now = c.changed_in_play ? k.in_play : c.file_has_every_key ? k.in_file : k.start;
        ASSERT_NE(in_file, nullptr);
        EXPECT_EQ(*in_file, format_real(now));
      } else if (c.file_has_every_key) {
        ASSERT_NE(in_file, nullptr) << "kept as it stood";
        EXPECT_EQ(*in_file, format_real(k.in_file));
      } else {
        EXPECT_EQ(in_file, nullptr);
      }
    }
  }
}

// ---- what save_settings writes ---------------------------------------------------------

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
