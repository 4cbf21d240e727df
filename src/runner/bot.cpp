#include "runner/bot.hpp"

#include "core/routines.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/lanes.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

constexpr int kLookAhead = 240;  // frames the bot is willing to wait for a better shot

// Advances a stand-in of the block by one frame of its own rules.
void advance(Enemy& e) {
  e.y += e.vspd;
  e.turn_and_tween();
}

// Where a bullet fired now meets the block in the state `e`: the block's y on
// that frame, or -1 when the bullet passes it or the block reaches the bottom
// first.
double shoot_at(const World& w, const Instance* zone, Enemy e) {
  Bullet b;
  b.sprite = spr_bullet;
  b.xscale = 1.35;
  b.yscale = 1;
  b.x = W / 2;
  for (double by = H - Bullet::kSpeed; by > -H / 5; by -= Bullet::kSpeed) {
    advance(e);
    b.y = by;
    if (w.overlap(e, b)) return e.y;  // a block judges its bullet before the kill zone
    if (zone && w.overlap(e, *zone)) return -1;
  }
  return -1;
}

}  // namespace

int fire_key(Colour c) {
  const Lane* l = lane_of_colour(c);
  return l ? l->key : 0;
}

double Bot::meeting_y(const Game& g, const Enemy& block, int delay) {
  const World& w = g.world;
  const Instance* zone = w.first(id(Kind::destroyer));
  Enemy e = block;  // a stand-in, never part of the world
  for (int i = 0; i < delay; ++i) {
    advance(e);
    if (zone && w.overlap(e, *zone)) return -1;
  }
  return shoot_at(w, zone, e);
}

void Bot::before_frame(Game& g) {
  const GameState& s = g.state;
  World& w = g.world;
  if (!req(s.play, 1) || !req(s.gameover, 0) || !req(s.pause, 0)) return;
  if (w.exists(id(Kind::bullet)) || !w.exists(id(Kind::player))) return;
  for (const Lane& l : kLanes) {
    const Instance* b = w.first(id(l.button));
    if (!b || b->frozen()) return;
  }
  const Enemy* lowest = nullptr;
  w.each_of<Enemy>([&](Enemy& e) {
    if (!e.frozen() && (!lowest || e.y > lowest->y)) lowest = &e;
  });
  if (!lowest) return;

  const Instance* zone = w.first(id(Kind::destroyer));
  const double now = shoot_at(w, zone, *lowest);
  if (now < 0) return;
  if (now < reach_y_) {
    // Wait while a later shot would still meet the block further down.
    Enemy later = *lowest;
    for (int t = 1; t <= kLookAhead; ++t) {
      advance(later);
      if (zone && w.overlap(later, *zone)) break;
      if (shoot_at(w, zone, later) >= reach_y_) return;
    }
  }
  Colour c = lowest->tint;
  if (aim_ == Aim::wrong) c = kPlayColours[(colour_frame(c) + 1) % 3];
  const int code = fire_key(c);
  if (code == 0) return;
  g.input.key_down(code);
  g.input.key_up(code);
  ++shots_;
}

double current_wave(const Game& g) {
  const Spawner* s = g.world.first<Spawner>();
  return s ? s->wave : 0;
}

bool play_to_wave(Game& g, Bot& bot, double wave, std::uint64_t max_frames,
                  const std::function<void()>& between_frames) {
  press_play(g);
  for (std::uint64_t i = 0; i < max_frames && current_wave(g) < wave; ++i) {
    if (between_frames) between_frames();
    bot.before_frame(g);
    g.tick();
    if (g.state.gameover != 0) return false;
  }
  return current_wave(g) >= wave;
}

}  // namespace cl
