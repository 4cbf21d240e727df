#pragma once
// The falling block and the kill zone at the bottom of the lane.
#include "core/game.hpp"

namespace cl {

// The state of the block's tricks. Which trick a block plays, from which
// wave, and what each does at creation and every frame, is the trick table's
// (enemy.cpp).

// Turning.
struct Spin {
  double speed = 0;  // degrees per frame
  double rate = 0;   // the speed when spinning is switched on
};

// A value eased up toward `max` while rising, turned once it reaches `med`,
// then falling faster and faster until it is under `min`, where it rests at
// `min` and rises again.
struct Pulse {
  double level = 0;  // 0 off; what 1 and 2 mean is the trick's
  double max = 0, med = 0, min = 0;
  double reverse = 0;  // 1 while falling
};

// Swinging across the lane: eased toward one side's target, turned back once
// past that side's turning point.
struct Sway {
  double level = 0;  // 0 off, 1 on
  double right = 0, turn_right = 0, left = 0, turn_left = 0;
  double reverse = 0;  // 1 while going left
};

class Enemy : public Object<Kind::enemy> {
 public:
  // The pulses' easing shares: growing, and collapsing.
  static constexpr double kGrow = 0.035, kFall = 0.075;

  double vspd = 0;  // fall, pixels per frame
  Spin spin;
  Pulse width{0, 1.05, 0.9, 0};  // of the x scale: 1 normal, 2 double rate
  Sway sway;
  Pulse fade{0, 1.1, 1, 0};  // of the opacity: 1 slow fall, 2 fast fall

  void on_create() override;
  void on_step() override;
  void on_contact(Instance& other) override;
  void on_draw(DrawList& out) override;

  // Steps 3 and 4 of the frame: the tricks' steps, the spin's also through
  // the game-over fade, the others while the game is not over. Pure
  // arithmetic on the block's fields.
  void turn_and_tween();

 private:
  void hit_by(Instance& bullet);
  void reach_bottom();
};

// The kill zone: an invisible full-width strip below the lane. Its top sits
// just under the lowest point a bullet's box reaches after its first move, so
// a fresh bullet is never inside it, while every block reaches it after
// passing the buttons.
class Destroyer : public Object<Kind::destroyer> {
 public:
  static constexpr double kTop = H - 64;
  static constexpr double kHeight = 256;
  void on_create() override;
  void on_draw(DrawList&) override {}
};

}  // namespace cl
