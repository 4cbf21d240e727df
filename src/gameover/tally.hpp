#pragma once
// The score tally of a lost game: it waits a moment, counts the final score
// up ten points a frame under a rising tick, pays a glintra for every 1000
// points counted, reveals a rating word with its jingle (and a celebration
// from 250 points), may offer the rewarded video on Android, and then waits
// for a touch or Space to hand back to the menu.
#include <string>

#include "core/game.hpp"

namespace cl {

// The eleven rating bands of a final score: band 0 (up to 250, no word) to
// band 10 (above 7250, "Godlike!"), each with a jingle of its own.
struct Rating {
  int band;
  const char* word;
  SoundId jingle;
};
Rating rating_of(double score);

// Phases of the tally, as its `transfer` holds them.
namespace tally_phase {
inline constexpr double waiting = 0;   // before the count starts
inline constexpr double counting = 1;  // the shown score rises
inline constexpr double ended = 2;     // the frame the count reached the score
inline constexpr double done = 3;      // rating, offer and prompt follow
}  // namespace tally_phase

class Tally : public Object<Kind::count> {
 public:
  // Timers of the tally.
  static constexpr int kStartTimer = 0;   // waiting over: counting begins
  static constexpr int kPromptTimer = 1;  // the continue prompt
  static constexpr int kOfferTimer = 2;   // the rewarded-video offer
  static constexpr int kRatingTimer = 3;  // the rating reveal

  double cnt = 0;            // the tally's unit of time, in frames
  double count = 0;          // the final score, counted up to
  double target_count = 0;   // the score shown so far
  double minval = 10;        // points counted per frame
  double payout_count = 0;   // points counted since the last glintra
  double payout_step = 1000; // points per glintra
  double snd_play_cnt = 0;   // tick spacing, in points of the shown score
  double count_snd = 0;      // shown score from which the next tick is due
  double pitch = 1;          // pitch of the tick
  double pitch_inc = 0.0055; // pitch added at each tick
  double transfer = 0;       // the phase, one of tally_phase
  double show_rating = 0;    // 1 once the rating is revealed
  double can_change = 0;     // 1 once the prompt is shown and input accepted
  std::string rating;        // the rating word, set by `gamescore`
  SoundId snd = snd_none;    // the rating jingle, set by `gamescore`

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_global_release(int device, double x, double y) override;
  void on_key_release(int code) override;
  void on_draw(DrawList&) override {}
  void on_draw_gui(DrawList& out) override;

  // The prompt for the platform: "Tap to continue" on Android, "Press SPACE
  // to continue" on the desktop.
  static const char* prompt(Platform p);

 private:
  void count_step();
  void reveal_rating();
  void offer_reward();
  bool over_reward_button(double px, double py) const;
  void leave();       // the tally goes and play ends
  void bookkeeping(); // interstitial cadence
  void save_and_music();

  // Where the reward button stood at the last step. A release over it is
  // the button's, even when the button's own release handler, which runs
  // first, has already removed it.
  bool reward_seen_ = false;
  Instance reward_ghost_;
};

// Sets the caller's rating word and jingle from the final score.
void gamescore(Tally& caller);

}  // namespace cl
