#include "effects/camera.hpp"

#include <algorithm>
#include <string>

#include "engine/real.hpp"

namespace cl {

void Camera::on_create() {
  mode = 1;
  for (int k = 0; k < kBackgroundLayers; ++k) offset[k] = -step[k];
}

void Camera::on_step() {
  World& w = world();
  Room& room = w.room();
  // Keep the view inside the room; the camera never moves it by itself.
  w.view_x = std::clamp(w.view_x, 0.0, std::max(0.0, room.width - w.view_w));
  w.view_y = std::clamp(w.view_y, 0.0, std::max(0.0, room.height - w.view_h));
  const GameState& s = st();
  if (!req(s.play, 1) || !req(s.pause, 0)) return;
  for (int k = 0; k < kBackgroundLayers; ++k) {
    Layer* layer = room.layer(background_layer_name(k + 1));
    if (!layer) continue;
    offset[k] -= step[k];
    layer->x = w.view_x + offset[k];
  }
}

}  // namespace cl
