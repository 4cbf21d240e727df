// The skin store: the counter that opens it, the carousel and its captions,
// buying, the random mode's unlock, the celebration and the error sound's
// hold, saving, and the carousel's fresh start after a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "effects/shake.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"
#include "screens/menu_game.hpp"
#include "screens/store.hpp"
#include "support/run_sim.hpp"

namespace cl::test {
namespace {

struct StoreGame : MenuGame {
  ButtonBuy* buy() { return get<ButtonBuy>(); }
  // Opens the store from the counter and lets the page slide in.
  void open_store() {
    tap_on(*w().first(id(Kind::button_currency)));
    run(120);
  }
  void turn(Kind arrow, int times = 1) {
    for (int i = 0; i < times; ++i) tap_on(*w().first(id(arrow)));
  }
  void press_buy() { tap_on(*buy()); }
  std::vector<double> carousel() { return {buy()->spr_1, buy()->spr_2, buy()->spr_3}; }
  int plays(SoundId snd, std::size_t from = 0) {
    int n = 0;
    for (std::size_t i = from; i < audio.calls.size(); ++i)
      n += audio.calls[i].what == "play" && audio.calls[i].sound == snd;
    return n;
  }
  // Texts of the last frame in the menu font.
  std::vector<std::string> captions() {
    std::vector<std::string> out;
    for (const DrawCommand& c : texts(g(), fnt_menu)) out.push_back(c.text);
    return out;
  }
  bool shows(const std::string& text) {
    for (const std::string& c : captions())
      if (c == text) return true;
    return false;
  }
  bool price_shown() { return !sprites(g(), spr_currency).empty(); }
  // The image a block would take with the current skin.
  SpriteId block_image() {
    Instance* probe = w().create_kind(id(Kind::debris), 0, 0, 0);
    skin(*probe);
    const SpriteId image = probe->sprite;
    probe->destroy();
    return image;
  }
};

TEST(Store, FirstOpeningShowsSkinOneSelectedOnTheStorePage) {
  StoreGame h;
  h.to_menu();
  EXPECT_FALSE(h.w().exists(id(Kind::button_buy)));
  const int stores = h.storage.stores;
  h.open_store();
  ASSERT_NE(h.buy(), nullptr);
  EXPECT_EQ(h.carousel(), (std::vector<double>{13, 1, 2}));
  EXPECT_EQ(h.s().skin, 1);
  EXPECT_TRUE(h.shows("Selected"));
  EXPECT_FALSE(h.price_shown());
  EXPECT_GT(h.storage.stores, stores);  // the press saved the settings
  // The title page has slid out to the left and the store page in.
  const Instance* title = h.w().first(id(Kind::title));
  EXPECT_NEAR(title->x, -W / 2, 1);
  EXPECT_NEAR(h.buy()->x, W / 2, 1);
  EXPECT_NEAR(h.buy()->y, H / 2 + W / 2, 1e-9);
  EXPECT_NEAR(h.w().first(id(Kind::button_arrow_left))->x, W / 2 - 400, 1);
  EXPECT_NEAR(h.w().first(id(Kind::button_arrow_right))->x, W / 2 + 400, 1);
  EXPECT_NEAR(h.w().first(id(Kind::button_close))->y, H / 2 + W / 2 + 250, 1e-9);
  // The three skins stand 384 apart, 384 above the button.
  const auto slots = [&] {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : h.g().draw.commands())
      if (c.kind == DrawKind::sprite && (c.sprite == spr_skin13 || c.sprite == spr_enemy1 || c.sprite == spr_enemy2))
        out.push_back(c);
    return out;
  }();
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0].sprite, spr_skin13);
  EXPECT_NEAR(slots[0].x, W / 2 - 384, 1);
  EXPECT_EQ(slots[1].sprite, spr_enemy1);
  EXPECT_EQ(slots[2].sprite, spr_enemy2);
  EXPECT_NEAR(slots[1].y, H / 2 + W / 2 - 384, 1e-9);

  // The close button slides the title page back; the store stays built.
  h.tap_on(*h.w().first(id(Kind::button_close)));
  h.run(120);
  EXPECT_NEAR(title->x, W / 2, 1);
  EXPECT_NEAR(h.buy()->x, 1.5 * W, 1);
  // And the counter opens it again, with the carousel where it was.
  h.turn(Kind::button_arrow_right);  // off-screen, still turns
  h.open_store();
  EXPECT_EQ(h.carousel(), (std::vector<double>{1, 2, 3}));
}

// The buy button's caption in every language the file may name, one outside
// the table too: there the play button keeps "P L A Y" and the buy button
// takes the English words.
TEST(Store, TheBuyButtonHasItsCaptionWhateverTheLanguage) {
  struct Case {
    const char* language;
    const char* play;
  };
  for (const Case& c : {Case{"0", "P L A Y"}, Case{"2", "Start"}, Case{"5", "Inizio"}, Case{"6", "P L A Y"},
                        Case{"-1", "P L A Y"}, Case{"2.5", "P L A Y"}}) {
    SCOPED_TRACE(std::string("language ") + c.language);
    StoreGame h;
    h.set_file("language", c.language);
    h.to_menu();
    h.run(60);
    EXPECT_TRUE(h.shows(c.play));
    h.open_store();
    ASSERT_NE(h.buy(), nullptr);
    EXPECT_TRUE(h.shows("Selected"));
    h.turn(Kind::button_arrow_right);
    h.tick();
    EXPECT_TRUE(h.shows("Buy"));
  }
}

TEST(Store, OneTurnEachWay) {
  {
    StoreGame h;
    h.to_menu();
    h.open_store();
    h.turn(Kind::button_arrow_right);
    // Already on the frame of the turn, the caption and price name skin 2.
    EXPECT_EQ(h.carousel(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(h.s().skin, 2);
    EXPECT_TRUE(h.shows("Buy"));
    EXPECT_TRUE(h.shows("3"));
    EXPECT_TRUE(h.price_shown());
    EXPECT_EQ(h.block_image(), spr_enemy1);  // not bought yet
  }
  {
    StoreGame h;
    h.to_menu();
    h.open_store();
    h.turn(Kind::button_arrow_left);
    h.tick();
    EXPECT_EQ(h.carousel(), (std::vector<double>{12, 13, 1}));
    EXPECT_EQ(h.s().skin, 13);
    EXPECT_TRUE(h.shows("Locked"));
    EXPECT_FALSE(h.price_shown());
    // The header stands 750 above the button.
    bool header = false;
    for (const DrawCommand& c : texts(h.g(), fnt_menu))
      header = header || (c.text == "Hardcore Mode" && std::abs(c.y - (h.buy()->y - 750 + 1)) < 1e-6);
    EXPECT_TRUE(header);
    // The left arrow is the right one mirrored.
    const auto arrows = sprites(h.g(), spr_button_arrow);
    ASSERT_EQ(arrows.size(), 2u);
    EXPECT_LT(arrows[0].xscale * arrows[1].xscale, 0);
    // The locked mode celebrates a press and buys nothing.
    const std::size_t from = h.audio.calls.size();
    h.press_buy();
    EXPECT_EQ(h.s().sbuy13, 0);
    EXPECT_EQ(h.s().glintras, 0);
    EXPECT_EQ(h.plays(snd_explosion, from), 3);
    EXPECT_EQ(h.plays(snd_error, from), 0);
    EXPECT_EQ(h.count(Kind::debris), 30);
    EXPECT_TRUE(h.w().exists(id(Kind::shake)));
    EXPECT_EQ(h.w().first<Shake>()->shake_power, 7);
  }
}

TEST(Store, ThirteenTurnsComeBackToTheStart) {
  for (Kind arrow : {Kind::button_arrow_right, Kind::button_arrow_left}) {
    StoreGame h;
    h.to_menu();
    h.open_store();
    h.turn(arrow, 13);
    EXPECT_EQ(h.carousel(), (std::vector<double>{13, 1, 2})) << kind_name(id(arrow));
  }
}

TEST(Store, BuyingEverySkinCostsSixtyTwoAndUnlocksTheRandomMode) {
  StoreGame h;
  h.set_file("glintras", "62");
  h.to_menu();
  h.open_store();
  const double prices[] = {3, 3, 3, 3, 5, 5, 5, 5, 10, 10, 10};
  for (int n = 2; n <= 12; ++n) {
    SCOPED_TRACE(n);
    h.turn(Kind::button_arrow_right);
    h.tick();
    EXPECT_EQ(h.buy()->price, prices[n - 2]);
    const double before = h.s().glintras;
    const std::size_t from = h.audio.calls.size();
    h.press_buy();
    EXPECT_EQ(h.s().sbuy(n), 1);
    EXPECT_EQ(before - h.s().glintras, prices[n - 2]);
    EXPECT_EQ(h.plays(snd_buy, from), 1);
    EXPECT_EQ(h.block_image(), skin_image(n));
    EXPECT_TRUE(h.shows("Selected"));
    if (n < 12) {
      EXPECT_EQ(h.s().sbuy13, 0);
    } else {
      // The last skin: the buy sound, then the unlock.
      EXPECT_EQ(h.s().sbuy13, 1);
      std::vector<SoundId> order;
      for (std::size_t i = from; i < h.audio.calls.size(); ++i)
        if (h.audio.calls[i].what == "play" && (h.audio.calls[i].sound == snd_buy ||
                                                h.audio.calls[i].sound == snd_unlockall))
          order.push_back(h.audio.calls[i].sound);
      EXPECT_EQ(order, (std::vector<SoundId>{snd_buy, snd_unlockall}));
    }
  }
  EXPECT_EQ(h.s().glintras, 0);
  EXPECT_EQ(h.storage.files["settings.ini"]["mydata"]["global.sbuy13"], "1");
  EXPECT_EQ(h.storage.files["settings.ini"]["mydata"]["global.glintras"], "0");
  h.turn(Kind::button_arrow_right);
  h.tick();
  EXPECT_EQ(h.s().skin, 13);
  EXPECT_TRUE(h.shows("Random"));
}

TEST(Store, TwelveOwnedFromTheFileUnlockOnTheNextPressOnAnySlot) {
  for (int turns : {0, 4, 12}) {  // on skin 1, skin 5 and the mode itself
    SCOPED_TRACE(turns);
    StoreGame h;
    for (int k = 2; k <= 12; ++k) h.set_file("sbuy" + std::to_string(k), "1");
    h.to_menu();
    h.open_store();
    h.turn(Kind::button_arrow_right, turns);
    EXPECT_EQ(h.s().sbuy13, 0);
    const std::size_t from = h.audio.calls.size();
    h.press_buy();
    EXPECT_EQ(h.s().sbuy13, 1);
    EXPECT_EQ(h.plays(snd_unlockall, from), 1);
    EXPECT_EQ(h.plays(snd_buy, from), 0);
    h.press_buy();  // once only
    EXPECT_EQ(h.plays(snd_unlockall, from), 1);
  }
}

TEST(Store, TheCounterShowsAtMost999) {
  const struct {
    const char* glintras;
    const char* shown;
  } cases[] = {{"0", "x 0"}, {"998", "x 998"}, {"999", "x 999"}, {"1500", "x 999"}};
  for (const auto& c : cases) {
    StoreGame h;
    h.set_file("glintras", c.glintras);
    h.to_menu();
    h.tick();
    const auto t = texts(h.g(), fnt_score_menu);
    const Instance* counter = h.w().first(id(Kind::button_currency));
    bool found = false;
    for (const DrawCommand& d : t)
      found = found || (d.text == c.shown && std::abs(d.x - (counter->x + 24)) < 1e-9 &&
                        std::abs(d.y - (counter->y + 24)) < 1e-9);
    EXPECT_TRUE(found) << c.glintras;
  }
}

TEST(Store, TooFewGlintrasSoundTheErrorAtMostOnceInSixtyFrames) {
  StoreGame h;
  h.set_file("glintras", "2");
  h.to_menu();
  h.open_store();
  h.turn(Kind::button_arrow_right);  // skin 2, price 3
  const std::size_t from = h.audio.calls.size();
  h.press_buy();  // 2 frames
  h.run(28);
  h.press_buy();  // within the hold
  EXPECT_EQ(h.plays(snd_error, from), 1);
  h.run(28);      // 60 frames after the first
  h.press_buy();
  EXPECT_EQ(h.plays(snd_error, from), 2);
  EXPECT_EQ(h.plays(snd_explosion, from), 0);
  EXPECT_EQ(h.s().glintras, 2);
  EXPECT_EQ(h.s().sbuy2, 0);
}

// The refused purchase shows itself on the price and its gem, over the
// frames after the press: how many of them draw the gem red, how far it
// strays from its place at most, and whether it is home again at the end.
struct Refusal {
  int red = 0, frames = 0;
  double widest = 0;
  bool home_at_end = false;
};

Refusal watch_refusal(StoreGame& h, int frames) {
  Refusal r;
  for (int f = 0; f < frames; ++f) {
    h.run(1);
    const std::vector<DrawCommand> gems = sprites(h.g(), spr_currency);
    const DrawCommand* gem = nullptr;
    for (const DrawCommand& d : gems)
      if (std::abs(d.y - (h.buy()->y - 149)) < 1e-6) gem = &d;
    if (!gem) continue;
    ++r.frames;
    r.red += gem->colour == c_red && h.s().colour != c_red;
    const double off = std::abs(gem->x - (h.buy()->x + 55));
    r.widest = std::max(r.widest, off);
    r.home_at_end = off < 1e-9 && gem->colour == h.s().colour;
  }
  return r;
}

TEST(Store, ARefusedPurchaseFlashesThePriceRedAndShakesItWithTheErrorSound) {
  const struct {
    const char* flash;
    const char* shake;
    int min_red, max_red;  // of the 36 frames of the refusal
    double min_reach, max_reach;
  } cases[] = {
      {"0", "0", 16, 30, 6, 14},   // flashing, the full shake
      {"1", "0", 34, 36, 6, 14},   // steady red
      {"0", "1", 16, 30, 1, 3.5},  // a quarter of the shake
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("reduce_flash=") + c.flash + " reduce_shake=" + c.shake);
    StoreGame h;
    h.set_file("glintras", "2");
    h.set_file("reduce_flash", c.flash);
    h.set_file("reduce_shake", c.shake);
    h.to_menu();
    h.open_store();
    h.turn(Kind::button_arrow_right);  // skin 2, price 3
    Refusal calm = watch_refusal(h, 10);
    EXPECT_EQ(calm.red, 0);
    EXPECT_EQ(calm.widest, 0);
    h.press_buy();
    const Refusal r = watch_refusal(h, 40);
    EXPECT_GE(r.red, c.min_red);
    EXPECT_LE(r.red, c.max_red);
    EXPECT_GE(r.widest, c.min_reach);
    EXPECT_LE(r.widest, c.max_reach);
    EXPECT_TRUE(r.home_at_end);
    // Within the error sound's hold a press shows nothing again; after it, it does.
    h.press_buy();
    EXPECT_EQ(watch_refusal(h, 10).red, 0);
    h.run(10);
    h.press_buy();
    EXPECT_GE(watch_refusal(h, 36).red, c.min_red / 2);
  }
}

TEST(Store, AnAffordableOrOwnedSkinNeverShowsTheRefusal) {
  StoreGame h;
  h.set_file("glintras", "5");
  h.to_menu();
  h.open_store();
  h.turn(Kind::button_arrow_right);  // skin 2, price 3: bought
  h.press_buy();
  EXPECT_EQ(h.s().sbuy2, 1);
  h.turn(Kind::button_arrow_right);  // skin 3, price 3, 2 left: refused
  h.press_buy();
  h.turn(Kind::button_arrow_right);  // turning away ends the refusal
  EXPECT_EQ(watch_refusal(h, 36).red, 0);
}

TEST(Store, EveryPressSavesAndBuzzes) {
  const struct {
    const char* what;
    Kind kind;
    std::vector<int> buzz;  // ms
  } presses[] = {
      {"right arrow", Kind::button_arrow_right, {250}},
      {"left arrow", Kind::button_arrow_left, {250}},
      {"buy, on an owned skin", Kind::button_buy, {150}},
      {"close", Kind::button_close, {250}},
      {"counter", Kind::button_currency, {250}},
  };
  for (bool vibrate : {true, false}) {
    StoreGame h;
    if (!vibrate) h.set_file("vibrate", "0");
    h.to_menu();
    h.open_store();
    for (const auto& p : presses) {
      SCOPED_TRACE(std::string(p.what) + (vibrate ? "" : ", vibration off"));
      const int stores = h.storage.stores;
      h.system.vibrations.clear();
      h.tap_on(*h.w().first(id(p.kind)));
      EXPECT_EQ(h.storage.stores, stores + 1);
      EXPECT_EQ(h.system.vibrations, vibrate ? p.buzz : std::vector<int>{});
    }
  }
}

TEST(Store, TheCelebrationDebrisWearsTheChosenSkin) {
  StoreGame h;
  for (int k = 2; k <= 13; ++k) h.set_file("sbuy" + std::to_string(k), "1");
  h.to_menu();
  h.open_store();
  h.turn(Kind::button_arrow_right, 4);  // skin 5, owned
  h.press_buy();
  int pieces = 0;
  h.w().each(id(Kind::debris), [&](Instance& d) {
    ++pieces;
    EXPECT_EQ(d.sprite, spr_enemy5);
    EXPECT_EQ(d.xscale, 0.3);
    EXPECT_EQ(d.depth, h.buy()->depth);
  });
  EXPECT_EQ(pieces, 30);
  h.run(60);  // the debris is gone
  h.turn(Kind::button_arrow_left, 5);  // the random mode, unlocked
  h.press_buy();
  std::set<SpriteId> images;
  h.w().each(id(Kind::debris), [&](Instance& d) { images.insert(d.sprite); });
  EXPECT_GT(images.size(), 3u);  // each piece its own random skin
}

// The counter opens nothing once PLAY was pressed: a store opened then would
// slide the title away for the whole game.
TEST(Store, TheCounterOpensNothingOncePlayIsPressed) {
  for (int wait : {5, 60}) {  // the play button fading out; gone
    SCOPED_TRACE(wait);
    StoreGame h;
    h.to_menu();
    h.run(30);
    h.tap_on(*h.w().first(id(Kind::button_start)));
    h.run(wait);
    h.tap(684, 72);
    h.run(5);
    EXPECT_FALSE(h.w().exists(id(Kind::button_buy)));
    EXPECT_FALSE(h.w().exists(id(Kind::button_close)));
    EXPECT_EQ(h.control(Kind::title)->move, 0);
  }
}

TEST(Store, HoverBumpsTheBuyButton) {
  StoreGame h;
  h.to_menu();
  h.open_store();
  h.run(300);  // settled
  ASSERT_NEAR(h.buy()->xscale, 1, 1e-3);
  const Box b = h.w().bounding_box(*h.buy());
  h.in().move(0, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  h.tick();
  EXPECT_GT(h.buy()->xscale, 1.09);
}

TEST(Store, AGameTearsTheStoreDownAndTheCarouselStartsAfreshAfterIt) {
  StoreGame h;
  h.to_menu();
  h.open_store();
  h.turn(Kind::button_arrow_right, 3);
  h.tap_on(*h.w().first(id(Kind::button_close)));
  h.run(120);
  h.tap_on(*h.w().first(id(Kind::button_start)));
  h.run(89);
  // The buy button fades out by itself (0.03 a frame); the others fade
  // slower and go with the controller's timer 4.
  EXPECT_FALSE(h.w().exists(id(Kind::button_buy)));
  EXPECT_TRUE(h.w().exists(id(Kind::button_close)));
  h.tick();
  for (Kind k : {Kind::button_buy, Kind::button_close, Kind::button_arrow_left, Kind::button_arrow_right})
    EXPECT_FALSE(h.w().exists(id(k))) << kind_name(id(k));
  EXPECT_EQ(h.s().skin, 4);  // the last centre slot stays for the game
  // Leave the game (pause, then leave) and wait for the menu.
  h.run(100);
  h.key(key::escape);
  h.key(key::escape);
  h.run(kMenuFrame + 30);
  ASSERT_TRUE(h.w().exists(id(Kind::button_currency)));
  h.open_store();
  EXPECT_EQ(h.carousel(), (std::vector<double>{13, 1, 2}));
  EXPECT_EQ(h.s().skin, 1);
}

}  // namespace
}  // namespace cl::test

namespace cl::test {
namespace {

// The runner with a tap script: the counter opens the store, the right arrow
// turns it to skin 2 and the buy button buys it, into the settings file.
TEST(StoreRunner, ATapScriptOpensTurnsAndBuys) {
  const std::string dir = testing::TempDir() + "store_runner";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/settings.ini") << "[mydata]\nglobal.glintras=5\n";
  const std::string script = dir + "/taps.txt";
  std::ofstream(script) << "60 tap 684 72\n200 tap 940 1500\n210 tap 540 1420\n";
  const SimRun run = sim({"--frames", "220", "--input", script, "--settings", dir, "--state", "199", "--state", "220"});
  ASSERT_EQ(run.status, 0) << run.out;
  auto before = state_at(run.out, "199");
  EXPECT_EQ(before["count.button_buy"], "1");
  EXPECT_EQ(before["skin"], "1");
  auto after = state_at(run.out, "220");
  EXPECT_EQ(after["skin"], "2");
  EXPECT_EQ(after["sbuy2"], "1");
  EXPECT_EQ(after["glintras"], "2");
  std::ifstream in(dir + "/settings.ini");
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find("global.sbuy2=1"), std::string::npos) << file;
  EXPECT_NE(file.find("global.glintras=2"), std::string::npos) << file;
}

}  // namespace
}  // namespace cl::test
