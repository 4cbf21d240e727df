/*
 * Tops up three populations of twinkles and sinks them. The spawner's step counts each kind and
 * arms that kind's timer, whose handler creates the twinkle. The twinkle then picks its own size
 * and place and destroys itself when its animation ends.
 */
#include "effects/glitter.hpp"

#include <cmath>

#include "engine/real.hpp"

namespace cl {

void GlitterSpawner::on_step() {
  for (int n = 0; n < 3; ++n) {
    const GlitterKind& k = kGlitterKinds[n];
    // The pending mark keeps a second timer from being armed while a glitter is due, so a kind one
    // below its cap gains one and stops there.
    if (int(world().count(id(k.kind))) < k.cap && req(pending[n], 0)) {
      pending[n] = 1;
      set_timer(n, 1);
    }
  }
}

void GlitterSpawner::on_timer(int n) {
  if (n < 0 || n >= 3) return;
  pending[n] = 0;
  world().create_kind(id(kGlitterKinds[n].kind), x, y, kGlitterKinds[n].depth);
}

template <int N>
void GlitterOf<N>::on_create() {
  constexpr GlitterKind k = kGlitterKinds[N];
  Random& r = this->game().random;
  this->xscale = r.range(0.125, 0.625) + k.xscale_extra;
  this->yscale = 1.5 * this->xscale;
  this->depth = k.depth;
  this->sprite = spr_glitter;
  this->tint = rgb(200, 200, r.irange(225, 255));
  // A place away from the first kind's twinkles, drawn again until it is.
  const double hw = std::abs(this->sprite_width()) / 2, hh = std::abs(this->sprite_height()) / 2;
  const World& w = this->world();
  const double rw = w.room().width, rh = w.room().height;
  auto too_close = [&] {
    const Instance* near = w.nearest(this->x, this->y, id(Kind::glitter), this);
    return near && rlt(std::hypot(near->x - this->x, near->y - this->y), spawndist);
  };
  // This draw replaces the spawner's position. With no first-kind glitter near is null and the
  // first draw stands; otherwise the loop runs until a place fits, so spawndist must leave free
  // room.
  do {
    this->x = r.range(hw, rw - hw);
    this->y = r.range(hh, rh - hh);
  } while (too_close());
}

template <int N>
void GlitterOf<N>::on_step() {
  constexpr GlitterKind k = kGlitterKinds[N];
  if (rge(this->frame, kGlitterLastFrame)) {
    this->destroy();
    return;
  }
  this->y += this->game().random.range(k.sink_min, k.sink_max);
}

template class GlitterOf<0>;
template class GlitterOf<1>;
template class GlitterOf<2>;

}  // namespace cl
