#pragma once
// Helpers for the gameplay tests: a headless game that is started like the
// play button starts it, and small readers of the world.
#include <stdexcept>
#include <vector>

#include "control/controller.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"
#include "support/harness.hpp"

namespace cl::test {

// Frames from the game's start until the controller has built the menu.
inline constexpr int kMenuBuilt = 31;

// Builds the menu, presses play and runs until the controller's timer 4 has
// created the play objects (the spawner's first frame).
inline void start_game(Harness& h) {
  h.run(kMenuBuilt);
  press_play(h.g());
  const int n = h.run_until([&] { return h.w().exists(id(Kind::spawner)); }, 200);
  if (n < 0) throw std::runtime_error("the spawner never appeared");
}

inline Spawner* spawner(Harness& h) { return h.w().first<Spawner>(); }

inline std::vector<Enemy*> blocks(Harness& h) {
  std::vector<Enemy*> out;
  h.w().each_of<Enemy>([&](Enemy& e) { out.push_back(&e); });
  return out;
}

// Draw commands of one sprite in the last frame.
inline std::vector<DrawCommand> drawn(Harness& h, SpriteId s) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : h.g().draw.commands())
    if (c.kind == DrawKind::sprite && c.sprite == s) out.push_back(c);
  return out;
}

}  // namespace cl::test
