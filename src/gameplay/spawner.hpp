#pragma once
// The wave spawner: releases the falling blocks, advances and replays waves,
// pays extra lives and bonuses, and draws the life icons.
#include "core/game.hpp"

namespace cl {

class Spawner : public Object<Kind::spawner> {
 public:
  double vspd = 10;
  double bl = 1;
  double tt_bl = 1;
  double wave = 1;
  double rs = room_speed;
  double w_inter = 2 * room_speed;
  double next_wave = 0;
  double life_part = -1;
  double vspc = 0;

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_draw(DrawList& out) override;

  // Edge-to-edge distance from the spawner's box to the nearest block's box;
  // negative when no block exists.
  double distance_to_blocks();

 private:
  void release();
  void advance_wave();
};

}  // namespace cl
