#include "control/registry.hpp"

#include "control/controller.hpp"
#include "control/pad.hpp"
#include "core/game.hpp"
#include "effects/camera.hpp"
#include "effects/fades.hpp"
#include "effects/glitter.hpp"
#include "effects/overlay.hpp"
#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "effects/shake.hpp"
#include "gameover/ads.hpp"
#include "gameover/glintra.hpp"
#include "gameover/tally.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/frame.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"
#include "screens/comfort.hpp"
#include "screens/intro.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/menu_title.hpp"
#include "screens/pause_button.hpp"
#include "screens/store.hpp"
#include "screens/widgets.hpp"

namespace cl {

namespace {

template <class T>
void factory(World& w) {
  w.register_factory(T::kKind, [](World& world, double x, double y, double depth) -> Instance* {
    return &world.create<T>(x, y, depth);
  });
}

}  // namespace

void register_kinds(World& w) {
#define CL_X(name, Class, ...)                                                             \
  static_assert(Class::kKind == id(Kind::name), #Class " is not the class of " #name); \
  factory<Class>(w);
  CL_KIND_TABLE(CL_X)
#undef CL_X
  for (Kind k : kinds_with<kind_flag::no_taps>()) w.leave_out_of_point_queries(id(k));
  // A block judges its bullet before the kill zone, so a bullet that meets a
  // block on the frame it reaches the bottom still counts.
  w.add_contact_rule(id(Kind::enemy), id(Kind::bullet));
  w.add_contact_rule(id(Kind::enemy), id(Kind::destroyer));
  w.add_contact_rule(id(Kind::bullet), id(Kind::destroyer));
  w.add_contact_rule(id(Kind::bullet), id(Kind::spawner));
  // Pad buttons stand in for keys and the play button's click.
  w.pad_router = PadRouter{};
}

}  // namespace cl
