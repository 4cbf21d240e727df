#include "gameover/ads.hpp"

#include <cstdio>

#include "audio/music.hpp"
#include "core/legible.hpp"
#include "core/routines.hpp"
#include "core/settings.hpp"
#include "engine/real.hpp"
#include "platform/storage.hpp"
#include "screens/widgets.hpp"

namespace cl {

namespace {

constexpr double kBannerRise = 225;       // the banner's first place above the bottom
constexpr double kStartupBannerDelay = 10;  // controller timer 5 after the start-up
constexpr int kStandardBanner = 1;

// A loaded banner goes to the middle of the screen's bottom edge.
void place_banner(Game& g, const AdEvent& e) {
  if (!req(e.number("loaded"), 1)) return;
  Ads& ads = g.ads;
  ads.move_banner((ads.screen_width() - ads.banner_width()) / 2, ads.screen_height() - ads.banner_height());
}

}  // namespace

// ---- start-up and results ---------------------------------------------------------

void AdsInit::on_create() {
  Game& g = game();
  GameState& s = st();
  s.appId = g.config.app_id;
  s.bannerId = g.config.banner_id;
  s.interstId = g.config.interstitial_id;
  s.rewardId = g.config.rewarded_id;
  g.ads.init(s.interstId, s.appId);
  g.ads.load_interstitial();
  g.ads.load_rewarded(s.rewardId);
  rewarded_loaded = 0;
  rewarded_viewed = 0;
  schedule(g, ControllerTimer::banner, kStartupBannerDelay);
}

void AdsInit::on_ad_result(const AdEvent& e) {
  Game& g = game();
  GameState& s = st();
  const std::string type = e.text("type");
  if (type == "banner_load") {
    place_banner(g, e);
  } else if (type == "rewardedvideo_adloaded") {
    rewarded_loaded = 1;
  } else if (type == "rewardedvideo_adopened") {
    rewarded_viewed = 0;
  } else if (type == "rewardedvideo_watched") {
    rewarded_viewed = 1;
    if (Instance* v = world().first(id(Kind::videoad))) v->set_timer(VideoAd::kPayTimer, 1);
    s.play = 0;
    s.reward_ad = 0;
    buttons_as_controller(g);
    // What the tally's continue does, which an offer taken before the
    // prompt never reached: the game track would play on in the menu.
    save_settings(g);
    music_stop(g);
  }
  // "insterstitial_load" is only noted: the status decides whether one shows.
}

// ---- the banner ---------------------------------------------------------------------

void AdsBanner::on_create() {
  Game& g = game();
  const double bw = g.ads.banner_width();
  g.ads.add_banner(st().bannerId, kStandardBanner, W / 2 - bw / 2, H - kBannerRise);
}

void AdsBanner::on_step() {
  if (req(st().play, 1) && !req(st().pause, 1)) game().ads.hide_banner();
}

void AdsBanner::on_ad_result(const AdEvent& e) {
  if (e.text("type") == "banner_load") place_banner(game(), e);
}

// ---- the interstitial ----------------------------------------------------------------

void AdsInterst::on_create() { set_timer(kShowTimer, kDelay); }

void AdsInterst::on_timer(int n) {
  if (n != kShowTimer) return;
  if (game().ads.interstitial_status() == "Ready") game().ads.show_interstitial();
  st().ad = 0;
  destroy();
}

void AdsInterst::on_key_release(int code) {
  if (code != key::back) return;
  st().ad = 0;
  destroy();
}

// ---- the offer -------------------------------------------------------------------------

namespace {

// The pay line beside the icon: a gap, "+5" (about this wide in fnt_menu),
// a gap and the gem at the store's price scale.
constexpr double kPayGap = 18, kPayTextWidth = 76, kPayGemScale = 2.0 / 3.0;

}  // namespace

void ButtonRewardTween::on_create() {
  sprite = spr_video;
  tween_create(*this);
  ini_target_scale = 2.2;
  end_target_scale = 2;
  mid_target_scale = 0.1;
  buttondepth(*this);
  move = tween_phase::grow;
}

void ButtonRewardTween::on_step() {
  tween_step(*this);
  tween_reverse_step(*this);
  if (!game().in_menu_room() || req(st().play, 0)) destroy();
}

void ButtonRewardTween::on_pointer_release(int) {
  Game& g = game();
  GameState& s = st();
  if (!g.world.exists(id(Kind::videoad))) g.world.create_kind(id(Kind::videoad), x, y, depth);
  s.gameover = 0;
  s.reward_ad = 1;
  s.adcount = 0;
  destroy();
}

void ButtonRewardTween::on_draw(DrawList& out) {
  const Colour c = st().colour;
  legible_sprite(out, sprite, 0, x, y, xscale, yscale, angle, c, alpha);
  // What the video pays, right of the icon: "+5" and the gem, breathing with
  // the icon's pop-in and kicks (at its resting scale 2 they stand still).
  const double grow = xscale / end_target_scale;
  const double left = x + (sprite_info(sprite).width / 2.0 * end_target_scale + kPayGap) * grow;
  legible_text(out, fnt_menu, "+" + format_real(kRewardGlintras), left, y, c, alpha, grow, grow, 0, HAlign::left,
               VAlign::middle);
  const double gem = kPayGemScale * grow;
  legible_sprite(out, spr_currency, 0, left + (kPayTextWidth + kPayGap) * grow + sprite_info(spr_currency).width * gem / 2,
                 y, gem, gem, 0, c, alpha);
}

// ---- the video ---------------------------------------------------------------------------

void VideoAd::on_create() {
  Game& g = game();
  GameState& s = st();
  g.ads.hide_banner();
  g.audio.prepare(snd_reward);  // read again while the video plays
  if (auto* init = world().first<AdsInit>()) {
    if (req(init->rewarded_loaded, 1)) {
      g.ads.show_rewarded();
      init->rewarded_loaded = 0;
      s.reward_ad = 1;
    } else {
      g.ads.load_rewarded(s.rewardId);
      s.reward_ad = 0;
    }
  }
}

void VideoAd::on_timer(int n) {
  if (n != kPayTimer) return;
  Game& g = game();
  GameState& s = st();
  if (auto* init = world().first<AdsInit>(); init && !req(init->rewarded_viewed, 0)) {
    s.glintras += kRewardGlintras;
    if (!g.audio.is_playing(snd_reward)) g.audio.play(snd_reward, 0, false);
    g.audio.release(snd_reward);  // goes once it has been heard
    save_setting(g, "glintras", s.glintras);
    init->rewarded_viewed = 0;
  }
  g.ads.load_rewarded(s.rewardId);
  std::fputs("Reward has been reset\n", stderr);
  s.bckspc_allow = 1;
  destroy();
}

}  // namespace cl
