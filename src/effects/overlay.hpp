#pragma once
// The texture overlay: a scan-line pattern laid over the whole room, faintly,
// in the menu, in play and in pause. It is never removed.
#include "core/game.hpp"

namespace cl {

// Opacity of the overlay on a platform: faint on the desktop, a little
// stronger on phones.
double overlay_alpha(Platform p);

class Shader : public Object<Kind::shader> {
 public:
  void on_create() override;
  // The image tiled from the room's top-left corner, each tile stretched by
  // the room width across and by 3 down, in white at the overlay's opacity.
  void on_draw(DrawList& out) override;
};

}  // namespace cl
