#pragma once
// Every object kind of the game, in one table.
#include "platform/runtime/instance.hpp"

namespace cl {

// The table of kinds: B(name, Class) for a kind that is built, with the class
// that implements it; P(name) for a kind the game names but that is still to
// be built (creating one makes nothing). The enumeration below and the
// registry of the controller layer are generated from it, so a kind and its
// class are named in one place. Classes are only named here: this layer never
// sees them, only the registry does.
#define CL_KIND_TABLE(B, P)                                                     \
  B(controllers, Controller) B(fade, Fade) B(fade_rainbow, FadeRainbow)        \
  B(fade_reverse_end, FadeReverseEnd) B(shake, Shake) B(camera, Camera)         \
  B(parallax, Parallax) B(shader, Shader)                                       \
  B(glitterspawner, GlitterSpawner) B(glitter, Glitter)                         \
  B(glitter1, Glitter1) B(glitter2, Glitter2)                                   \
  B(points, Points) B(negpoints, NegPoints) B(debris, Debris)                   \
  B(explosion, Explosion)                                                       \
  B(spawner, Spawner) B(enemy, Enemy) B(destroyer, Destroyer)                   \
  B(bullet, Bullet) B(player, Player)                                           \
  B(button_shoot_1, ButtonShoot1) B(button_shoot_2, ButtonShoot2)               \
  B(button_shoot_3, ButtonShoot3) B(grid_l, GridL) B(grid_r, GridR)             \
  B(count, Tally) B(glintra, Glintra) B(ads_init, AdsInit)                     \
  B(ads_banner, AdsBanner) B(ads_interst, AdsInterst)                           \
  B(button_reward_tween, ButtonRewardTween) B(videoad, VideoAd)                 \
  B(button_start, ButtonStart) B(title, Title) B(title_sun, TitleSun)           \
  B(title_scr1, TitleScr1) B(title_scr2, TitleScr2) B(title_scr3, TitleScr3)    \
  B(button_music_small, ButtonMusicSmall) B(button_sound_small, ButtonSoundSmall) \
  B(button_vibration_small, ButtonVibrationSmall)                               \
  B(button_colourblind_small, ButtonColourblindSmall)                           \
  B(button_rate_small, ButtonRateSmall) B(button_quit_small, ButtonQuitSmall)   \
  B(button_currency, ButtonCurrency) B(button_pause_small, ButtonPauseSmall)                    \
  B(showtext, Caption)                                                          \
  B(button_buy, ButtonBuy) B(button_close, ButtonClose)                        \
  B(button_arrow_left, ButtonArrowLeft) B(button_arrow_right, ButtonArrowRight) \
  B(intro_new, IntroNew) B(scrnflash_intro, ScrnflashIntro)

// X(name, ...) for every kind, built or not, in the table's order.
#define CL_KINDS(X) CL_KIND_TABLE(X, X)

enum class Kind : KindId {
#define CL_X(name, ...) name,
  CL_KINDS(CL_X)
#undef CL_X
  kCount
};
static_assert(KindId(Kind::kCount) <= kMaxKinds);

inline constexpr KindId id(Kind k) { return KindId(k); }
const char* kind_name(KindId k);
// True for a kind of the table that is still to be built.
bool kind_is_planned(KindId k);

}  // namespace cl
