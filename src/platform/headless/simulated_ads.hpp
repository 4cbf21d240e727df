#pragma once
// An advertising provider that serves stand-in adverts of its own, for tests
// and demonstrations: a banner at the bottom of the screen, a full-screen
// interstitial card that takes all input until its close control is pressed,
// and a rewarded "video" that counts down five seconds. It answers with the
// results a real extension sends, at the moments it would send them, and
// keeps time in the game's frames, so a run is the same every time.
#include <deque>
#include <memory>
#include <string>

#include "platform/ads.hpp"

namespace cl {

class SimulatedAds : public Ads {
 public:
  struct Options {
    int load_frames = 60;               // from a load call to its result
    bool video_available = true;        // false: no rewarded video ever loads
    bool interstitial_available = true; // false: the status never reads "Ready"
    bool takes_focus = true;            // a full-screen advert takes the window's focus
    bool reload_interstitial = true;    // the next interstitial loads when one closes
    int close_after_frames = 120;       // the interstitial's close control shows after this
    int video_frames = 300;             // the length of the video
  };
  SimulatedAds();
  explicit SimulatedAds(const Options& o);

  void init(const std::string& unit, const std::string& app_id) override;
  void load_interstitial() override;
  std::string interstitial_status() const override;
  void show_interstitial() override;
  void load_rewarded(const std::string& unit) override;
  void show_rewarded() override;
  void add_banner(const std::string& unit, int size, double x, double y) override;
  void show_banner() override;
  void hide_banner() override;
  void move_banner(double x, double y) override;
  double banner_width() const override;
  double banner_height() const override;
  // Its units are the room's pixels.
  double screen_width() const override;
  double screen_height() const override;
  void between_frames(Input& input, std::vector<AdEvent>& results) override;
  void draw_over(DrawList& out) const override;

  // ---- what a player or a test does to the shown advert ---------------------
  // The shown video plays to its end at once.
  void watch();
  // Closes whatever covers the screen, as its close control would (the
  // interstitial's also before the control shows).
  void close();

  // ---- what a test reads ------------------------------------------------
  enum class Shown { nothing, interstitial, video };
  Shown shown() const { return shown_; }
  bool banner_visible() const { return banner_added_ && banner_loaded_ && banner_shown_; }
  double banner_x() const { return banner_x_; }
  double banner_y() const { return banner_y_; }
  bool video_loaded() const { return video_loaded_; }
  int interstitials_shown() const { return interstitials_shown_; }
  int videos_shown() const { return videos_shown_; }
  // Where the close control stands while it shows (screen pixels), and its
  // radius; false when none shows.
  bool close_control(double& x, double& y, double& r) const;

 private:
  struct Pending {
    long long due;
    AdEvent event;
    enum class Then { nothing, interstitial_ready, video_ready, banner_ready } then;
  };
  void later(int frames, AdEvent e, Pending::Then then = Pending::Then::nothing);
  static AdEvent result(const std::string& type);
  // Takes the shown advert down; the result of a closed video goes to results.
  void end_shown(Input& input, std::vector<AdEvent>& results);

  Options o_;
  long long frame_ = 0;
  std::deque<Pending> pending_;
  bool interstitial_ready_ = false, interstitial_loading_ = false;
  bool video_loaded_ = false, video_loading_ = false;
  bool banner_added_ = false, banner_loaded_ = false, banner_shown_ = true;
  double banner_x_ = 0, banner_y_ = 0;
  Shown shown_ = Shown::nothing;
  long long shown_since_ = 0;  // frame the advert came up
  bool watched_ = false;       // the shown video ran to its end
  bool close_asked_ = false;   // close() since the last frame
  bool took_focus_ = false;
  int interstitials_shown_ = 0, videos_shown_ = 0;
};

// The provider that config.ini's or the command line's name asks for:
// "none" or "simulated". Another name yields none, with `problem` saying so.
std::unique_ptr<Ads> make_ads_provider(const std::string& name, std::string& problem);

}  // namespace cl
