#include "screens/pause_button.hpp"

#include <cmath>
#include <string>

#include "core/legible.hpp"
#include "core/routines.hpp"
#include "engine/real.hpp"

namespace cl {

void ButtonPauseSmall::on_create() {
  sprite = spr_button_pause;
  frame = 0;
  frame_speed = 0;
  xscale = yscale = 1;
  roompos(*this);
  unpause = 0;
  clock = 3;
  pressed = 0;
  alpha = 0;
  buttondepth(*this);
}

void ButtonPauseSmall::on_timer(int n) {
  if (n != 0) return;
  // The countdown is over: play resumes.
  st().pause = 0;
  unpause = 0;
  pressed = 0;
}

void ButtonPauseSmall::on_step() {
  const GameState& s = st();
  if (req(s.play, 1) && req(s.gameover, 0)) {
    if (rlt(alpha, 1)) alpha = std::min(1.0, alpha + 0.04);
  } else if (req(s.play, 0)) {
    // Fades out from where it is, and goes. One still unseen (a game left on
    // the frame it began) goes at once: left at 0 it would fade in with the
    // next game's lead-in, where the PLAY it stands on would also press it.
    alpha -= 0.06;
    if (rlt(alpha, 0)) {
      destroy();
      return;
    }
  }
  frame = s.pause;
  if (req(unpause, 1) && rge(clock, 1)) clock -= 1 / room_speed;
  gameover(*this, vspd);
}

void ButtonPauseSmall::on_pointer_release(int) {
  Game& g = game();
  GameState& s = g.state;
  if (!g.in_menu_room() || !req(pressed, 0)) return;
  g.audio.play(snd_button, 0, false);
  if (req(s.pause, 0)) {
    s.pause = 1;  // the controller freezes the game on its next step
  } else if (req(s.pause, 1)) {
    set_timer(0, kResumeSeconds * room_speed);
    clock = kResumeSeconds;
    unpause = 1;
    pressed = 1;
  }
}

void ButtonPauseSmall::on_key_release(int code) {
  const Input& in = game().input;
  const bool enter = code == key::enter && !in.went_down_with_alt(key::enter) && !in.alt_with_key();
  // Only on a paused game: the keys resume, they never pause.
  if ((code == key::space || enter) && req(st().pause, 1)) on_pointer_release(0);
}

int ButtonPauseSmall::shown_count() const {
  if (!req(unpause, 1) || rlt(clock, 1)) return 0;
  // The whole part, read with the same tolerance as every comparison: 60
  // steps of a sixtieth from 4 land on 3 within rounding, and show 3.
  return int(std::floor(clock + kEpsilon));
}

void ButtonPauseSmall::on_draw(DrawList& out) {
  const Colour c = st().colour;
  legible_sprite(out, sprite, frame, x, y, xscale, xscale, angle, c, alpha);
  if (const int n = shown_count(); n > 0)
    legible_text(out, fnt_title_big, std::to_string(n), W / 2, kCountdownY, c, alpha, 1, 1, 0, HAlign::centre,
                 VAlign::middle);
}

}  // namespace cl
