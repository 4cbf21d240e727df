#pragma once
// A room: its name, size, background colour and named layers.
#include <string>
#include <vector>

#include "assets/catalogue.hpp"
#include "engine/colour.hpp"

namespace cl {

struct Layer {
  std::string name;
  double depth = 0;
  SpriteId background = spr_none;  // drawn tiled horizontally when set
  double x = 0, y = 0;             // position of a background layer
  double xscale = 1, yscale = 1;
  bool repeat_y = true;            // false: the background repeats along x only
  bool visible = true;
};

struct Room {
  std::string name;
  double width = 0, height = 0;  // set by whoever makes the room
  Colour background = rgb(13, 2, 33);
  std::vector<Layer> layers;

  Layer* layer(const std::string& n) {
    for (auto& l : layers)
      if (l.name == n) return &l;
    return nullptr;
  }
  const Layer* layer(const std::string& n) const {
    for (auto& l : layers)
      if (l.name == n) return &l;
    return nullptr;
  }
};

}  // namespace cl
