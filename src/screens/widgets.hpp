#pragma once
// The behaviours every front-end control shares: the pop-in tween, the fades
// that follow the play flag, the layout rule, on/off frames, the front layer
// and the fading caption.
#include <string>

#include "core/controls.hpp"
#include "core/routines.hpp"

namespace cl {

void tween_create(ControlBase& c);
void tween_step(ControlBase& c);
void tween_reverse_step(ControlBase& c);
// The hover bump: each scale below 1.05 gains 0.1.
void hover_bump(ControlBase& c);

// Menu fade: in by 0.04 while play is 0, out by 0.01 while play is 1.
void alpha(ControlBase& c);
// (The in-game fade, alpha_buttonsgame, is a routine of the game core.)
// Score-line fade of the controller's two opacities.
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
