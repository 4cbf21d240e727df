#pragma once
// The advertising service: a banner, an interstitial and a rewarded video.
// Every call returns at once; what comes of it arrives later as results,
// maps of keys ("id", "type", and per type "loaded"), which the game takes
// between two frames of its own loop. Providers: none (every call does
// nothing), the simulated one for tests and demonstrations, and on phones
// the platform's advertising extension.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cl {

class DrawList;
class Input;

// The "id" every result of the advertising service carries.
inline constexpr double kAdResultId = 9817;

// One result: each key with its value as text; numbers read back with number().
struct AdEvent {
  std::map<std::string, std::string> keys;

  AdEvent& set(const std::string& key, const std::string& value);
  AdEvent& set(const std::string& key, double value);
  // The text of a key; empty when missing.
  std::string text(const std::string& key) const;
  // The number of a key; 0 when missing or not a number.
  double number(const std::string& key) const;
};

class Ads {
 public:
  virtual ~Ads() = default;

  // ---- what the game calls -----------------------------------------------
  virtual void init(const std::string& unit, const std::string& app_id) = 0;
  virtual void load_interstitial() = 0;
  // "Ready" when an interstitial can be shown.
  virtual std::string interstitial_status() const = 0;
  virtual void show_interstitial() = 0;
  virtual void load_rewarded(const std::string& unit) = 0;
  virtual void show_rewarded() = 0;
  // Size code 1 is the standard banner; x and y in the provider's units.
  virtual void add_banner(const std::string& unit, int size, double x, double y) = 0;
  virtual void show_banner() = 0;
  virtual void hide_banner() = 0;
  virtual void move_banner(double x, double y) = 0;
  virtual double banner_width() const = 0;
  virtual double banner_height() const = 0;
  // The screen in the provider's units, where the banner is placed.
  virtual double screen_width() const = 0;
  virtual double screen_height() const = 0;

  // ---- the frame loop's side ---------------------------------------------
  // Between two frames: the provider moves on by one frame, may take the
  // frame's input for itself (an advert that covers the screen), and
  // appends the results that are due.
  virtual void between_frames(Input& input, std::vector<AdEvent>& results) = 0;
  // After the game has drawn its frame: what the provider shows over it.
  virtual void draw_over(DrawList& out) const = 0;
};

// The provider that serves nothing: the status is never "Ready", the banner
// measures 0 x 0 and no result ever comes.
class NoAds : public Ads {
 public:
  void init(const std::string&, const std::string&) override {}
  void load_interstitial() override {}
  std::string interstitial_status() const override { return "Not Ready"; }
  void show_interstitial() override {}
  void load_rewarded(const std::string&) override {}
  void show_rewarded() override {}
  void add_banner(const std::string&, int, double, double) override {}
  void show_banner() override {}
  void hide_banner() override {}
  void move_banner(double, double) override {}
  double banner_width() const override { return 0; }
  double banner_height() const override { return 0; }
  double screen_width() const override { return 0; }
  double screen_height() const override { return 0; }
  void between_frames(Input&, std::vector<AdEvent>&) override {}
  void draw_over(DrawList&) const override {}
};

}  // namespace cl
