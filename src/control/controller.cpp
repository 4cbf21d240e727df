#include "control/controller.hpp"

#include <cmath>

#include "audio/music.hpp"
#include "control/hud.hpp"
#include "core/settings.hpp"
#include "effects/fades.hpp"
#include "engine/real.hpp"
#include "screens/widgets.hpp"
#include "text/language.hpp"

namespace cl {

namespace {

// A taken rewarded-video offer waiting for its result: the tally of the lost
// game is still up, though `gameover` is back at 0. Nothing pauses it, as
// nothing pauses the game over it comes from: a pause would freeze the tally
// (and draw nothing over the background), which only leaving the game wakes.
bool waiting_for_reward(const GameState& s) {
  return req(s.play, 1) && req(s.gameover, 0) && req(s.reward_ad, 1);
}

}  // namespace

// ---- shared routines ----------------------------------------------------------

void destroybuttons(Game& g) {
  if (!req(g.state.play, 1)) return;
  for (Kind k : kinds_with<kind_flag::top_row>())
    g.world.each(id(k), [](Instance& i) {
      if (req(i.alpha, 0)) i.destroy();
    });
}

void storedestroy(Game& g) {
  for (Kind k : kinds_with<kind_flag::store_page>()) g.world.destroy_all(id(k));
  // The comfort page goes with the store's, to be made afresh when next opened.
  for (Kind k : kinds_with<kind_flag::comfort_page>()) g.world.destroy_all(id(k));
}

// ---- the controller -------------------------------------------------------------

void Controller::on_create() {
  Game& g = game();
  GameState& s = g.state;
  g.audio.load_group(kGroupMusic);
  g.audio.load_group(kGroupEffects);
  // The rating jingles (2.8 MB) are held only for the tally that plays one:
  // each tally has its own read again as it comes and lets it go once heard;
  // the reward's sound, only while a rewarded video plays.
  for (const SoundId s : kRatingJingles) g.audio.release(s);
  g.audio.release(snd_reward);
  load_settings(g);

  s.colour = c_black;
  s.ad = 0;
  s.reward_ad = 0;
  s.adcount = 0;
  s.music_change = 0;
  s.fail = 0;
  s.snd_title = 0;
  s.bckspc_allow = 0;
  s.play = 0;
  s.pause = 0;
  s.gameover = 0;
  s.newmusic = kNoPlayback;
  c_switchrainbow = 0;
  count_created = 0;
  shadscore = alphascore = 0;
  depth = depth::controller;

  g.system.set_cursor(kHiddenCursor);
  g.system.disable_double_tap_right_click();
  schedule(g, ControllerTimer::build_room, 30);
  if (s.ads == 1) g.create_if_missing(Kind::ads_init, 0, 0, depth::unseen);
  g.create_if_missing(Kind::parallax, 0, 0, depth::parallax);
}

void Controller::on_room_start() {
  Game& g = game();
  if (g.in_menu_room()) schedule(g, ControllerTimer::build_room, 30);
}

void Controller::on_timer(int n) {
  Game& g = game();
  GameState& s = g.state;
  switch (ControllerTimer(n)) {
    case ControllerTimer::build_room:
      build_room();
      break;
    case ControllerTimer::music_lock:
      s.music_change = 0;
      break;
    case ControllerTimer::start_game:
      start_game();
      break;
    case ControllerTimer::banner:
      // The banner: shown in the menu room, hidden during play.
      if (s.ads == 1 && g.in_menu_room()) {
        g.create_if_missing(Kind::ads_banner, 0, 0, depth::unseen);
        if (g.world.exists(id(Kind::ads_banner))) g.ads.show_banner();
      }
      if (req(s.play, 1)) g.ads.hide_banner();
      break;
    case ControllerTimer::allow_leave:
      s.bckspc_allow = 1;
      break;
    case ControllerTimer::forbid_leave:
      s.bckspc_allow = 0;
      break;
  }
}

void Controller::build_room() {
  Game& g = game();
  GameState& s = g.state;
  buttons(g, x, y);
  g.create_if_missing(Kind::camera, x, y, depth::unseen);
  s.gameover = 0;
  s.reward_ad = 0;
  g.world.destroy_all(id(Kind::videoad));
  start_menu_track(g);
}

void Controller::start_game() {
  Game& g = game();
  GameState& s = g.state;
  // The lead-in's timer belongs to the game whose PLAY set it. A game left
  // during its lead-in (possible once an earlier game has allowed leaving)
  // leaves the timer running into the menu; there it finds no game to start.
  if (req(s.play, 0)) return;
  g.create_if_missing(Kind::button_pause_small, x, y, depth::menu);
  for (Kind k : kinds_with<kind_flag::start_of_game>()) g.create_if_missing(k, x, y, depth::shooters);
  count_created = 0;
  shown.games += 1;
  schedule(g, ControllerTimer::allow_leave, 90);
  storedestroy(g);
  g.audio.play(snd_siren, 0, false);
  music_start(g);
  s.gamescore = 0;
  s.lives = 3;
}

void Controller::on_step() {
  Game& g = game();
  GameState& s = g.state;
  World& w = g.world;

  // 1. The window's cursor.
  update_system_cursor(g);
  cursor_frame = std::fmod(cursor_frame + cursor_speed, sprite_info(spr_cursor).frames);

  // 2. Score-line fade.
  alpha_score(g, *this);

  // 3. Volumes follow the settings until the game is lost.
  if (req(s.gameover, 0)) apply_volumes(g);

  // 4. Rainbow colour: the counter runs 1, 2, ..., 256, 1, ...
  if (c_switchrainbow > 255) c_switchrainbow = 0;
  c_switchrainbow += 1;
  s.colour = colour_hsv(c_switchrainbow, 255, 255);

  // 5. The tally of a lost game.
  if (req(s.gameover, 1) && req(count_created, 0) && !w.exists(id(Kind::count))) {
    w.create_kind(id(Kind::count), x, y, depth::tally);
    count_created = 1;
  }

  // 6. Pause freezes everything outside the keep-active list.
  if (req(s.pause, 1)) {
    for (Instance* i : w.snapshot())
      if (!keeps_active_in_pause(i->kind())) w.freeze(*i);
    if (s.ads == 1 && g.in_menu_room()) {
      g.create_if_missing(Kind::ads_banner, 0, 0, depth::unseen);
      if (g.world.exists(id(Kind::ads_banner)) && req(s.play, 0)) g.ads.show_banner();
    }
    if (req(s.play, 1)) g.ads.hide_banner();
    language(g, *this);
  } else {
    w.unfreeze_all();
  }

  // 7.
  destroybuttons(g);

  // 8. Focus rules. The video itself may take the focus while the game waits
  // for its result.
  if (!g.input.focus() || g.input.suspended()) {
    if (!req(s.gameover, 1) && !waiting_for_reward(s)) s.pause = 1;
  } else {
    if (req(s.play, 0)) s.pause = 0;
    if (req(s.gameover, 1)) s.pause = 0;
  }

  // 9. Out of play, the play objects go.
  if (req(s.play, 0)) {
    for (Kind k : kinds_with<kind_flag::play_object>()) w.destroy_all(id(k));
  }

  // 10. Advertising start-up, and 11. an interstitial when one is due.
  if (s.ads == 1) g.create_if_missing(Kind::ads_init, 0, 0, depth::unseen);
  if (g.in_menu_room() && s.ads == 1 && s.ad == 1)
    g.create_if_missing(Kind::ads_interst, W / 2, H / 2, depth::unseen);

  // 12.
  if (req(s.gameover, 1)) w.destroy_all(id(Kind::spawner));

  step_shown_controls(g, shown);
}

void Controller::on_key_press(int code) {
  fullscreen_key(game(), code);
  menu_key(game(), focus, code, true);
}

void Controller::on_key_release(int code) {
  if (code == key::escape || code == key::back) escape_or_back(code);
  if (code == key::printscreen) screenshot_key(game(), code);
  menu_key(game(), focus, code, false);
}

void Controller::on_global_release(int, double, double) { fullscreen_on_release(game()); }

void Controller::escape_or_back(int code) {
  Game& g = game();
  GameState& s = g.state;
  const double banner_delay = code == key::escape ? 10 : room_speed;
  const bool menu = g.in_menu_room();
  if (req(s.pause, 1)) music_stop(g);
  if (menu && req(s.play, 0)) {
    g.world.create<FadeReverseEnd>(x, y, depth::fades);
  } else if (menu && req(s.play, 1) && req(s.pause, 0)) {
    if (!waiting_for_reward(s)) {  // no more than the loss of focus does
      s.pause = 1;
      schedule(g, ControllerTimer::banner, banner_delay);
    }
  } else if (menu && req(s.play, 1) && req(s.pause, 1) && req(s.bckspc_allow, 1)) {
    s.play = 0;
    s.pause = 0;
    schedule(g, ControllerTimer::forbid_leave, 1);
    schedule(g, ControllerTimer::build_room, 1);
    schedule(g, ControllerTimer::banner, banner_delay);
    g.world.destroy_all(id(Kind::enemy));
    music_stop(g);
    count_created = 0;
  }
  save_settings(g);
}

void Controller::on_draw(DrawList& out) { draw_cursor(*this, out); }
void Controller::on_draw_end(DrawList& out) {
  draw_menu_focus(game(), focus, out);
  draw_shown_controls(game(), shown, out);
  draw_score_lines(*this, out);
}
void Controller::on_draw_gui(DrawList&) { last_pass(*this); }

}  // namespace cl
