// The text table: the captions of the six languages, the English-only store
// and toggle captions, what other languages and values outside the table
// leave alone, and how soon the captions follow the state they name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "control/probes.hpp"
#include "screens/widgets.hpp"
#include "text/language.hpp"

namespace cl::test {
namespace {

// A control with nothing of its own: it holds the caption fields the way the
// real widget created them, so only the text table changes them.
template <Kind K>
class Widget : public Control<K> {
 public:
  void on_draw(DrawList&) override {}
};

constexpr const char* kCreated = "as created";

int trailing_spaces(const std::string& s) {
  int n = 0;
  for (auto it = s.rbegin(); it != s.rend() && *it == ' '; ++it) ++n;
  return n;
}

// A menu room with the controller and probes for every other object; nothing
// has run yet, so the captions are those the test gives.
class LanguageTest : public ::testing::Test {
 protected:
  ProbedGame h;
  Labels caller;
  void SetUp() override {
    h.start();
    caller.scr = caller.lstscr = kCreated;
  }
  GameState& s() { return h.s(); }

  template <Kind K>
  Widget<K>& widget(double frame = 0) {
    auto& c = h.w().create<Widget<K>>(0, 0, 0);
    c.frame = frame;
    c.str = c.str2 = c.pts = kCreated;
    return c;
  }
  // The store button as the store creates it: header a single space.
  Widget<Kind::button_buy>& store_button() {
    auto& b = widget<Kind::button_buy>();
    b.str2 = " ";
    return b;
  }
  // A toggle as it creates itself: pop-up text a single space.
  template <Kind K>
  Widget<K>& toggle(double frame) {
    auto& t = widget<K>(frame);
    t.pts = " ";
    return t;
  }
  void run_language() { language(h.g(), caller); }
};

// ---- the table of every language --------------------------------------------

struct Row {
  double language;
  const char* play;
  const char* scr;
  const char* lstscr;
  int scr_spaces, lstscr_spaces;
};

const Row kRows[] = {
    {0, "P L A Y", "Highscore:   ", "Game Score:  ", 3, 2},
    {1, "Commencer", "Score eleve:  ", "Score jeu:    ", 2, 4},
    {2, "Start", "Highscore:     ", "Spielergebnis: ", 5, 1},
    {3, "Empezar", "Pontuacion Maxima:  ", "Pontuacion Partida: ", 2, 1},
    {4, "Comecar", "Pontuacao Maxima: ", "Pontuacao Jogo:   ", 1, 3},
    {5, "Inizio", "Punteggio massimo: ", "Punteggio del gioco:   ", 1, 3},
};

TEST_F(LanguageTest, EveryLanguageWritesItsPlayCaptionAndScoreLabels) {
  for (const Row& r : kRows) {
    SCOPED_TRACE("language " + std::to_string(int(r.language)));
    s().language = r.language;
    auto& play = widget<Kind::button_start>();
    // Every instance of the kind, a frozen one too.
    auto& frozen = widget<Kind::button_start>();
    h.w().freeze(frozen);
    run_language();
    EXPECT_EQ(play.str, r.play);
    EXPECT_EQ(frozen.str, r.play);
    EXPECT_EQ(caller.scr, r.scr);
    EXPECT_EQ(caller.lstscr, r.lstscr);
    EXPECT_EQ(trailing_spaces(caller.scr), r.scr_spaces);
    EXPECT_EQ(trailing_spaces(caller.lstscr), r.lstscr_spaces);
    play.destroy();
    frozen.destroy();
  }
}

TEST(LanguageFromFile, TheControllerCarriesTheLabelsOfTheLanguageRead) {
  ProbedGame german;
  german.set_file("language", "2");
  german.start();
  german.tick();
  EXPECT_EQ(german.controller()->scr, "Highscore:     ");
  EXPECT_EQ(german.controller()->lstscr, "Spielergebnis: ");
}

TEST_F(LanguageTest, AValueWithinTheComparisonMarginCountsAsThatLanguage) {
  s().language = 2.000001;
  auto& play = widget<Kind::button_start>();
  run_language();
  EXPECT_EQ(play.str, "Start");
}

// ---- the store button ------------------------------------------------------------

struct StoreCase {
  const char* name;
  double skin;
  int owned_skin;  // 0: none; else sbuy of that skin is set to `owned`
  double owned;
  double sbuy13;
  const char* str;
  const char* str2;  // in English; kCreated where the header keeps its value
};

const StoreCase kStoreCases[] = {
    {"unowned skin", 3, 3, 0, 0, "Buy", " "},
    {"last unowned skin", 12, 12, 0, 0, "Buy", " "},
    {"first skin, owned from the start", 1, 0, 0, 0, "Selected", kCreated},
    {"owned skin", 7, 7, 1, 0, "Selected", kCreated},
    {"first skin given away in the file", 1, 1, 0, 0, "Buy", " "},
    {"random mode locked", 13, 0, 0, 0, "Locked", "Hardcore Mode"},
    {"random mode unlocked", 13, 0, 0, 1, "Random", "Hardcore Mode"},
    {"no skin chosen", 0, 0, 0, 0, "Selected", kCreated},
};

TEST_F(LanguageTest, EnglishStoreButtonNamesTheCentreSkin) {
  s().language = 0;
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.name);
    s().skin = c.skin;
    const double before = c.owned_skin ? s().sbuy_of(c.owned_skin) : 0;
    if (c.owned_skin) s().sbuy(c.owned_skin) = c.owned;
    s().sbuy13 = c.sbuy13;
    auto& b = widget<Kind::button_buy>();
    run_language();
    EXPECT_EQ(b.str, c.str);
    EXPECT_EQ(b.str2, c.str2);
    b.destroy();
    if (c.owned_skin) s().sbuy(c.owned_skin) = before;
  }
}

// A value outside the table has no captions of its own: the store button
// falls back to the English words, as the play button keeps "P L A Y".
TEST_F(LanguageTest, OtherLanguagesAndValuesOutsideTheTableShowTheStoreWordsButNoHeader) {
  for (double lang : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, -1.0, 2.5, 0.5, 5.0001}) {
    s().language = lang;
    for (const StoreCase& c : kStoreCases) {
      SCOPED_TRACE(std::string(c.name) + ", language " + std::to_string(lang));
      s().skin = c.skin;
      const double before = c.owned_skin ? s().sbuy_of(c.owned_skin) : 0;
      if (c.owned_skin) s().sbuy(c.owned_skin) = c.owned;
      s().sbuy13 = c.sbuy13;
      auto& b = store_button();
      run_language();
      EXPECT_EQ(b.str, c.str);
      EXPECT_EQ(b.str2, " ");
      b.destroy();
      if (c.owned_skin) s().sbuy(c.owned_skin) = before;
    }
  }
}

// ---- the toggles -------------------------------------------------------------------

TEST_F(LanguageTest, EnglishTogglesNameTheirShownState) {
  s().language = 0;
  auto& blind0 = toggle<Kind::button_colourblind_small>(0);
  auto& blind1 = toggle<Kind::button_colourblind_small>(1);
  auto& music0 = toggle<Kind::button_music_small>(0);
  auto& music1 = toggle<Kind::button_music_small>(1);
  auto& sound0 = toggle<Kind::button_sound_small>(0);
  auto& sound1 = toggle<Kind::button_sound_small>(1);
  auto& vib0 = toggle<Kind::button_vibration_small>(0);
  auto& vib1 = toggle<Kind::button_vibration_small>(1);
  // A frame within the comparison margin counts as that frame; any other
  // frame keeps the text.
  auto& near_on = toggle<Kind::button_music_small>(0.999999);
  auto& between = toggle<Kind::button_sound_small>(0.5);
  auto& beyond = toggle<Kind::button_vibration_small>(2);
  between.pts = beyond.pts = kCreated;
  run_language();
  EXPECT_EQ(blind0.pts, "Colourblind Mode OFF");
  EXPECT_EQ(blind1.pts, "Colourblind Mode ON");
  EXPECT_EQ(music0.pts, "Music OFF");
  EXPECT_EQ(music1.pts, "Music ON");
  EXPECT_EQ(sound0.pts, "Sound OFF");
  EXPECT_EQ(sound1.pts, "Sound ON");
  EXPECT_EQ(vib0.pts, "Vibration OFF");
  EXPECT_EQ(vib1.pts, "Vibration ON");
  EXPECT_EQ(near_on.pts, "Music ON");
  EXPECT_EQ(between.pts, kCreated);
  EXPECT_EQ(beyond.pts, kCreated);
}

TEST_F(LanguageTest, OtherLanguagesLeaveTheTogglesWithoutPopUpText) {
  auto& blind = toggle<Kind::button_colourblind_small>(1);
  auto& music = toggle<Kind::button_music_small>(0);
  auto& sound = toggle<Kind::button_sound_small>(1);
  auto& vib = toggle<Kind::button_vibration_small>(0);
  for (double lang : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    SCOPED_TRACE("language " + std::to_string(int(lang)));
    s().language = lang;
    run_language();
    for (ControlBase* t : std::vector<ControlBase*>{&blind, &music, &sound, &vib})
      EXPECT_EQ(t->pts, " ");
  }
}

// Pressing a toggle: the pop-up shows the toggle's text, which in German is
// the empty space it was created with.
TEST_F(LanguageTest, ATogglesPopUpShowsItsCaptionOfTheLanguage) {
  struct Case {
    double language;
    const char* shown;
  };
  for (const Case& c : {Case{0, "Music ON"}, Case{2, " "}, Case{5, " "}}) {
    SCOPED_TRACE("language " + std::to_string(int(c.language)));
    s().language = c.language;
    auto& music = toggle<Kind::button_music_small>(1);
    music.dad = music.handle();
    showtext(music);
    h.tick();
    auto* cap = h.w().first<Caption>();
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->pts, c.shown);
    music.destroy();
    h.w().destroy_all(id(Kind::showtext));
  }
}

// ---- values outside the table, and other rooms -------------------------------------

TEST_F(LanguageTest, ALanguageOutsideTheTableLeavesEveryOtherCaptionAsCreated) {
  auto& play = widget<Kind::button_start>();
  play.str = "P L A Y";
  auto& store = store_button();
  auto& music = toggle<Kind::button_music_small>(1);
  s().skin = 13;
  for (double lang : {6.0, 7.0, -1.0, 2.5, 0.5, 5.0001}) {
    SCOPED_TRACE("language " + std::to_string(lang));
    s().language = lang;
    run_language();
    EXPECT_EQ(play.str, "P L A Y");
    EXPECT_EQ(store.str, "Locked") << "the store button's English words";
    EXPECT_EQ(store.str2, " ");
    EXPECT_EQ(music.pts, " ");
    EXPECT_EQ(caller.scr, kCreated);
    EXPECT_EQ(caller.lstscr, kCreated);
  }
}

TEST_F(LanguageTest, OutsideTheMenuRoomNothingIsWritten) {
  s().language = 0;
  s().skin = 13;
  auto& play = widget<Kind::button_start>();
  auto& store = widget<Kind::button_buy>();
  auto& music = toggle<Kind::button_music_small>(1);
  h.w().room().name = rm_intro;
  run_language();
  EXPECT_EQ(play.str, kCreated);
  EXPECT_EQ(store.str, kCreated);
  EXPECT_EQ(store.str2, kCreated);
  EXPECT_EQ(music.pts, " ");
  EXPECT_EQ(caller.scr, kCreated);
}

// ---- captions follow their state within a frame --------------------------------------

// Changes a toggle's frame and the chosen skin in its step, as the real
// widgets and the store do.
class Changer : public Object<Kind::points> {
 public:
  std::function<void()> change;
  void on_step() override {
    if (change) change();
  }
};

TEST_F(LanguageTest, CaptionsFollowTheirStateInTheSameFrame) {
  s().language = 0;
  auto& music = toggle<Kind::button_music_small>(0);
  auto& store = widget<Kind::button_buy>();
  s().skin = 13;
  s().sbuy13 = 0;
  h.tick();
  EXPECT_EQ(music.pts, "Music OFF");
  EXPECT_EQ(store.str, "Locked");

  auto& changer = h.w().create<Changer>(0, 0, 0);
  changer.change = [&] {
    music.frame = 1;
    s().skin = 1;
  };
  h.tick();
  EXPECT_EQ(music.pts, "Music ON");
  EXPECT_EQ(store.str, "Selected");
}

TEST_F(LanguageTest, CaptionsFollowWhileTheMenuIsFrozen) {
  s().language = 0;
  h.run(31);  // the menu is built
  auto& music = toggle<Kind::button_music_small>(0);
  h.in().set_focus(false);
  h.run(2);
  ASSERT_EQ(s().pause, 1);
  ASSERT_TRUE(music.frozen());
  music.frame = 1;
  h.tick();
  EXPECT_EQ(music.pts, "Music ON");
}

}  // namespace
}  // namespace cl::test
