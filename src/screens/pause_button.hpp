#pragma once
// The pause button of a game: a press pauses; a press on the paused game
// starts a 3-2-1 countdown, and play resumes four seconds after it. Space or
// Enter on the paused game (a pad's A) starts the same countdown, as a press
// on the button does. It keeps running while the rest of the game is frozen.
//
// It stands where the play button stood, just above the red shoot button.
// Its image's origin lies below the image (see the catalogue), so the button
// and its hit area sit above that point and never cover the red button's
// ring: a tap on the red button fires and never pauses.
#include "core/game.hpp"
#include "screens/widgets.hpp"

namespace cl {

class ButtonPauseSmall : public Control<Kind::button_pause_small> {
 public:
  static constexpr double kResumeSeconds = 4;
  static constexpr double kCountdownY = H / 2 + 250;

  double unpause = 0;  // 1 while the resume countdown runs
  double clock = 3;    // seconds left on the countdown
  double pressed = 0;  // 1 from a resume press until play resumes
  double vspd = 0;     // read by the game-over fade

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_key_release(int code) override;
  void on_draw(DrawList& out) override;

  // The number the countdown shows now; 0 when it shows none.
  int shown_count() const;
};

}  // namespace cl
