#include "control/kinds.hpp"

#include "control/controller.hpp"
#include "control/game.hpp"
#include "effects/fades.hpp"
#include "screens/widgets.hpp"

namespace cl {

namespace {

constexpr const char* kNames[] = {
#define CL_X(name) #name,
    CL_KINDS(CL_X)
#undef CL_X
};

template <class T>
void factory(World& w) {
  w.register_factory(T::kKind, [](World& world, double x, double y, double depth) -> Instance* {
    return &world.create<T>(x, y, depth);
  });
}

}  // namespace

const char* kind_name(KindId k) { return k < KindId(Kind::kCount) ? kNames[k] : "?"; }

void register_kinds(World& w) {
  factory<Controller>(w);
  factory<Fade>(w);
  factory<FadeRainbow>(w);
  factory<FadeReverseEnd>(w);
  factory<Caption>(w);
}

}  // namespace cl
