/*
 * Does the per-frame arithmetic on the fields controls share. A tweened control is set up by
 * tween_create, waits until `move` is set to grow, overshoots and settles in tween_step, and can
 * then be kicked by tween_reverse_step. The fades follow the play flag instead, roompos places
 * controls from one table, and showtext makes a Caption that copies its text from its owner as it
 * fades.
 */
#include "screens/widgets.hpp"

#include "core/legible.hpp"
#include "engine/real.hpp"
#include "text/language.hpp"

namespace cl {

void tween_create(ControlBase& c) {
  c.ini_target_scale = 1.1;
  c.end_target_scale = 1;
  c.mid_target_scale = 0.05;
  c.end_target_alpha = 1;
  c.ini_target_angle = 0.05;
  c.end_target_angle = 0;
  c.move = tween_phase::idle;
  c.ti = 0.035;
  c.to = 0.075;
  c.tial = 0.1;
  c.tai = 0.05;
  c.tao = 0.05;
  c.xscale = c.yscale = 0;
  c.alpha = 0;
  c.angle = 0;
}

void tween_step(ControlBase& c) {
  if (req(c.move, tween_phase::grow)) {
    if (rlt(c.xscale, c.ini_target_scale)) c.xscale += (c.ini_target_scale - c.xscale) * c.ti;
    if (rlt(c.yscale, c.ini_target_scale)) c.yscale += (c.ini_target_scale - c.yscale) * c.ti;
    if (rlt(c.alpha, c.end_target_alpha)) c.alpha += (c.end_target_alpha - c.alpha) * c.tial;
    if (rlt(c.angle, c.ini_target_angle)) c.angle += (c.ini_target_angle - c.angle) * c.tai;
  }
  // One value at its target is enough to end the growth, even if the others are still short. The
  // test ignores the phase, so at full alpha each call sets settle again; a kick lasts only while
  // this step is not called.
  if (req(c.xscale, c.ini_target_scale) || req(c.yscale, c.ini_target_scale) ||
      req(c.alpha, c.end_target_alpha) || req(c.angle, c.ini_target_angle))
    c.move = tween_phase::settle;
  if (req(c.move, tween_phase::settle)) {
    if (rgt(c.xscale, c.end_target_scale)) c.xscale += (c.end_target_scale - c.xscale) * c.to;
    if (rgt(c.yscale, c.end_target_scale)) c.yscale += (c.end_target_scale - c.yscale) * c.to;
    if (rgt(c.angle, c.end_target_angle)) c.angle += (c.end_target_angle - c.angle) * c.tao;
  }
}

void tween_reverse_step(ControlBase& c) {
  if (req(c.move, tween_phase::settle) && (req(c.xscale, c.end_target_scale) || req(c.yscale, c.end_target_scale)))
    c.move = tween_phase::kick;
  if (req(c.move, tween_phase::kick)) {
    // Moves away from 0.05, so each call widens the gap by 7.5%: 1 becomes 1.07125. Nothing here
    // ends the growth.
    if (rgt(c.xscale, c.mid_target_scale)) c.xscale += (c.xscale - c.mid_target_scale) * c.to;
    if (rgt(c.yscale, c.mid_target_scale)) c.yscale += (c.yscale - c.mid_target_scale) * c.to;
    if (rlt(c.angle, c.mid_target_scale)) c.angle += (c.mid_target_scale - c.angle) * c.tao;
  }
}

// From 1 a bump gives 1.1, and the next does nothing until the scale is back below 1.05, so bumps
// alone stay under 1.15.
void hover_bump(ControlBase& c) {
  if (rlt(c.xscale, 1.05)) c.xscale += 0.1;
  if (rlt(c.yscale, 1.05)) c.yscale += 0.1;
}

void alpha(ControlBase& c) {
  const double play = game_of(c).state.play;
  if (req(play, 0)) {
    if (rlt(c.alpha, 1)) c.alpha += 0.04;
  } else if (req(play, 1)) {
    if (rgt(c.alpha, 0)) c.alpha -= 0.01;
    // Steps of 0.01 end on 0 within the comparisons' tolerance, so a control that came in from 0
    // by 0.04 stays, unseen, to fade in again; only an alpha under 0 is destroyed.
    if (rlt(c.alpha, 0)) c.destroy();
  }
}

// From 0, shadscore takes 75 frames to its limit and alphascore 100, so on the way out shadscore
// is gone 25 frames earlier.
void alpha_score(Game& g, ScoreFade& f) {
  f.max_shadscore = 0.75;
  f.max_alphascore = 1;
  if (req(g.state.play, 0)) {
    if (rlt(f.shadscore, f.max_shadscore)) f.shadscore += 0.01;
    if (rlt(f.alphascore, f.max_alphascore)) f.alphascore += 0.01;
  } else if (req(g.state.play, 1)) {
    if (rgt(f.shadscore, 0)) f.shadscore -= 0.01;
    if (rgt(f.alphascore, 0)) f.alphascore -= 0.01;
  }
}

namespace {

struct Slot {
  Kind kind;
  double (*x)(double s);
  double (*y)(double s);
};

constexpr double top_row(double s) { return s; }
constexpr double centre_x(double) { return W / 2; }
constexpr double button_y(double) { return H / 2 + W / 2; }
constexpr double title_y(double) { return H / 2 - H / 10; }

// s is the control's own sprite width: with s = 100 the top row stands at x 100, 325, 475, 625,
// 775, 950 and W - 200. The close button's 250 has to match ButtonClose::kDrop, which its step
// adds.
const Slot kLayout[] = {
    {Kind::button_rate_small, [](double s) { return s; }, top_row},
    {Kind::button_music_small, [](double s) { return 2.25 * s + s; }, top_row},
    {Kind::button_sound_small, [](double s) { return 3.75 * s + s; }, top_row},
    {Kind::button_vibration_small, [](double s) { return 5.25 * s + s; }, top_row},
    {Kind::button_colourblind_small, [](double s) { return 6.75 * s + s; }, top_row},
    {Kind::button_currency, [](double s) { return 8.5 * s + s; }, top_row},
    {Kind::button_quit_small, [](double s) { return W - 2 * s; }, top_row},
    // Under the rating button, a toggle's gap below it: the top row has no
    // room left beside the counter's "x 999" on the desktop.
    {Kind::button_comfort_small, [](double s) { return s; }, [](double s) { return 2.5 * s; }},
    {Kind::button_pause_small, centre_x, button_y},
    {Kind::title, centre_x, title_y},
    {Kind::title_sun, centre_x, title_y},
    {Kind::button_start, centre_x, button_y},
    {Kind::button_buy, centre_x, button_y},
    {Kind::button_close, centre_x, [](double) { return H / 2 + W / 2 + 250; }},
};

}  // namespace

// Set the sprite first, since its width is read here. The listed controls are all moved, not just
// the caller, so a title that has slid away is put back at the centre and slides out again from
// there.
void roompos(ControlBase& c) {
  c.sw = c.sprite_width();
  World& w = c.world();
  for (const Slot& slot : kLayout) {
    w.each(id(slot.kind), [&](Instance& i) {
      auto* placed = dynamic_cast<ControlBase*>(&i);
      if (!placed) return;
      placed->x = slot.x(placed->sw);
      placed->y = slot.y(placed->sw);
    });
  }
}

void onoff(ControlBase& c) {
  if (req(c.gvar, 0)) c.frame = 0;
  else if (req(c.gvar, 1)) c.frame = 1;
}

void buttondepth(Instance& c) { c.depth = depth::controls; }

void showtext(ControlBase& c) {
  World& w = c.world();
  Game& g = game_of(c);
  // Old captions go before the new one is made, or it would be destroyed with them.
  w.destroy_all(id(Kind::showtext));
  Caption& cap = w.create<Caption>(W / 2, H / 5, depth::caption);
  language(g, c);
  cap.dad = c.dad;
  cap.tint = g.state.colour;
}

void Caption::on_create() {
  speed = 0;
  alpha = 1;
  depth = depth::caption;
  pts = " ";
  avr = 0.0125;
  xscale = yscale = 1;
}

void Caption::on_step() {
  alpha -= avr;
  // With the owner gone, the last text copied stays up for the rest of the fade.
  if (auto* owner = dynamic_cast<ControlBase*>(world().get(dad))) pts = owner->pts;
  if (rle(alpha, 0)) {
    destroy();
    return;
  }
  tint = st().colour;
}

void Caption::on_draw(DrawList& out) {
  legible_text(out, fnt_menu, pts, x, y, tint, alpha, 1, 1, 0, HAlign::centre, VAlign::top);
}

}  // namespace cl
