/*
 * Acts as an ad provider inside the game: requests queue answers that fall due some frames later,
 * and at most one full-screen advert is up at a time, held in shown_. between_frames() drives it:
 * it counts the frame, hands over due answers, looks for a close, reports a watched video and ends
 * the advert. All waits are measured against frame_, so nothing advances unless it is called.
 * draw_over() only paints the state this leaves, and make_ads_provider() picks the provider by
 * name.
 */
#include "platform/headless/simulated_ads.hpp"

#include <algorithm>
#include <cmath>

#include "assets/catalogue.hpp"
#include "platform/printable.hpp"
#include "engine/draw_list.hpp"
#include "engine/input.hpp"

namespace cl {

namespace {

// The standard banner, 320 x 50 points, at the three pixels a point of a
// phone 1080 pixels wide.
constexpr double kBannerW = 960, kBannerH = 150;

// The cards, in screen pixels of the 1080 x 1920 room.
constexpr double kCardL = 80, kCardT = 300, kCardR = 1000, kCardB = 1620;
// The circle's centre is (916, 384), so with radius 56 it spans 860 to 972 across and stays inside
// the card's right edge at 1000. Drawing and hit testing both use it through close_control().
constexpr double kCloseX = kCardR - 84, kCloseY = kCardT + 84, kCloseR = 56;

constexpr Colour kNight = rgb(14, 10, 34);
constexpr Colour kPanel = rgb(26, 18, 58);
constexpr Colour kPink = rgb(255, 64, 200);
constexpr Colour kCyan = rgb(60, 230, 255);
constexpr Colour kBadge = rgb(255, 214, 64);
constexpr Colour kText = rgb(236, 232, 255);
constexpr Colour kDim = rgb(150, 140, 190);

// The four bars lie inside the given edges, so a border never makes its rectangle larger.
void frame_rect(DrawList& out, double l, double t, double r, double b, Colour c, double width, double alpha) {
  out.rect(l, t, r, t + width, c, alpha);
  out.rect(l, b - width, r, b, c, alpha);
  out.rect(l, t, l + width, b, c, alpha);
  out.rect(r - width, t, r, b, c, alpha);
}

// The yellow "AD" tag that marks every advert.
void badge(DrawList& out, double x, double y, double scale) {
  out.rect(x, y, x + 96 * scale, y + 56 * scale, kBadge, 1);
  out.text(fnt_text_points, "AD", x + 48 * scale, y + 30 * scale, c_black, 1, scale, scale);
}

}  // namespace

SimulatedAds::SimulatedAds() : SimulatedAds(Options{}) {}
SimulatedAds::SimulatedAds(const Options& o) : o_(o) {}

AdEvent SimulatedAds::result(const std::string& type) {
  AdEvent e;
  e.set("id", kAdResultId).set("type", type);
  return e;
}

// At least one frame passes before an answer, even for a delay of 0, so no request is answered
// from within its own call. Asked at frame 10 with a delay of 1, it is due at 11, on the next
// between_frames().
void SimulatedAds::later(int frames, AdEvent e, Pending::Then then) {
  pending_.push_back({frame_ + std::max(1, frames), std::move(e), then});
}

void SimulatedAds::init(const std::string&, const std::string&) {}

void SimulatedAds::load_interstitial() {
  // One interstitial is held or loading at a time, and a request beyond that is dropped without an
  // answer, as is one when none is available.
  if (interstitial_ready_ || interstitial_loading_ || !o_.interstitial_available) return;
  interstitial_loading_ = true;
  later(o_.load_frames, result("insterstitial_load").set("loaded", 1), Pending::Then::interstitial_ready);
}

std::string SimulatedAds::interstitial_status() const { return interstitial_ready_ ? "Ready" : "Not Ready"; }

void SimulatedAds::show_interstitial() {
  if (!interstitial_ready_ || shown_ != Shown::nothing) return;
  // Showing uses the advert up, so the next one needs a new load.
  interstitial_ready_ = false;
  shown_ = Shown::interstitial;
  shown_since_ = frame_;
  ++interstitials_shown_;
}

void SimulatedAds::load_rewarded(const std::string&) {
  if (!o_.video_available || video_loading_) return;
  // A video already held is announced again on the next frame instead of being loaded twice. A
  // request made during a load adds nothing, since that load's answer is still to come.
  if (video_loaded_) {
    later(1, result("rewardedvideo_adloaded"));
    return;
  }
  video_loading_ = true;
  later(o_.load_frames, result("rewardedvideo_adloaded"), Pending::Then::video_ready);
}

void SimulatedAds::show_rewarded() {
  if (!video_loaded_ || shown_ != Shown::nothing) return;
  video_loaded_ = false;
  shown_ = Shown::video;
  shown_since_ = frame_;
  watched_ = false;
  ++videos_shown_;
  // Opened and started are queued for different frames, so they arrive in that order, one frame
  // apart at the earliest.
  later(1, result("rewardedvideo_adopened"));
  later(2, result("rewardedvideo_videostarted"));
}

void SimulatedAds::add_banner(const std::string&, int, double x, double y) {
  banner_added_ = true;
  // Adding a banner again starts over: it counts as not loaded until the new answer arrives.
  banner_loaded_ = false;
  banner_shown_ = true;
  banner_x_ = x;
  banner_y_ = y;
  later(o_.load_frames, result("banner_load").set("loaded", 1), Pending::Then::banner_ready);
}

void SimulatedAds::show_banner() { banner_shown_ = true; }
void SimulatedAds::hide_banner() { banner_shown_ = false; }

void SimulatedAds::move_banner(double x, double y) {
  banner_x_ = x;
  banner_y_ = y;
}

// The size is known from the moment the banner is added, before its load is answered.
double SimulatedAds::banner_width() const { return banner_added_ ? kBannerW : 0; }
double SimulatedAds::banner_height() const { return banner_added_ ? kBannerH : 0; }

double SimulatedAds::screen_width() const { return kRoomWidth; }
double SimulatedAds::screen_height() const { return kRoomHeight; }

void SimulatedAds::watch() {
  // Moves the start back so that the video counts as run through, leaving the reward to
  // between_frames(). At frame 500 with a 300-frame video the start becomes 200; the next frame
  // finds 301 elapsed and reports it watched.
  if (shown_ == Shown::video && !watched_) shown_since_ = frame_ - o_.video_frames;
}

// Only notes the wish; between_frames() carries it out, without waiting for the close control to
// appear. With no advert up it notes nothing, so the wish cannot end a later one.
void SimulatedAds::close() { close_asked_ = shown_ != Shown::nothing; }

bool SimulatedAds::close_control(double& x, double& y, double& r) const {
  if (shown_ == Shown::nothing) return false;
  // An interstitial holds its control back for a while, but a video can be closed from the start,
  // at the price of the reward. On false, x, y and r are left unset.
  if (shown_ == Shown::interstitial && frame_ - shown_since_ < o_.close_after_frames) return false;
  x = kCloseX;
  y = kCloseY;
  r = kCloseR;
  return true;
}

void SimulatedAds::end_shown(Input& input, std::vector<AdEvent>& results) {
  const Shown was = shown_;
  shown_ = Shown::nothing;
  close_asked_ = false;
  // Focus is given back only if this advert took it, so a focus lost for another reason is not
  // overruled here.
  if (took_focus_) input.set_focus(true);
  took_focus_ = false;
  if (was == Shown::video) results.push_back(result("rewardedvideo_adclosed"));
  if (was == Shown::interstitial && o_.reload_interstitial) load_interstitial();
}

void SimulatedAds::between_frames(Input& input, std::vector<AdEvent>& results) {
  ++frame_;
  // Answers leave in the order they were queued: one that is due still waits behind an earlier one
  // that is not.
  while (!pending_.empty() && pending_.front().due <= frame_) {
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    // The state changes along with the handing over of the event, so a game that reacts to
    // "loaded" by showing the advert finds it ready.
    switch (p.then) {
      case Pending::Then::interstitial_ready:
        interstitial_loading_ = false;
        interstitial_ready_ = true;
        break;
      case Pending::Then::video_ready:
        video_loading_ = false;
        video_loaded_ = true;
        break;
      case Pending::Then::banner_ready:
        banner_loaded_ = true;
        break;
      case Pending::Then::nothing:
        break;
    }
    results.push_back(std::move(p.event));
  }
  if (shown_ != Shown::nothing) {
    bool close_now = close_asked_;
    double cx, cy, cr;
    if (close_control(cx, cy, cr)) {
      for (const Input::Event& e : input.events()) {
        // A press is enough: the card holds no press for the game to end.
        if ((e.type == Input::EventType::press || e.type == Input::EventType::release) &&
            std::hypot(e.x - cx, e.y - cy) <= cr)
          close_now = true;
        // Keys and pad buttons, like presses, count only while the control is there, so they
        // cannot cut an interstitial's wait short.
        if ((e.type == Input::EventType::key_down || e.type == Input::EventType::key_up) &&
            (e.device_or_key == key::escape || e.device_or_key == key::back))
          close_now = true;
        if (e.type == Input::EventType::pad_down &&
            (e.device_or_key == pad::b || e.device_or_key == pad::back || e.device_or_key == pad::start))
          close_now = true;
      }
    }
    // Tested before the close below, so a close on the very frame the video completes still earns
    // the reward, and "watched" comes ahead of "adclosed". watched_ keeps it to one report per
    // showing.
    if (shown_ == Shown::video && !watched_ && frame_ - shown_since_ >= o_.video_frames) {
      watched_ = true;
      results.push_back(result("rewardedvideo_watched"));
    }
    // Comes after the loop above has read the events it needs, and also runs on the frame that
    // closes the advert.
    input.withhold();
    if (o_.takes_focus) {
      input.set_focus(false);
      took_focus_ = true;
    }
    // Last, so that the focus taken just above is given back in the same call.
    if (close_now) end_shown(input, results);
  }
}

void SimulatedAds::draw_over(DrawList& out) const {
  // The caller's space is put back at the end, since everything here is placed in screen pixels.
  const Space space = out.space;
  out.space = Space::screen;
  if (banner_visible()) {
    const double l = banner_x_, t = banner_y_, r = l + kBannerW, b = t + kBannerH;
    out.rect(l, t, r, b, kPanel, 0.97);
    frame_rect(out, l, t, r, b, kPink, 4, 1);
    badge(out, l + 18, t + 18, 0.8);
    out.text(fnt_score_menu, "Advertisement", l + 114, t + 46, kText, 1, 0.8, 0.8, 0, HAlign::left);
    out.text(fnt_text_points, "A stand-in banner of the simulated ad provider", l + 24, t + 112, kDim, 1, 0.72,
             0.72, 0, HAlign::left);
    out.sprite(spr_video, 0, r - 70, t + kBannerH / 2, 0.9, 0.9, 0, kCyan, 1);
  }
  // Painted after the banner, so the full-screen advert covers it.
  if (shown_ != Shown::nothing) {
    const double elapsed = double(frame_ - shown_since_);
    out.rect(0, 0, kRoomWidth, kRoomHeight, kNight, 0.94);
    out.rect(kCardL, kCardT, kCardR, kCardB, kPanel, 1);
    frame_rect(out, kCardL, kCardT, kCardR, kCardB, shown_ == Shown::video ? kCyan : kPink, 6, 1);
    badge(out, kCardL + 40, kCardT + 40, 1);
    const double mid = (kCardL + kCardR) / 2;
    if (shown_ == Shown::interstitial) {
      out.text(fnt_score_menu, "Advertisement", kCardL + 156, kCardT + 70, kText, 1, 1, 1, 0, HAlign::left);
      out.text(fnt_title_big, "YOUR AD HERE", mid, 820, kPink, 1, 0.62, 0.62);
      // Three blocks of the game as the advert's picture.
      const Colour block[] = {rgb(255, 60, 90), rgb(60, 255, 140), rgb(70, 120, 255)};
      for (int k = 0; k < 3; ++k) out.sprite(spr_enemy1, k, mid + (k - 1) * 230, 1380, 1, 1, 0, block[k], 1);
      out.text(fnt_score_menu, "A full-screen stand-in of the simulated ad provider. A real one shows a "
                               "partner's advert here.",
               mid, 1120, kText, 1, 0.85, 0.85, 0, HAlign::centre, VAlign::middle, -1, 960);
      // Rounded up to whole seconds: 1.5 seconds left reads 2. It reaches 0 on the same frame that
      // close_control() starts to answer true, so the button takes over the countdown's place.
      const double left = std::ceil((o_.close_after_frames - elapsed) / kFrameRate);
      if (left > 0)
        out.text(fnt_text_points, "Close in " + std::to_string(int(left)), kCardR - 40, kCardT + 84, kDim, 1, 1,
                 1, 0, HAlign::right);
    } else {
      out.text(fnt_score_menu, "Rewarded video", kCardL + 156, kCardT + 70, kText, 1, 1, 1, 0, HAlign::left);
      // The "video": the icon breathing on a dark screen, and its progress.
      const double t = std::min(1.0, elapsed / o_.video_frames);
      const double pulse = 1 + 0.06 * std::sin(elapsed * 0.12);
      out.rect(kCardL + 60, 560, kCardR - 60, 1240, c_black, 1);
      out.sprite(spr_video, 0, mid, 900, 3.2 * pulse, 3.2 * pulse, 0, kCyan, 1);
      out.rect(kCardL + 60, 1240, kCardR - 60, 1256, kDim, 0.5);
      // The full bar is 800 pixels wide from x = 140; at t = 0.5 it reaches 540.
      out.rect(kCardL + 60, 1240, kCardL + 60 + (kCardR - kCardL - 120) * t, 1256, kCyan, 1);
      const double left = std::ceil((o_.video_frames - elapsed) / kFrameRate);
      out.text(fnt_menu, left > 0 ? "Reward in " + std::to_string(int(left)) : std::string("Reward earned"), mid,
               1400, kText, 1, 0.8, 0.8);
      out.text(fnt_text_points, left > 0 ? "Close now and the reward is lost" : "Close to collect", mid, 1500,
               kDim, 1);
    }
    double cx, cy, cr;
    if (close_control(cx, cy, cr)) out.sprite(spr_button_close, 0, cx, cy, 1, 1, 0, kText, 1);
  }
  out.space = space;
}

// The result is never null: a name that is not taken gives NoAds and a message in `problem`, while
// "simulated" and "none" leave it empty.
std::unique_ptr<Ads> make_ads_provider(const std::string& name, std::string& problem) {
  problem.clear();
  if (name == "simulated") return std::make_unique<SimulatedAds>();
  if (name != "none") {
    problem = name == "android" ? "the android ad provider is part of the Android build only; advertising is off"
                                : "unknown ad provider '" + printable(name) + "' (none or simulated); advertising is off";
  }
  return std::make_unique<NoAds>();
}

}  // namespace cl
