#include "gameover/glintra.hpp"

#include "core/legible.hpp"
#include "engine/real.hpp"

namespace cl {

void Glintra::on_create() {
  sprite = spr_glintra;
  xscale = yscale = 1.5;
  alpha = 1;
  vspd = 7.5;
  tint = st().colour;  // in the rainbow from the frame it appears
  st().glintras += 1;
  game().audio.play(snd_glintra, 0, false);
}

void Glintra::on_step() {
  tint = st().colour;
  y -= vspd;
  alpha -= vspd / 200;
  if (rlt(alpha, 0)) destroy();
}

void Glintra::on_draw(DrawList& out) {
  // "+1" to the left of the gem and a little above its middle, both in the
  // rainbow colour.
  legible_text(out, fnt_menu, "+1", x - 0.8 * sprite_width(), y - (sprite_height() / 4 + 7.5), tint, alpha, 1, 1, 0,
               HAlign::centre, VAlign::middle);
  legible_sprite(out, sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
}

}  // namespace cl
