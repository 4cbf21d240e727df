#pragma once
// The fields of a front-end control, shared by the widget behaviours, the
// screens that use them and the text table that writes their captions.
#include <string>

#include "core/game.hpp"

namespace cl {

// The two score-line labels; the text table fills them for whoever runs it.
struct Labels {
  std::string scr, lstscr;
};

// Phases of a control's pop-in tween, as its `move` holds them.
namespace tween_phase {
inline constexpr double idle = 0;    // made, not started: scale 0
inline constexpr double grow = 1;    // growing towards the first targets
inline constexpr double settle = 2;  // easing back to rest
inline constexpr double kick = 3;    // one push away from rest (the reward button's pulse)
}  // namespace tween_phase

// Fields of a front-end control.
class ControlBase : public Instance, public Labels {
 public:
  // pop-in tween
  double ini_target_scale = 1.1;
  double end_target_scale = 1;
  double mid_target_scale = 0.05;
  double end_target_alpha = 1;
  double ini_target_angle = 0.05;
  double end_target_angle = 0;
  double move = tween_phase::idle;
  double ti = 0.035;
  double to = 0.075;
  double tial = 0.1;
  double tai = 0.05;
  double tao = 0.05;
  // layout: own sprite width at the scale it had when it was placed
  double sw = 0;
  // toggles: the setting shown, the caption text and the caption's owner
  double gvar = 0;
  std::string pts = " ";
  Handle dad;
  // captions of the large buttons
  std::string str, str2;
};

template <Kind K>
using Control = Object<K, ControlBase>;

}  // namespace cl
