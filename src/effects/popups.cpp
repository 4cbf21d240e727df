/*
 * Shows a score change as text that grows, rises and fades. A spawning function creates the object
 * and then fills in its number and tint; a one-frame timer sizes it from that number, and each
 * step animates it until its alpha runs out. Gains also refresh their tint each step, and losses
 * draw an outline first.
 */
#include "effects/popups.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "core/legible.hpp"
#include "engine/real.hpp"
#include "platform/storage.hpp"

namespace cl {

namespace {
constexpr int kGrowTimer = 0;
constexpr double kFade = 0.025;
constexpr double kSwell = 0.0175, kSwellJitter = 0.0075, kSwellFactor = 10;
}  // namespace

template <Kind K>
void Popup<K>::on_create() {
  this->depth = depth::popups;
  // The creator sets pts only after this handler has run, so the size waits for the timer;
  // computed here it would use the default 0.
  this->set_timer(kGrowTimer, 1);
}

template <Kind K>
void Popup<K>::on_timer(int n) {
  if (n != kGrowTimer) return;
  // 10 points give a scale of 1.4; 0 points give 1.
  this->xscale = this->yscale = 1 + pts / 25;
}

template <Kind K>
void Popup<K>::on_step() {
  this->alpha -= kFade;
  this->xscale += (kSwell + this->game().random.range(-kSwellJitter, kSwellJitter)) * kSwellFactor;
  this->yscale = this->xscale;
  this->y -= 1;
  if (rle(this->alpha, 0)) this->destroy();
}

template <Kind K>
void Popup<K>::on_draw(DrawList& out) {
  const std::string text = sign() + format_real(pts);
  if constexpr (K == Kind::points)  // in the rainbow colour: with its rim
    legible_text(out, fnt_text_points, text, this->x, this->y, this->tint, this->alpha, this->xscale, this->yscale, 0,
                 HAlign::centre, VAlign::top);
  else
    out.text(fnt_text_points, text, this->x, this->y, this->tint, this->alpha, this->xscale, this->yscale, 0,
             HAlign::centre, VAlign::top);
}

void NegPoints::on_draw(DrawList& out) {
  // Eight light copies around the text make the outline; the black text
  // goes on top.
  const std::string text = sign() + format_real(pts);
  // At scale 1.4 the copies sit 3.5 pixels out, one every 45 degrees.
  const double r = kNegOutlineWidth * xscale;
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    out.text(fnt_text_points, text, x + r * std::cos(a), y + r * std::sin(a), kNegOutline, alpha, xscale, yscale, 0,
             HAlign::centre, VAlign::top);
  }
  Popup::on_draw(out);
}

// The template bodies are in this source file, so both kinds are instantiated here for other
// sources to link.
template class Popup<Kind::points>;
template class Popup<Kind::negpoints>;

void Points::on_step() {
  tint = st().colour;
  Popup::on_step();
}

Points& spawn_points(Game& g, double x, double y, double pts, Colour tint) {
  Points& p = g.world.create<Points>(x, y, depth::popups);
  p.pts = pts;
  p.tint = tint;
  return p;
}

NegPoints& spawn_negpoints(Game& g, double x, double y, double pts, Colour tint) {
  NegPoints& p = g.world.create<NegPoints>(x, y, depth::popups);
  p.pts = pts;
  p.tint = tint;
  return p;
}

}  // namespace cl
