#include "gameplay/spawner.hpp"

#include <algorithm>
#include <cmath>

#include "audio/music.hpp"
#include "core/legible.hpp"
#include "effects/popups.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/skin.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

// Horizontal offsets of the life icons from the room's centre line, in
// drawing order; returns how many icons there are (none for 0 lives or fewer).
int life_icon_offsets(double lives, double (&out)[5]) {
  constexpr double bor = 128;
  auto fill = [&](std::initializer_list<double> v) {
    std::copy(v.begin(), v.end(), out);
    return int(v.size());
  };
  if (req(lives, 5)) return fill({0, bor, -bor, 2 * bor, -2 * bor});
  if (req(lives, 4)) return fill({-bor / 1.5, bor / 1.5, 2 * bor, -2 * bor});
  if (req(lives, 3)) return fill({0, 1.5 * bor, -1.5 * bor});
  if (req(lives, 2)) return fill({-bor / 1.5, bor / 1.5});
  if (req(lives, 1)) return fill({0});
  return 0;
}

}  // namespace

void Spawner::on_create() {
  x = W / 2;
  y = -(H / 5);
  sprite = spr_spawner;  // never drawn: its box measures the spacing and stops bullets
  set_timer(1, w_inter);
  // The kill zone at the bottom of the lane outlives every game: blocks still
  // falling during a game-over fade must reach it after the spawner is gone.
  game().create_if_missing(Kind::destroyer, W / 2, H, depth::kill_zone);
}

double Spawner::distance_to_blocks() {
  World& w = world();
  const Box a = w.bounding_box(*this);
  double best = -1;
  // A block squeezed to zero width still has its place in the lane, so the
  // boxes are measured whatever their size.
  w.each(id(Kind::enemy), [&](Instance& e) {
    if (e.frozen()) return;
    const Box b = w.bounding_box(e);
    const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
    const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < best) best = d;
  });
  return best;
}

void Spawner::release() {
  tt_bl -= 1;
  Enemy& e = world().create<Enemy>(x, y, depth::blocks);
  e.vspd = vspd;
  skin(e);
}

void Spawner::advance_wave() {
  next_wave = 1;
  wave += 1;
  if (rlt(bl, 6)) bl += 1;
  if (rge(bl, 6) && rlt(bl, 10)) bl += 0.5;
  if (rge(bl, 10)) bl += 0.25;
  tt_bl = std::floor(bl);
  if (rlt(vspd, 12.5)) vspd *= 1.1;
  else if (rlt(vspd, 17.5)) vspd *= 1.045;
  else if (rlt(vspd, 22.5)) vspd *= 1.025;
  else if (rlt(vspd, 30)) vspd *= 1.007;
  else vspd *= 1.00025;
  if (rle(w_inter, 4 * rs) && rgt(w_inter, 1 * rs)) w_inter -= 0.05 * rs;
  set_timer(1, w_inter);
  world().create_kind(id(Kind::fade_rainbow), x, y, depth::rainbow_flash);
  game().audio.play(snd_increase, 0, false);
  musicspeed(game(), bl);
}

void Spawner::on_step() {
  GameState& s = st();
  World& w = world();
  if (req(s.gameover, 0)) {
    // 1. Spacing grows with the speed.
    vspc = 5 * vspd + 256;
    // 2. One block at most per frame, once the last one is far enough down.
    if (rge(tt_bl, 1) && req(next_wave, 0)) {
      const double d = distance_to_blocks();
      if (d < 0 || rgt(d, vspc)) release();
    }
    // 3. A wave with a miss is played again, a little slower, at once.
    if (req(s.fail, 1) && rlt(tt_bl, 1) && !w.exists(id(Kind::enemy))) {
      tt_bl = bl;
      vspd *= 0.95;
      s.fail = 0;
    }
    // 4. A clean wave: the next one is longer and faster.
    if (rle(tt_bl, 0) && req(next_wave, 0) && req(s.fail, 0) && !w.exists(id(Kind::enemy)))
      advance_wave();
  }
  // 5. The fraction of a wave is never released.
  if (rlt(tt_bl, 1)) tt_bl = 0;
}

void Spawner::on_timer(int n) {
  if (n != 1) return;
  Game& g = game();
  GameState& s = g.state;
  next_wave = 0;
  if (rle(s.lives, 4)) {
    life_part += 1;
    if (rge(life_part, 3)) {
      s.lives += 1;
      life_part = 0;
      g.audio.play(snd_life, 0, false);
    }
  }
  if (req(s.lives, 4)) {
    spawn_points(g, W / 2, H / 3, 50, s.colour).depth = depth::bonus_popups;
    s.gamescore += 50;
    g.audio.play(snd_bonus1, 0, false);
  }
  if (req(s.lives, 5)) {
    spawn_points(g, W / 2, H / 3, 100, s.colour).depth = depth::bonus_popups;
    s.gamescore += 100;
    g.audio.play(snd_bonus2, 0, false);
  }
}

void Spawner::on_draw(DrawList& out) {
  // The life icons share the left frame strip's fade.
  const Instance* strip = world().first(id(Kind::grid_l));
  if (!strip) return;
  double offsets[5];
  const int n = life_icon_offsets(st().lives, offsets);
  for (int i = 0; i < n; ++i)
    legible_sprite(out, spr_live, 0, W / 2 + offsets[i], H / 15, 0.75, 0.75, 0, st().colour, strip->alpha);
}

}  // namespace cl
