#include "gameplay/enemy.hpp"

#include "core/routines.hpp"
#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "effects/shake.hpp"
#include "gameplay/lanes.hpp"
#include "gameplay/skin.hpp"
#include "gameplay/spawner.hpp"
#include "platform/runtime/real.hpp"

namespace cl {

// ---- the block --------------------------------------------------------------

void Enemy::on_create() {
  Game& g = game();
  g.randomize();
  tint = kPlayColours[std::size_t(g.random.irange(0, (long long)kPlayColours.size() - 1))];
  frame = colour_frame(tint);
  const Spawner* sp = world().first<Spawner>();
  if (sp) {
    x = sp->x;
    y = sp->y;
  }
  sprite = spr_enemy1;
  mask = spr_bodymask;
  vspd = 0;
  angle = 0;
  aspd = 0;
  tspd = g.random.range(3, 6);
  xscale = yscale = 1;
  alpha = 1;
  frame_speed = 0;
  const double centre = W / 2;
  const double w = sprite_width();
  xbmax = centre + 1.5 * w;
  xbmed_right = centre + 1.25 * w;
  xbmin = centre - 1.5 * w;
  xbmed_left = centre - 1.25 * w;

  // The tricks of the wave.
  const double wave = sp ? sp->wave : 1;
  if (rge(wave, 7) && rle(wave, 10)) aspd = tspd * g.random.choose({-1.0, 1.0});
  if (rge(wave, 11) && rle(wave, 15)) tween = 1;
  if (rge(wave, 16)) xtween = 1;
  if (rge(wave, 21)) tween = 2;
  if (rge(wave, 26)) {
    ialtween = 1;
    alpha = 0.25;
  }
  if (rge(wave, 31)) {
    ialtween = 2;
    alpha = 0.25;
  }
  if (rge(wave, 36) && rle(wave, 40)) yscale *= g.random.choose({-1.0, 1.0});
}

void Enemy::width_pulse() {
  const double r = ti * tween, s = to * tween;
  if (rge(xscale, ixbmin) && rlt(xscale, ixbmax) && req(ixsreverse, 0))
    xscale += (ixbmax - xscale) * r;
  if (rge(xscale, ixbmed) && req(ixsreverse, 0)) ixsreverse = 1;
  if (req(ixsreverse, 1)) xscale -= (ixbmax - xscale) * s;
  if (rlt(xscale, ixbmin)) {
    ixsreverse = 0;
    xscale = ixbmin;
  }
}

void Enemy::sway() {
  constexpr double rate = 0.035;
  if (rge(x, xbmin) && rle(x, xbmax) && req(reverse, 0)) x += (xbmax - x) * rate;
  if (rge(x, xbmed_right) && req(reverse, 0)) reverse = 1;
  if (rge(x, xbmin) && rle(x, xbmax) && req(reverse, 1)) x += (xbmin - x) * rate;
  if (rle(x, xbmed_left) && req(reverse, 1)) reverse = 0;
}

void Enemy::alpha_pulse() {
  const double s = req(ialtween, 2) ? to : ti;
  if (rge(alpha, ial_min) && rlt(alpha, ial_max) && req(ialreverse, 0))
    alpha += (ial_max - alpha) * ti;
  if (rge(alpha, ialmed) && req(ialreverse, 0)) ialreverse = 1;
  if (req(ialreverse, 1)) alpha -= (ial_max - alpha) * s;
  if (rlt(alpha, ial_min)) {
    ialreverse = 0;
    alpha = ial_min;
  }
}

void Enemy::turn_and_tween() {
  angle += aspd;  // spinning goes on through the game-over fade
  if (!req(st().gameover, 0)) return;
  if (rgt(tween, 0)) width_pulse();
  if (req(xtween, 1)) sway();
  if (rgt(ialtween, 0)) alpha_pulse();
}

void Enemy::on_step() {
  y += vspd;
  if (req(st().play, 0)) {
    destroy();
    return;
  }
  turn_and_tween();
  gameover(*this, vspd);
}

void Enemy::on_contact(Instance& other) {
  if (other.kind() == id(Kind::bullet)) hit_by(other);
  else if (other.kind() == id(Kind::destroyer)) reach_bottom();
}

void Enemy::hit_by(Instance& bullet) {
  Game& g = game();
  GameState& s = g.state;
  destroy();
  bullet.destroy();
  if (bullet.tint == tint) {
    spawn_explosion(g, x, y);
    g.audio.set_sound_pitch(snd_explosion, g.random.range(0.75, 1.25));
    g.audio.play(snd_explosion, 0, false);
    spawn_points(g, x, y, 10, s.colour);
    s.gamescore += 10;
    g.vibrate_if_on(100);
    start_shake(g, x, y, 4);
    spawn_debris(g, x, y, 20, tint, depth, sprite, 0.3);
  } else {
    s.lives -= 1;
    s.fail = 1;
    g.audio.play(snd_error, 0, false);
    spawn_negpoints(g, x, y, 10, c_black);
    if (rge(s.gamescore, 10)) s.gamescore -= 10;
    g.vibrate_if_on(200);
    start_shake(g, x, y, 6);
    spawn_debris(g, x, y, 20, s.colour, depth, sprite, 0.3);
    setgameover(g);
  }
}

void Enemy::reach_bottom() {
  Game& g = game();
  GameState& s = g.state;
  destroy();
  s.lives -= 1;
  g.audio.play(snd_error, 0, false);
  s.fail = 1;
  g.vibrate_if_on(150);
  start_shake(g, x, y, 6);
  setgameover(g);
}

void Enemy::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
  constexpr double kTrail[4][2] = {{8, 0.35}, {16, 0.25}, {24, 0.15}, {32, 0.1}};
  for (const auto& t : kTrail)
    out.sprite(sprite, frame, x, y - t[0], xscale, yscale, angle, tint, alpha * t[1]);
  colourblind(game(), out);
}

// ---- the kill zone -------------------------------------------------------------

void Destroyer::on_create() {
  mask = spr_destroyer;
  sprite = spr_none;
  const SpriteInfo& m = sprite_info(spr_destroyer);
  const double mw = m.mask_right - m.mask_left;
  const double mh = m.mask_bottom - m.mask_top;
  xscale = W / mw;
  yscale = kHeight / mh;
  // Put the mask's box, not the image's origin, where the strip belongs.
  x = W / 2 - ((m.mask_left + m.mask_right) / 2.0 - m.xorigin) * xscale;
  y = kTop + kHeight / 2 - ((m.mask_top + m.mask_bottom) / 2.0 - m.yorigin) * yscale;
}

}  // namespace cl
