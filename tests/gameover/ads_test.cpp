// Advertising with the simulated provider: the cycle of game overs (nothing,
// the rewarded-video offer, an interstitial), the banner, the interstitial's
// Back key, and the rewarded video watched, closed early, unavailable or
// watched while it holds the focus.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gameover/ads.hpp"
#include "core/settings.hpp"
#include "gameover/tally.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "engine/real.hpp"
#include "support/harness.hpp"

namespace cl::test {
namespace {

constexpr double kLowX = 100, kLowY = 1200;  // lower half, clear of every control

// A game with the simulated provider, played to game over as often as asked.
struct AdGame {
  explicit AdGame(Platform p = Platform::android, SimulatedAds::Options o = {}, double ads_setting = 1)
      : ads(o), h(p, false, &ads) {
    if (ads_setting != 1) {
      h.storage.open(kSettingsFile);
      h.storage.write(kSettingsSection, "global.ads", ads_setting);
      h.storage.close();
    }
    h.g().start(false);
  }
  SimulatedAds ads;
  Harness h;
  bool offer_seen = false;  // reward button seen at the last game over

  GameState& s() { return h.s(); }
  bool exists(Kind k) { return h.w().exists(id(k)); }
  double stored_glintras() {
    h.storage.open(kSettingsFile);
    return h.storage.read(kSettingsSection, "global.glintras", -1);
  }
  // Runs until cond holds, failing the test after `limit` frames.
  void until(const std::function<bool()>& cond, const char* what, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (cond()) return;
      step();
    }
    ADD_FAILURE() << what << " within " << limit << " frames";
  }
  // One frame, noting the offer when it comes.
  void step() {
    h.tick();
    if (exists(Kind::button_reward_tween)) offer_seen = true;
  }
  void menu_ready() {
    until([&] { return req(s().play, 0) && exists(Kind::button_start) && !exists(Kind::count); }, "the menu");
  }
  // From the menu: plays a game and loses it (with further misses during the
  // fade when `misses` is above 1); returns once the tally shows its prompt,
  // or with `to_offer` once it shows the offer.
  void lose(int misses = 1, bool to_offer = false) {
    menu_ready();
    offer_seen = false;
    press_play(h.g());
    until([&] { return exists(Kind::spawner); }, "the spawner");
    h.w().destroy_all(id(Kind::enemy));
    s().lives = 0;
    for (int m = 0; m < misses; ++m) setgameover(h.g());
    step();
    if (to_offer) until([&] { return exists(Kind::button_reward_tween); }, "the offer");
    else until([&] { return tally() && tally()->can_change == 1; }, "the prompt");
  }
  Tally* tally() { return h.w().first<Tally>(); }
  // A release in the lower half: the tally's continue.
  void continue_from_tally() {
    h.in().press(0, kLowX, kLowY);
    step();
    h.in().release(0, kLowX, kLowY);
    step();
  }
  void release_over_offer() {
    auto* b = h.w().first<ButtonRewardTween>();
    ASSERT_NE(b, nullptr) << "no offer";
    h.in().press(0, b->x, b->y);
    step();
    h.in().release(0, b->x, b->y);
    step();
  }
  // Game overs in a row, each continued at once; returns what each brought:
  // 'o' the offer, 'i' an interstitial shown, '-' nothing.
  std::string cycle(int games) {
    std::string out;
    for (int n = 0; n < games; ++n) {
      const int shown = ads.interstitials_shown();
      lose();
      const bool offer = offer_seen;
      continue_from_tally();
      menu_ready();
      h.run(20);  // the interstitial's 15 frames
      out += offer ? 'o' : ads.interstitials_shown() > shown ? 'i' : '-';
      if (ads.shown() != SimulatedAds::Shown::nothing) {
        ads.close();
        step();
      }
    }
    return out;
  }
};

// The interstitial is ready a second after the start; let it load.
SimulatedAds::Options quick() {
  SimulatedAds::Options o;
  o.load_frames = 30;
  return o;
}

TEST(AdCycle, AndroidWithANetworkOffersAtTheSecondAndShowsAnInterstitialAtTheThird) {
  AdGame a(Platform::android, quick());
  EXPECT_EQ(a.cycle(6), "-oi-oi");
  EXPECT_EQ(a.ads.videos_shown(), 0) << "an offer left alone shows nothing";
}

TEST(AdCycle, TakingTheOfferStartsTheCycleAgain) {
  AdGame a(Platform::android, quick());
  EXPECT_EQ(a.cycle(1), "-");
  a.lose();
  a.release_over_offer();
  EXPECT_EQ(a.s().adcount, 0);
  EXPECT_EQ(a.s().reward_ad, 1);
  ASSERT_EQ(a.ads.shown(), SimulatedAds::Shown::video);
  a.ads.close();  // unwatched
  a.step();
  a.continue_from_tally();
  // Three more game overs to the next interstitial: the offer at the second.
  EXPECT_EQ(a.cycle(3), "-oi");
}

struct NoOfferCase {
  Platform platform;
  bool network;
};

class AdCycleWithoutOffer : public ::testing::TestWithParam<NoOfferCase> {};

TEST_P(AdCycleWithoutOffer, AnInterstitialAfterEveryThirdGameOver) {
  AdGame a(GetParam().platform, quick());
  a.h.system.network = GetParam().network;
  EXPECT_EQ(a.cycle(6), "--i--i");
}

INSTANTIATE_TEST_SUITE_P(Cases, AdCycleWithoutOffer,
                         ::testing::Values(NoOfferCase{Platform::desktop, true},
                                           NoOfferCase{Platform::android, false}));

TEST(AdCycle, AdsOffMakesNoneOfTheFiveObjects) {
  AdGame a(Platform::android, quick(), 0);
  const Kind kinds[] = {Kind::ads_init, Kind::ads_banner, Kind::ads_interst, Kind::button_reward_tween,
                        Kind::videoad};
  bool any = false;
  for (int n = 0; n < 3; ++n) {
    a.lose();
    for (Kind k : kinds) any |= a.exists(k);
    a.continue_from_tally();
    for (int f = 0; f < 120; ++f) {
      a.step();
      for (Kind k : kinds) any |= a.exists(k);
    }
  }
  EXPECT_FALSE(any);
  EXPECT_EQ(a.ads.interstitials_shown(), 0);
  EXPECT_FALSE(a.ads.banner_visible());
}

TEST(AdCycle, AFurtherMissDuringTheFadeStepsOverTheOfferOrTheInterstitial) {
  AdGame a(Platform::android, quick());
  // From 1 to 3: the offer of this cycle is missed, the interstitial comes.
  EXPECT_EQ(a.cycle(1), "-");
  a.lose(2);
  EXPECT_EQ(a.s().adcount, 3);
  EXPECT_FALSE(a.offer_seen);
  a.continue_from_tally();
  a.menu_ready();
  a.h.run(20);
  EXPECT_EQ(a.ads.interstitials_shown(), 1);
  a.ads.close();
  // From 2 to 4: no interstitial, and neither comes again in this run.
  EXPECT_EQ(a.cycle(2), "-o");
  a.lose(2);
  EXPECT_EQ(a.s().adcount, 4);
  EXPECT_FALSE(a.offer_seen);
  a.continue_from_tally();
  EXPECT_EQ(a.s().ad, 0);
  EXPECT_EQ(a.cycle(4), "----");
  EXPECT_EQ(a.ads.interstitials_shown(), 1);
}

TEST(Interstitial, ShowsFifteenFramesAfterItIsCalledForAndTheBackKeyCancelsIt) {
  for (bool back : {false, true}) {
    AdGame a(Platform::android, quick());
    a.menu_ready();
    a.h.run(60);  // loaded
    ASSERT_EQ(a.ads.interstitial_status(), "Ready");
    a.s().ad = 1;
    a.step();
    ASSERT_TRUE(a.exists(Kind::ads_interst));
    if (back) {
      a.h.in().key_down(key::back);
      a.step();
      a.h.in().key_up(key::back);
      a.step();
      EXPECT_FALSE(a.exists(Kind::ads_interst));
      EXPECT_EQ(a.s().ad, 0);
    }
    a.h.run(13);
    EXPECT_EQ(a.ads.shown(), SimulatedAds::Shown::nothing) << "not before its 15 frames";
    a.h.run(2);
    EXPECT_EQ(a.ads.shown(), back ? SimulatedAds::Shown::nothing : SimulatedAds::Shown::interstitial) << back;
    EXPECT_EQ(a.s().ad, 0);
    EXPECT_FALSE(a.exists(Kind::ads_interst));
  }
}

TEST(Interstitial, NotReadyIsSkippedNotRetried) {
  SimulatedAds::Options o = quick();
  o.interstitial_available = false;
  AdGame a(Platform::desktop, o);
  EXPECT_EQ(a.cycle(3), "---");
  EXPECT_EQ(a.s().ad, 0);
  EXPECT_FALSE(a.exists(Kind::ads_interst));
}

TEST(Interstitial, TakesAllInputUntilItsCloseControlIsPressed) {
  AdGame a(Platform::desktop, quick());
  a.menu_ready();
  a.h.run(60);
  a.s().ad = 1;
  a.h.run(20);
  ASSERT_EQ(a.ads.shown(), SimulatedAds::Shown::interstitial);
  // The play button under the card does not take the tap.
  auto* start = a.h.w().first(id(Kind::button_start));
  ASSERT_NE(start, nullptr);
  a.h.tap(start->x, start->y);
  EXPECT_EQ(a.s().play, 0);
  double cx, cy, cr;
  EXPECT_FALSE(a.ads.close_control(cx, cy, cr)) << "the close control waits two seconds";
  a.h.run(120);
  ASSERT_TRUE(a.ads.close_control(cx, cy, cr));
  a.h.tap(cx, cy);
  EXPECT_EQ(a.ads.shown(), SimulatedAds::Shown::nothing);
  EXPECT_EQ(a.s().play, 0) << "the close control's tap is the advert's";
  EXPECT_TRUE(a.h.in().focus()) << "the focus comes back";
}

TEST(Banner, ShowsInTheMenuAtTheBottomAndHidesDuringPlay) {
  AdGame a(Platform::desktop, quick());
  a.menu_ready();
  a.h.run(60);
  ASSERT_TRUE(a.exists(Kind::ads_banner));
  EXPECT_TRUE(a.ads.banner_visible());
  EXPECT_EQ(a.ads.banner_x(), (a.ads.screen_width() - a.ads.banner_width()) / 2);
  EXPECT_EQ(a.ads.banner_y(), a.ads.screen_height() - a.ads.banner_height());
  press_play(a.h.g());
  a.step();
  EXPECT_FALSE(a.ads.banner_visible());
  // Paused in play it stays hidden; back in the menu it shows again.
  a.until([&] { return a.exists(Kind::spawner); }, "the spawner");
  a.h.run(100);  // a paused game may be left from now on
  a.h.key(key::escape);
  EXPECT_EQ(a.s().pause, 1);
  a.h.run(70);
  EXPECT_FALSE(a.ads.banner_visible());
  a.h.key(key::escape);  // leaves the paused game
  a.menu_ready();
  a.h.run(70);
  EXPECT_TRUE(a.ads.banner_visible());
}

// ---- the rewarded video --------------------------------------------------------------

// Up to the second game over's offer, taken as soon as it shows.
void take_offer(AdGame& a) {
  a.cycle(1);
  a.lose(1, true);
  ASSERT_TRUE(a.offer_seen);
  a.release_over_offer();
}

TEST(RewardedVideo, TheOfferSaysWhatItPays) {
  AdGame a(Platform::android, quick());
  a.cycle(1);
  a.lose(1, true);
  a.h.run(120);  // popped in and settled
  auto* b = a.h.w().first<ButtonRewardTween>();
  ASSERT_NE(b, nullptr);
  const DrawCommand* pay = nullptr;
  const DrawCommand* gem = nullptr;
  const DrawCommand* icon = nullptr;
  for (const DrawCommand& c : a.h.g().draw.commands()) {
    if (c.kind == DrawKind::text && c.text == "+5" && !(c.outline > 0)) pay = &c;
    if (c.kind == DrawKind::sprite && c.sprite == spr_currency) gem = &c;
    if (c.kind == DrawKind::sprite && c.sprite == spr_video) icon = &c;
  }
  ASSERT_NE(pay, nullptr) << "no +5 beside the offer";
  ASSERT_NE(gem, nullptr) << "no gem beside the offer";
  ASSERT_NE(icon, nullptr);
  // Right of the icon's edge, on its line, the gem right of the figure; all
  // within the room and in the offer's colour.
  const double icon_right = b->x + sprite_info(spr_video).width * b->xscale / 2;
  EXPECT_GT(pay->x, icon_right);
  EXPECT_EQ(pay->halign, HAlign::left);
  EXPECT_NEAR(pay->y, b->y, 1e-6);
  EXPECT_GT(gem->x, pay->x + 40);
  EXPECT_NEAR(gem->y, b->y, 1e-6);
  EXPECT_LT(gem->x + sprite_info(spr_currency).width * gem->xscale / 2, W);
  EXPECT_EQ(pay->colour, icon->colour);
  EXPECT_EQ(gem->colour, icon->colour);
}

TEST(RewardedVideo, WatchedPaysFiveOneFrameLaterWritesThemAndRebuildsTheMenu) {
  AdGame a(Platform::android, quick());
  take_offer(a);
  ASSERT_NE(a.tally(), nullptr);
  ASSERT_EQ(a.tally()->can_change, 0) << "taken before the prompt";
  ASSERT_EQ(a.ads.shown(), SimulatedAds::Shown::video);
  EXPECT_EQ(a.s().gameover, 0);
  EXPECT_EQ(a.s().play, 1);
  const double before = a.s().glintras;
  a.ads.watch();
  const std::size_t calls = a.h.audio.calls.size();
  a.step();  // the watched result, after this frame
  EXPECT_EQ(a.s().play, 0);
  EXPECT_EQ(a.s().reward_ad, 0);
  EXPECT_TRUE(a.exists(Kind::button_start)) << "the menu is rebuilt at once";
  EXPECT_EQ(a.h.menu_track_restores(calls), 1) << "back to the menu music, though the prompt never showed";
  EXPECT_EQ(a.s().glintras, before) << "paid one frame later";
  ::testing::internal::CaptureStderr();
  a.step();
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.s().glintras, before + 5);
  EXPECT_EQ(a.stored_glintras(), before + 5) << "written in that frame";
  EXPECT_NE(log.find("Reward has been reset"), std::string::npos);
  EXPECT_EQ(a.s().bckspc_allow, 1);
  EXPECT_FALSE(a.exists(Kind::videoad));
  bool reward_sound = false;
  for (std::size_t i = calls; i < a.h.audio.calls.size(); ++i)
    reward_sound |= a.h.audio.calls[i].what == "play" && a.h.audio.calls[i].sound == snd_reward;
  EXPECT_TRUE(reward_sound);
  // Closing the finished video pays nothing more; the game is in the menu.
  a.ads.close();
  a.h.run(120);
  EXPECT_EQ(a.s().glintras, before + 5);
  EXPECT_FALSE(a.exists(Kind::count));
  EXPECT_EQ(a.s().gameover, 0);
  EXPECT_EQ(a.s().pause, 0);
}

TEST(RewardedVideo, ClosedEarlyPaysNothingAndTheTallyIsLeftAsUsual) {
  AdGame a(Platform::android, quick());
  take_offer(a);
  const double before = a.s().glintras;
  a.h.run(100);
  a.ads.close();
  a.h.run(30);
  EXPECT_EQ(a.s().glintras, before);
  EXPECT_EQ(a.s().pause, 0) << "the video held the focus; the tally must not freeze";
  ASSERT_NE(a.tally(), nullptr);
  a.continue_from_tally();
  a.menu_ready();
  EXPECT_EQ(a.s().reward_ad, 0);
  EXPECT_EQ(a.s().glintras, before);
}

// The offer taken and nothing paid (the video closed early, or none to show):
// the tally stays to be continued from, and Esc and Back pause nothing there,
// as the loss of focus does not. A pause would freeze the tally, and the
// screen would show only the background.
struct UnpaidCase {
  const char* label;
  bool video_available;
  int key;
};

class UnpaidOffer : public ::testing::TestWithParam<UnpaidCase> {};

bool tally_drawn(AdGame& a) {
  for (const DrawCommand& c : a.h.g().draw.commands())
    if (c.kind == DrawKind::text && c.text == "GAME SCORE") return true;
  return false;
}

TEST_P(UnpaidOffer, TheKeysLeaveTheTallyRunningAndDrawn) {
  const UnpaidCase& c = GetParam();
  SimulatedAds::Options o = quick();
  o.video_available = c.video_available;
  AdGame a(Platform::android, o);
  take_offer(a);
  if (c.video_available) {
    ASSERT_EQ(a.ads.shown(), SimulatedAds::Shown::video);
    a.h.run(100);
    a.ads.close();
  }
  a.h.run(30);
  ASSERT_NE(a.tally(), nullptr);
  ASSERT_EQ(a.s().play, 1);
  ASSERT_EQ(a.s().gameover, 0);
  ASSERT_EQ(a.s().reward_ad, 1);
  ASSERT_TRUE(tally_drawn(a));
  const double before = a.s().glintras;
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    a.h.key(c.key);
    for (int f = 0; f < 10; ++f) {
      EXPECT_EQ(a.s().pause, 0) << "frame " << f;
      ASSERT_NE(a.tally(), nullptr) << "frame " << f;
      EXPECT_FALSE(a.tally()->frozen()) << "frame " << f;
      EXPECT_TRUE(tally_drawn(a)) << "frame " << f;
      a.step();
    }
  }
  EXPECT_EQ(a.s().play, 1) << "the keys do not leave the tally either";
  a.continue_from_tally();
  a.menu_ready();
  EXPECT_EQ(a.s().reward_ad, 0);
  EXPECT_EQ(a.s().glintras, before);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnpaidOffer,
                         ::testing::Values(UnpaidCase{"ClosedEarlyEsc", true, key::escape},
                                           UnpaidCase{"ClosedEarlyBack", true, key::back},
                                           UnpaidCase{"NoneReadyEsc", false, key::escape},
                                           UnpaidCase{"NoneReadyBack", false, key::back}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(RewardedVideo, APadsBClosesItLikeTheCloseControl) {
  AdGame a(Platform::android, quick());
  take_offer(a);
  ASSERT_EQ(a.ads.shown(), SimulatedAds::Shown::video);
  a.h.in().pad_down(pad::b);
  a.step();
  a.h.in().pad_up(pad::b);
  a.step();
  EXPECT_EQ(a.ads.shown(), SimulatedAds::Shown::nothing);
  EXPECT_EQ(a.s().pause, 0) << "the pad's press was the advert's, not the game's Back";
}

TEST(RewardedVideo, NoneReadyShowsNothingPaysNothingAndUsesUpTheOffer) {
  SimulatedAds::Options o = quick();
  o.video_available = false;
  AdGame a(Platform::android, o);
  take_offer(a);
  EXPECT_EQ(a.ads.shown(), SimulatedAds::Shown::nothing);
  EXPECT_EQ(a.s().adcount, 0);
  EXPECT_EQ(a.s().reward_ad, 1);
  const double before = a.s().glintras;
  a.h.run(200);
  EXPECT_FALSE(a.exists(Kind::button_reward_tween)) << "one offer per game over";
  a.continue_from_tally();
  a.menu_ready();
  EXPECT_EQ(a.s().glintras, before);
  EXPECT_FALSE(a.exists(Kind::videoad)) << "the menu's rebuild removes it";
}

TEST(RewardedVideo, WatchedWhileThePlayerAlsoLeftTheWindowIsPaidOnce) {
  AdGame a(Platform::android, quick());
  take_offer(a);
  const double before = a.s().glintras;
  // The player switches away during the video and comes back after its end.
  a.h.in().lose_focus();
  a.h.run(60);
  a.ads.watch();
  a.h.run(30);
  a.h.in().set_focus(true);
  a.ads.close();
  a.h.run(120);
  EXPECT_EQ(a.s().glintras, before + 5);
  EXPECT_EQ(a.stored_glintras(), before + 5);
  EXPECT_EQ(a.s().play, 0);
  EXPECT_EQ(a.s().pause, 0);
  EXPECT_FALSE(a.exists(Kind::count));
}

TEST(RewardedVideo, APauseDuringTheVideoDoesNotStopThePayment) {
  AdGame a(Platform::android, quick());
  take_offer(a);
  const double before = a.s().glintras;
  a.s().pause = 1;  // as the pause key would
  a.step();
  a.ads.watch();
  a.h.run(3);
  EXPECT_EQ(a.s().glintras, before + 5);
}

// ---- results ----------------------------------------------------------------------------

// A provider that hands over the results a test queues.
class QueuedAds : public NoAds {
 public:
  std::deque<AdEvent> queue;
  void between_frames(Input&, std::vector<AdEvent>& out) override {
    while (!queue.empty()) {
      out.push_back(queue.front());
      queue.pop_front();
    }
  }
};

TEST(AdResults, OnlyTheServicesIdAndKnownTypesAreTaken) {
  QueuedAds ads;
  Harness h(Platform::android, true, &ads);
  h.run(40);
  auto* init = h.w().first<AdsInit>();
  ASSERT_NE(init, nullptr);
  h.s().play = 1;
  AdEvent foreign;
  foreign.set("id", 1).set("type", "rewardedvideo_watched");
  AdEvent unknown;
  unknown.set("id", kAdResultId).set("type", "rewardedvideo_watched_twice");
  ads.queue = {foreign, unknown};
  h.tick();
  EXPECT_EQ(init->rewarded_viewed, 0);
  EXPECT_EQ(h.s().play, 1);
  AdEvent loaded;
  loaded.set("id", kAdResultId).set("type", "rewardedvideo_adloaded");
  ads.queue = {loaded};
  h.tick();
  EXPECT_EQ(init->rewarded_loaded, 1);
}

}  // namespace
}  // namespace cl::test
