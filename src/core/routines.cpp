/*
 * Rules shared by the menu, the play objects and the controller, all working on the shared state
 * and the world. A game begins in press_play, which sets the flags at once and leaves the rest to
 * a controller timer. Its end is raised by setgameover and then polled by gameover, while
 * alpha_buttonsgame follows the play flag instead. Helpers that need the controller look it up on
 * each call and do without it when there is none.
 */
#include "core/routines.hpp"

#include <algorithm>

#include "core/controls.hpp"
#include "core/settings.hpp"
#include "engine/real.hpp"

namespace cl {

double flash_peak(const GameState& s, double nominal, double reduced) {
  return req(s.reduce_flash, 1) ? reduced : nominal;
}

// With shakes reduced, a power of 10 becomes 2.5, while 3 would give 0.75 and is held at 1.
double shake_power_for(const GameState& s, double power) {
  return req(s.reduce_shake, 1) ? std::max(1.0, power / 4) : power;
}

void schedule(Game& g, ControllerTimer t, double frames) {
  if (Instance* c = g.world.first(id(Kind::controllers))) c->set_timer(int(t), frames);
}

bool keeps_active_in_pause(KindId kind) { return kind_has(kind, kind_flag::keep_active); }

void buttons(Game& g, double x, double y) {
  // Each object only if none of its kind exists, at the caller's position.
  g.create_if_missing(Kind::button_start, x, y, depth::menu);
  if (auto* start = dynamic_cast<ControlBase*>(g.world.first(id(Kind::button_start))))
    start->move = tween_phase::grow;  // its pop-in starts now, also when it existed already
  g.create_if_missing(Kind::shader, x, y, depth::front);
  g.create_if_missing(Kind::glitterspawner, x, y, depth::glitter_spawner);
  g.create_if_missing(Kind::title, x, y, depth::menu);
  g.create_if_missing(Kind::grid_r, x, y, depth::menu);
  g.create_if_missing(Kind::grid_l, x, y, depth::menu);
  g.create_if_missing(Kind::player, x, y, depth::shooters);
  g.create_if_missing(Kind::button_music_small, x, y, depth::menu);
  g.create_if_missing(Kind::button_sound_small, x, y, depth::menu);
  g.create_if_missing(Kind::button_vibration_small, x, y, depth::menu);
  g.create_if_missing(Kind::button_currency, x, y, depth::menu);
  g.create_if_missing(Kind::button_rate_small, x, y, depth::menu);
  g.create_if_missing(Kind::button_colourblind_small, x, y, depth::menu);
  g.create_if_missing(Kind::button_comfort_small, x, y, depth::menu);
  if (g.system.platform() == Platform::desktop) g.create_if_missing(Kind::button_quit_small, x, y, depth::menu);
}

void buttons_as_controller(Game& g) {
  if (const Instance* c = g.world.first(id(Kind::controllers))) buttons(g, c->x, c->y);
}

void setgameover(Game& g) {
  if (req(g.state.play, 1) && rle(g.state.lives, 0)) {
    g.state.gameover = 1;
    g.state.adcount += 1;
  }
}

// From full opacity the fade takes about 40 frames. A falling caller loses a fiftieth of its speed
// each frame (5 becomes 4.9), and a rising one stops at once.
void gameover(Instance& caller, double& vspd) {
  if (!req(game_of(caller).state.gameover, 1)) return;
  caller.alpha -= 0.025;
  if (rgt(vspd, 0)) vspd -= vspd / 50;
  if (rlt(vspd, 0)) vspd = 0;
  if (rlt(caller.alpha, 0)) caller.destroy();
}

// Fading in from 0 takes about 200 frames, fading out from 1 about 25.
void alpha_buttonsgame(Instance& c) {
  const double play = game_of(c).state.play;
  if (req(play, 1)) {
    if (rlt(c.alpha, 1)) c.alpha += 0.005;
  } else if (req(play, 0)) {
    if (rgt(c.alpha, 0)) c.alpha -= 0.04;
    if (rlt(c.alpha, 0)) c.destroy();
  }
}

void press_play(Game& g) {
  g.state.play = 1;
  g.state.pause = 0;
  schedule(g, ControllerTimer::start_game, 90);
}

void fullscreen_key(Game& g, int code) {
  const bool asked = code == key::f11 || (code == key::enter && g.input.alt_with_key());
  if (!asked || g.input.suspended() || g.system.platform() != Platform::desktop) return;
  // Read before the switch, since it decides both the new mode and the value kept.
  const bool leaving = g.system.fullscreen();
  g.system.set_fullscreen(!leaving);
  const double windowed = leaving ? 1 : 0;
  // The file is written only when the choice changes.
  if (g.state.windowed != windowed) {
    g.state.windowed = windowed;
    save_setting(g, "windowed", windowed);
  }
}

// The result points into the live controller, so fetch it anew rather than keep it past the
// controller's life.
const ScoreFade* score_fade(const World& w) {
  return dynamic_cast<const ScoreFade*>(w.first(id(Kind::controllers)));
}

}  // namespace cl
