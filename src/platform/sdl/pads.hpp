#pragma once
// Game pads through SDL's game-controller layer and its database of pads:
// pads plugged in or out while the game runs are opened and closed, their
// buttons reach the game's input (all pads as one), and they rumble.
#include <SDL.h>

#include <array>
#include <vector>

#include "engine/input.hpp"

namespace cl {

// The game's pad button of an SDL game-controller button, or -1.
int game_pad_button(int sdl_button);

class Pads {
 public:
  // Nothing is opened here: SDL reports every pad, those plugged in before
  // the start included, as added.
  Pads() = default;
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Takes the game-controller events: pads added and removed, buttons.
  // False for any other event.
  bool handle(const SDL_Event& e, Input& in);

  int count() const { return int(open_.size()); }
  // Rumbles every open pad for `ms` milliseconds; false when none can.
  bool rumble(int ms);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    std::array<bool, pad::count> held{};
  };
  void add(int device_index, Input& in);
  void remove(SDL_JoystickID id, Input& in);
  void button(SDL_JoystickID id, int sdl_button, bool down, Input& in);
  bool held_elsewhere(const Pad* except, int button) const;

  std::vector<Pad> open_;
};

}  // namespace cl
