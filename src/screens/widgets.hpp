#pragma once
// The behaviours every front-end control shares: the pop-in tween, the fades
// that follow the play flag, the layout rule, on/off frames, the front layer
// and the fading caption.
#include <string>

#include "control/game.hpp"

namespace cl {

// The two score-line labels; the text table fills them for whoever runs it.
struct Labels {
  std::string scr, lstscr;
};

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
  double move = 0;  // 0 idle, 1 grow, 2 settle, 3 kick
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

void tween_create(ControlBase& c);
void tween_step(ControlBase& c);
void tween_reverse_step(ControlBase& c);
// The hover bump: each scale below 1.05 gains 0.1.
void hover_bump(ControlBase& c);

// Menu fade: in by 0.04 while play is 0, out by 0.01 while play is 1.
void alpha(ControlBase& c);
// In-game fade: in by 0.005 while play is 1, out by 0.04 while play is 0.
void alpha_buttonsgame(Instance& c);
// Score-line fade of the controller's two opacities.
struct ScoreFade {
  double shadscore = 0, alphascore = 0;
  double max_shadscore = 0.75, max_alphascore = 1;
};
void alpha_score(Game& g, ScoreFade& f);

// Stores the caller's sprite width in its sw, then puts every control of the
// layout table on its slot.
void roompos(ControlBase& c);
void onoff(ControlBase& c);
void buttondepth(Instance& c);
// Replaces any caption with a new one naming the caller's new state.
void showtext(ControlBase& c);

// The caption object: a text that fades out over 80 frames.
class Caption : public Control<Kind::showtext> {
 public:
  double avr = 0.0125;
  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
