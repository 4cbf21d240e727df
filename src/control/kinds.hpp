/*
 * Lists each object kind once in CL_KINDS and expands that list into the enumerators of Kind, so a
 * kind's number is its place in the list: controllers is 0, fade is 1. Inserting a name renumbers
 * the kinds after it, and a name listed twice does not compile.
 */
#pragma once
// Every object kind of the game.
#include "platform/instance.hpp"

namespace cl {

#define CL_KINDS(X)                                                              \
  X(controllers) X(fade) X(fade_rainbow) X(fade_reverse_end) X(shake) X(camera)  \
  X(parallax) X(shader) X(glitterspawner) X(glitter) X(glitter1) X(glitter2)     \
  X(points) X(negpoints) X(debris) X(explosion)                                  \
  X(spawner) X(enemy) X(destroyer) X(bullet) X(player)                           \
  X(button_shoot_1) X(button_shoot_2) X(button_shoot_3) X(grid_l) X(grid_r)      \
  X(count) X(glintra) X(ads_init) X(ads_banner) X(ads_interst)                   \
  X(button_reward_tween) X(videoad)                                              \
  X(button_start) X(title) X(title_sun) X(title_scr1) X(title_scr2) X(title_scr3) \
  X(button_music_small) X(button_sound_small) X(button_vibration_small)          \
  X(button_colourblind_small) X(button_rate_small) X(button_quit_small)          \
  X(button_currency) X(button_pause_small) X(showtext)                           \
  X(button_buy) X(button_close) X(button_arrow_left) X(button_arrow_right)       \
  X(intro_new) X(scrnflash_intro)

enum class Kind : KindId {
#define CL_X(name) name,
  CL_KINDS(CL_X)
#undef CL_X
  kCount
};
// kCount follows the last name, so it equals the number of kinds. Tables of kMaxKinds entries
// indexed by KindId, such as the bitset in Game's constructor, rely on this bound.
static_assert(KindId(Kind::kCount) <= kMaxKinds);

inline constexpr KindId id(Kind k) { return KindId(k); }
const char* kind_name(KindId k);

}  // namespace cl
