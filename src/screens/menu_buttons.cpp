/*
 * Carries out what the menu's controls do from creation to release, for clicks and for the
 * keyboard focus, which calls the same on_pointer_release. GameState ties them together: play
 * decides whether a large button fades in or out and whether quitting is allowed, and colour tints
 * what is drawn. A toggle copies its setting into its frame at creation, then writes frame and
 * setting together on a release and saves. The step, bang and small drawing helpers are free
 * functions, so controls of different classes can share them.
 */
#include "screens/menu_buttons.hpp"

#include <cstdio>

#include "core/legible.hpp"
#include "core/routines.hpp"
#include "core/settings.hpp"
#include "effects/fades.hpp"
#include "effects/particles.hpp"
#include "effects/shake.hpp"
#include "engine/real.hpp"
#include "platform/web_address.hpp"
#include "text/language.hpp"

namespace cl {

namespace {

// The caption the play button shows until the text table names it; it
// stays for a language the table does not know.
constexpr const char* kPlayCaption = "P L A Y";

}  // namespace

// xscale goes in for both axes, so a change to yscale alone does not show.
void draw_small_control(const ControlBase& c, DrawList& out) {
  legible_sprite(out, c.sprite, c.frame, c.x, c.y, c.xscale, c.xscale, c.angle, game_of(c).state.colour, c.alpha);
}

// ---- the play button ----------------------------------------------------------------

void ButtonStart::on_create() {
  sprite = spr_button_start;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  buttondepth(*this);
  tween_create(*this);
  // Set before language(), which may replace it; the other way round the fallback would overwrite
  // the table's caption.
  str = kPlayCaption;
  language(game(), *this);
}

bool step_large_button(ControlBase& c) {
  const GameState& s = game_of(c).state;
  if (req(s.play, 0)) tween_step(c);
  if (req(s.play, 0)) {
    if (rlt(c.alpha, 1)) c.alpha += 0.04;
  } else if (req(s.play, 1)) {
    // From full opacity this takes 34 frames: after 33 the alpha is 0.01, after 34 it is -0.02 and
    // the button goes.
    c.alpha -= 0.03;
    if (rlt(c.alpha, 0)) {
      c.destroy();
      return false;
    }
  }
  return true;
}

void button_bang(Game& g, double x, double y) {
  g.audio.set_sound_pitch(snd_explosion, g.random.range(0.75, 1.25));
  // Tested once before the loop: inside it, the first copy would stop the other two. Only the
  // sound depends on the test; the buzz and the shake are asked for on each call.
  if (!g.audio.is_playing(snd_explosion))
    for (int i = 0; i < 3; ++i) g.audio.play(snd_explosion, 0, false);
  g.vibrate_if_on(150);
  start_shake(g, x, y, 7);
}

void ButtonStart::on_step() {
  // False means the button has just been destroyed, so nothing more may be done with it. Otherwise
  // it takes the title's x and slides along with it between pages.
  if (!step_large_button(*this)) return;
  if (const Instance* t = world().first(id(Kind::title))) x = t->x;
}

void ButtonStart::on_pointer_release(int) {
  Game& g = game();
  GameState& s = g.state;
  // Play on, pause off, and the controller starts the game 90 frames later.
  press_play(g);
  if (!g.world.exists(id(Kind::controllers))) return;
  button_bang(g, x, y);
  spawn_debris(g, x, y, 30, s.colour, depth);
}

void ButtonStart::on_draw(DrawList& out) {
  // Only the caption, centred over the hit area (whose origin is its bottom
  // centre), with a faint copy a pixel further down and right.
  const Colour c = st().colour;
  const double lift = sprite_height() / 2;
  constexpr double kLineSep = 10, kWrap = 1000;
  const double sx = kCaptionScale * xscale, sy = kCaptionScale * yscale;
  legible_caption(out, fnt_menu, str, x + 1, y + 1 - lift, c, alpha, sx, sy, angle, kLineSep, kWrap);
}

// ---- the setting toggles ------------------------------------------------------------

void ToggleBase::setup(const ToggleSetting& s) {
  setting_ = s;
  sprite = s.sprite;
  frame = 0;
  frame_speed = 0;
  can_change = 0;
  alpha = 0;
  roompos(*this);
  // The setting is a pointer to a GameState member, which lets one class serve all four toggles.
  gvar = game_of(*this).state.*s.setting;
  onoff(*this);
  buttondepth(*this);
  pts = " ";
  dad = handle();
  language(game_of(*this), *this);
}

void ToggleBase::on_timer(int n) {
  if (n == 0) can_change = 0;
}

// Qualified because the member alpha hides the free function of that name here.
void ToggleBase::on_step() { cl::alpha(*this); }

void ToggleBase::buzz(Buzz b) {
  Game& g = game_of(*this);
  if (b == Buzz::always) g.system.vibrate(setting_.ms);
  else if (b == Buzz::if_on) g.vibrate_if_on(setting_.ms);
}

void ToggleBase::on_pointer_release(int) {
  Game& g = game_of(*this);
  double& setting = g.state.*setting_.setting;
  // A release during the lock changes nothing and does not restart the timer: after a change at
  // frame 0, one at frame 10 is ignored and one at frame 20 works.
  if (req(can_change, 0)) {
    set_timer(0, kLock);
    can_change = 1;
    if (req(frame, 0)) {
      buzz(setting_.on);
      setting = 1;
      frame = 1;
      // The else below matters: frame is now 1, and a second plain if would switch the setting
      // straight back.
      showtext(*this);
    } else if (req(frame, 1)) {
      buzz(setting_.off);
      setting = 0;
      frame = 0;
      showtext(*this);
    }
    g.audio.play(snd_button, 0, false);
  }
  // Saved on every release, also while the toggle is locked.
  save_settings(g);
}

void ToggleBase::on_draw(DrawList& out) { draw_small_control(*this, out); }

// ---- the rating button ----------------------------------------------------------------

bool open_store_page(Game& g) {
  Config& c = g.config;
  if (is_web_address(c.store_page)) return g.system.open_url(c.store_page);
  if (!c.store_page_refusal_reported) {
    c.store_page_refusal_reported = true;
    if (c.store_page.empty())
      std::fprintf(stderr, "chromalane: config.ini names no store page ([store] page=); the rating button "
                           "opens nothing\n");
    else
      std::fprintf(stderr, "chromalane: the store page in config.ini is not an http:// or https:// address; "
                           "the rating button does not open it\n");
  }
  return false;
}

void ButtonRateSmall::on_create() {
  sprite = spr_button_rate;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  xscale = yscale = 1;
  alpha = 0;
  depth = depth::controls;
}

void ButtonRateSmall::on_step() { cl::alpha(*this); }

// The click sounds even when the address is refused, as the result is not looked at.
void ButtonRateSmall::on_pointer_release(int) {
  Game& g = game();
  g.audio.play(snd_button, 0, false);
  open_store_page(g);
}

void ButtonRateSmall::on_draw(DrawList& out) { draw_small_control(*this, out); }

// ---- the quit control -------------------------------------------------------------------

void ButtonQuitSmall::on_create() {
  sprite = spr_button_quit;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  alpha = 0;
  buttondepth(*this);
}

void ButtonQuitSmall::on_step() { cl::alpha(*this); }

void ButtonQuitSmall::on_pointer_release(int) {
  Game& g = game();
  // It stays in its slot, invisible, through a game: a tap there during
  // play must not end the application.
  if (!g.in_menu_room() || !req(g.state.play, 0)) return;
  g.audio.play(snd_button, 0, false);
  // A second release during the fade clicks again but starts no second fade.
  if (!g.world.exists(id(Kind::fade_reverse_end))) g.world.create<FadeReverseEnd>(x, y, depth::fades);
}

void ButtonQuitSmall::on_draw(DrawList& out) { draw_small_control(*this, out); }

}  // namespace cl
