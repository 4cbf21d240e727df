#include "control/kinds.hpp"

#include "control/controller.hpp"
#include "control/game.hpp"
#include "effects/fades.hpp"
#include "gameplay/enemy.hpp"
#include "gameplay/frame.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"
#include "effects/particles.hpp"
#include "effects/popups.hpp"
#include "effects/shake.hpp"
#include "gameover/glintra.hpp"
#include "gameover/tally.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/menu_title.hpp"
#include "screens/pause_button.hpp"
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
  factory<Shake>(w);
  factory<Points>(w);
  factory<NegPoints>(w);
  factory<Debris>(w);
  factory<Explosion>(w);
  factory<Caption>(w);
  factory<Spawner>(w);
  factory<Enemy>(w);
  factory<Destroyer>(w);
  factory<Bullet>(w);
  factory<Player>(w);
  factory<ButtonShoot1>(w);
  factory<ButtonShoot2>(w);
  factory<ButtonShoot3>(w);
  factory<GridL>(w);
  factory<GridR>(w);
  factory<Title>(w);
  factory<TitleSun>(w);
  factory<TitleScr1>(w);
  factory<TitleScr2>(w);
  factory<TitleScr3>(w);
  factory<ButtonStart>(w);
  factory<ButtonMusicSmall>(w);
  factory<ButtonSoundSmall>(w);
  factory<ButtonVibrationSmall>(w);
  factory<ButtonColourblindSmall>(w);
  factory<ButtonRateSmall>(w);
  factory<ButtonQuitSmall>(w);
  factory<ButtonPauseSmall>(w);
  factory<Tally>(w);
  factory<Glintra>(w);
  // Effects drawn over the controls (the explosion stands in front of the
  // shoot buttons for 17 frames after a hit low in the lane) must not take
  // the taps meant for them.
  for (Kind k : {Kind::explosion, Kind::debris, Kind::points, Kind::negpoints, Kind::fade,
                 Kind::fade_rainbow, Kind::fade_reverse_end, Kind::scrnflash_intro, Kind::shake,
                 Kind::glitter, Kind::glitter1, Kind::glitter2, Kind::shader})
    w.leave_out_of_point_queries(id(k));
  // A block judges its bullet before the kill zone, so a bullet that meets a
  // block on the frame it reaches the bottom still counts.
  w.add_contact_rule(id(Kind::enemy), id(Kind::bullet));
  w.add_contact_rule(id(Kind::enemy), id(Kind::destroyer));
  w.add_contact_rule(id(Kind::bullet), id(Kind::destroyer));
  w.add_contact_rule(id(Kind::bullet), id(Kind::spawner));
}

}  // namespace cl
