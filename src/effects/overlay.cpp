/*
 * Sets up one stretched, tiled sprite over the room, with an opacity that depends on the platform.
 */
#include "effects/overlay.hpp"

namespace cl {

double overlay_alpha(Platform p) {
  switch (p) {
    case Platform::desktop: return 0.15;
    case Platform::android: return 0.25;
  }
  // Reached only by a value outside the two cases.
  return 1;
}

void Shader::on_create() {
  sprite = spr_shader;
  alpha = overlay_alpha(game().system.platform());
  xscale = world().room().width;
  yscale = 3;
  depth = depth::overlay;
}

void Shader::on_draw(DrawList& out) { out.tiled(sprite, 0, 0, 0, xscale, yscale, c_white, alpha); }

}  // namespace cl
