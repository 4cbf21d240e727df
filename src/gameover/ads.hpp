#pragma once
// Advertising: the start-up object that sets the service up and takes its
// results, the banner of the menu, the interstitial that a third game over
// calls for, the rewarded-video offer of the tally and the video that pays
// its reward.
#include "core/controls.hpp"
#include "core/game.hpp"

namespace cl {

inline constexpr double kRewardGlintras = 5;

// Created by the controller when the run starts, and again whenever it is
// missing while advertising is on.
class AdsInit : public Object<Kind::ads_init>, public AdListener {
 public:
  double rewarded_loaded = 0;  // 1 once a rewarded video is ready
  double rewarded_viewed = 0;  // 1 once the current video was watched to the end

  void on_create() override;
  void on_ad_result(const AdEvent& e) override;
  void on_draw(DrawList&) override {}
};

// The banner at the bottom of the menu, hidden during play.
class AdsBanner : public Object<Kind::ads_banner>, public AdListener {
 public:
  void on_create() override;
  void on_step() override;
  void on_ad_result(const AdEvent& e) override;
  void on_draw(DrawList&) override {}
};

// Shows an interstitial 15 frames after it is called for, if one is ready;
// the Back key in those frames cancels it.
class AdsInterst : public Object<Kind::ads_interst> {
 public:
  static constexpr int kShowTimer = 0;
  static constexpr double kDelay = 15;

  void on_create() override;
  void on_timer(int n) override;
  void on_key_release(int code) override;
  void on_draw(DrawList&) override {}
};

// The tally's offer: the video icon, popping in and kicking every 123 frames.
class ButtonRewardTween : public Control<Kind::button_reward_tween> {
 public:
  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// Shows the rewarded video (or asks for one when none is ready) and, one
// frame after the watched result, pays the reward.
class VideoAd : public Object<Kind::videoad> {
 public:
  static constexpr int kPayTimer = 1;

  void on_create() override;
  void on_timer(int n) override;
  void on_draw(DrawList&) override {}
};

}  // namespace cl
