/*
 * Picks block images by the chosen skin and draws the colour-blind markers; skin() runs once as a
 * block or shoot button is set up, colourblind() in every shoot button's draw.
 */
#include "gameplay/skin.hpp"

#include "core/hardcore.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

constexpr SpriteId kEnemyImages[12] = {
    spr_enemy1, spr_enemy2, spr_enemy3, spr_enemy4,  spr_enemy5,  spr_enemy6,
    spr_enemy7, spr_enemy8, spr_enemy9, spr_enemy10, spr_enemy11, spr_enemy12,
};

}  // namespace

// Skins count from 1, the table from 0: 12 reads entry 11, 13 falls back.
SpriteId skin_image(int n) { return n >= 1 && n <= 12 ? kEnemyImages[n - 1] : spr_enemy1; }

void skin(Instance& caller) {
  Game& g = game_of(caller);
  const GameState& s = g.state;
  for (int k = 1; k <= 12; ++k) {
    // A chosen skin that is not owned matches nothing here and falls through.
    if (req(s.skin, k) && req(s.sbuy_of(k), 1)) {
      caller.sprite = kEnemyImages[k - 1];
      return;
    }
  }
  if (is_hardcore(s)) {
    // Each call advances the game's random sequence.
    caller.sprite = kEnemyImages[g.random.irange(0, 11)];
    return;
  }
  caller.sprite = spr_enemy1;
}

void colourblind(Game& g, DrawList& out) {
  if (!req(g.state.colourblind, 1)) return;
  World& w = g.world;
  w.each(id(Kind::enemy), [&](Instance& e) {
    if (e.frozen()) return;
    const int f = colour_frame(e.tint);
    // A tint outside the lanes' colours gives -1: no marker.
    if (f >= 0) out.sprite(spr_colbl_assist, f, e.x, e.y, 2, 2, 0, c_white, 1);
  });
  for (const Lane& l : kLanes) {
    w.each(id(l.button), [&](Instance& b) {
      if (b.frozen()) return;
      out.sprite(spr_colbl_assist, l.frame, b.x, b.y + 0.55 * b.sprite_height(), 2, 2, 0,
                 c_white, 1);
    });
  }
}

}  // namespace cl
