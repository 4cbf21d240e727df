#include "gameplay/enemy.hpp"

#include <array>
#include <limits>

#include "core/routines.hpp"
#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "effects/shake.hpp"
#include "gameplay/lanes.hpp"
#include "gameplay/skin.hpp"
#include "gameplay/spawner.hpp"
#include "engine/real.hpp"

namespace cl {

// ---- the tricks -------------------------------------------------------------

namespace {

// One frame of a pulse of v (see Pulse): up by the share `grow` of its
// distance from the top while rising, down by `fall` times it while falling.
void pulse(double& v, Pulse& p, double grow, double fall) {
  if (rge(v, p.min) && rlt(v, p.max) && req(p.reverse, 0)) v += (p.max - v) * grow;
  if (rge(v, p.med) && req(p.reverse, 0)) p.reverse = 1;
  if (req(p.reverse, 1)) v -= (p.max - v) * fall;
  if (rlt(v, p.min)) {
    p.reverse = 0;
    v = p.min;
  }
}

// Spin: the spin rate, turning either way, even odds.
void start_spin(Enemy& e, Random& r, double) { e.spin.speed = e.spin.rate * r.choose({-1.0, 1.0}); }
void step_spin(Enemy& e) { e.angle += e.spin.speed; }

// Width pulse: level 1 at the easing shares, 2 at twice them.
void start_width(Enemy& e, Random&, double level) { e.width.level = level; }
void step_width(Enemy& e) {
  if (!rgt(e.width.level, 0)) return;
  pulse(e.xscale, e.width, Enemy::kGrow * e.width.level, Enemy::kFall * e.width.level);
}

// Sway: 0.035 of the way to the side's target each frame.
void start_sway(Enemy& e, Random&, double level) { e.sway.level = level; }
void step_sway(Enemy& e) {
  constexpr double rate = 0.035;
  Sway& s = e.sway;
  if (!req(s.level, 1)) return;
  double& x = e.x;
  if (rge(x, s.left) && rle(x, s.right) && req(s.reverse, 0)) x += (s.right - x) * rate;
  if (rge(x, s.turn_right) && req(s.reverse, 0)) s.reverse = 1;
  if (rge(x, s.left) && rle(x, s.right) && req(s.reverse, 1)) x += (s.left - x) * rate;
  if (rle(x, s.turn_left) && req(s.reverse, 1)) s.reverse = 0;
}

// Alpha pulse, from a quarter of full opacity: rising at the growing share,
// falling at it too (level 1) or at the collapsing share (level 2).
void start_fade(Enemy& e, Random&, double level) {
  e.fade.level = level;
  e.alpha = 0.25;
}
void step_fade(Enemy& e) {
  if (!rgt(e.fade.level, 0)) return;
  pulse(e.alpha, e.fade, Enemy::kGrow, req(e.fade.level, 2) ? Enemy::kFall : Enemy::kGrow);
}

// Flip: upside down (the trail too) or upright, even odds.
void start_flip(Enemy& e, Random& r, double) { e.yscale *= r.choose({-1.0, 1.0}); }

// A trick is on in the waves from `first` to `last`, at `level`; where two
// stages of a trick hold, the later one's level counts.
struct Stage {
  double first = 0, last = 0, level = 0;
};
constexpr double kEver = std::numeric_limits<double>::infinity();  // no last wave

struct Trick {
  std::array<Stage, 2> stages;                   // an unused one has level 0
  void (*start)(Enemy&, Random&, double level);  // on creation, in a wave of a stage
  void (*step)(Enemy&);                          // every frame (it looks whether it is on); may be none
  bool through_fade;                             // steps on through the game-over fade
};

// The tricks, in the order they draw their random numbers at creation and
// take their steps. Waves 1 to 6 play none.
constexpr Trick kTricks[] = {
    {{{{7, 10, 1}}}, start_spin, step_spin, true},
    {{{{11, 15, 1}, {21, kEver, 2}}}, start_width, step_width, false},
    {{{{16, kEver, 1}}}, start_sway, step_sway, false},
    {{{{26, kEver, 1}, {31, kEver, 2}}}, start_fade, step_fade, false},
    {{{{36, 40, 1}}}, start_flip, nullptr, false},
};

}  // namespace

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
  spin.speed = 0;
  spin.rate = g.random.range(3, 6);
  xscale = yscale = 1;
  alpha = 1;
  frame_speed = 0;
  const double centre = W / 2;
  const double w = sprite_width();
  sway.right = centre + 1.5 * w;
  sway.turn_right = centre + 1.25 * w;
  sway.left = centre - 1.5 * w;
  sway.turn_left = centre - 1.25 * w;

  // The tricks of the wave.
  const double wave = sp ? sp->wave : 1;
  for (const Trick& t : kTricks) {
    double level = 0;
    for (const Stage& stage : t.stages)
      if (rgt(stage.level, 0) && rge(wave, stage.first) && rle(wave, stage.last)) level = stage.level;
    if (rgt(level, 0)) t.start(*this, g.random, level);
  }
}

void Enemy::turn_and_tween() {
  const bool over = !req(st().gameover, 0);
  for (const Trick& t : kTricks)
    if (t.step && (!over || t.through_fade)) t.step(*this);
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
