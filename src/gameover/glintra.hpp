#pragma once
// The "+1" currency pop-up of the tally: pays one glintra as it appears,
// then rises and fades beside the score.
#include "core/game.hpp"

namespace cl {

class Glintra : public Object<Kind::glintra> {
 public:
  double vspd = 7.5;  // rise, pixels per frame; the fade is vspd / 200 a frame

  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
