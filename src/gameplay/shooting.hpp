#pragma once
// The shooting controls: the three shoot buttons, the bullets they fire and
// the cannon below the bottom edge.
#include <array>
#include <cstdint>

#include "core/game.hpp"
#include "gameplay/lanes.hpp"
#include "engine/input.hpp"

namespace cl {

// Where a lane's shoot button stands: its x (the row is spaced by 1.5 times
// the button's own image at its scale of 1.5) and its y.
double shooter_x(const Lane& lane);
inline constexpr double kShooterY = H - 300;

class ShootButtonBase : public Instance {
 public:
  KindId p = id(Kind::player);  // the cannon; nothing is fired without it
  Colour clr = c_white;
  double sw = 0;   // spacing of the row: the own image's width at scale 1.5, times 1.5
  double rh = H;   // where the bullets start
  double vspd = 0; // read by the game-over fade

  void on_step() override;
  void on_pointer_press(int device) override;
  void on_key_press(int code) override;
  void on_draw(DrawList& out) override;

 protected:
  // The creation steps shared by the three buttons: the lane gives the
  // colour, the place in the row (in steps of sw) and the keys.
  void setup(const Lane& lane);

 private:
  // Every way of firing ends here: a bullet of the button's colour from the
  // bottom centre, if the cannon exists.
  void fire();
  int key1_ = 0, key2_ = 0;
  // The frame in which each device's press fired through the press handler.
  std::array<std::uint64_t, Input::kDevices> pressed_frame_{};
};

// The shoot button of a lane (gameplay/lanes.hpp): green on the left,
// red in the middle, blue on the right.
template <Kind K>
class ShootButton : public Object<K, ShootButtonBase> {
  static_assert(is_lane_button(K), "a shoot button stands for a lane");

 public:
  void on_create() override { this->setup(*lane_of_button(K)); }
};

using ButtonShoot1 = ShootButton<Kind::button_shoot_1>;
using ButtonShoot2 = ShootButton<Kind::button_shoot_2>;
using ButtonShoot3 = ShootButton<Kind::button_shoot_3>;

class Bullet : public Object<Kind::bullet> {
 public:
  static constexpr double kSpeed = 120;
  void on_create() override;
  void on_step() override;
  void on_contact(Instance& other) override;
  void on_draw(DrawList& out) override;
};

class Player : public Object<Kind::player> {
 public:
  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
