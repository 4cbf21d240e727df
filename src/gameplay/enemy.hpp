#pragma once
// The falling block and the kill zone at the bottom of the lane.
#include "core/game.hpp"

namespace cl {

class Enemy : public Object<Kind::enemy> {
 public:
  double vspd = 0;   // fall, pixels per frame
  double aspd = 0;   // spin, degrees per frame
  double tspd = 0;   // spin rate when spinning is switched on
  double tween = 0;     // width pulse: 0 off, 1 normal, 2 double rate
  double xtween = 0;    // sway: 0 off, 1 on
  double ialtween = 0;  // alpha pulse: 0 off, 1 slow fall, 2 fast fall
  double ixbmax = 1.05, ixbmed = 0.9, ixbmin = 0;
  double ial_max = 1.1, ialmed = 1, ial_min = 0;
  double ti = 0.035, to = 0.075;
  double ixsreverse = 0, reverse = 0, ialreverse = 0;
  double xbmax = 0, xbmed_right = 0, xbmin = 0, xbmed_left = 0;

  void on_create() override;
  void on_step() override;
  void on_contact(Instance& other) override;
  void on_draw(DrawList& out) override;

  // Steps 3 and 4 of the frame: the spin, then (while the game is not over)
  // the tweens that are switched on. Pure arithmetic on the block's fields.
  void turn_and_tween();

 private:
  void width_pulse();
  void sway();
  void alpha_pulse();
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
