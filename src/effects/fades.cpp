/*
 * Steps the opacity of three full-screen fades and draws them as one view-sized rectangle.
 */
#include "effects/fades.hpp"

#include "engine/real.hpp"

namespace cl {

void draw_fade(DrawList& out, const World& w, Colour colour, double opacity) {
  out.rect(-1, -1, w.view_w, w.view_h, colour, opacity);
}

void Fade::on_step() {
  if (rle(opacity, 0)) destroy();
  else opacity -= 0.025;
}

void FadeRainbow::on_step() {
  if (rle(opacity, 0)) destroy();
  else opacity -= 0.03;
}

void FadeReverseEnd::on_step() {
  // From 0, step 15 first passes 1 (1.05), so step 16 quits.
  if (rgt(opacity, 1)) world().quit();
  else opacity += 0.07;
}

}  // namespace cl
