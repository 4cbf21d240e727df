#pragma once
// Every object kind of the game, in one table.
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/instance.hpp"

namespace cl {

// What the rules make of a kind besides its class. A row of the table joins
// them with |.
using KindFlags = std::uint32_t;
namespace kind_flag {
enum : KindFlags {
  none = 0,
  // Drawn over the controls (the explosion stands in front of the shoot
  // buttons for 17 frames after a hit low in the lane): takes none of the
  // taps meant for them, being left out of point queries.
  no_taps = 1u << 0,
  // Runs on while the game is paused; the pause freezes every other kind.
  // The rewarded video is one: it waits for its result and pays it, and a
  // pause, which losing focus to the video itself may bring, must not stop
  // either.
  keep_active = 1u << 1,
  // A small control of the menu's top row: during play it goes once faded
  // out. The quit control goes with the others: left in place it would fade
  // back in alone, long before the rest of the row is rebuilt after a game.
  top_row = 1u << 2,
  // A control of the store page: the start of a game takes the page away.
  store_page = 1u << 3,
  // Made, when missing, as a game starts after its lead-in, in the table's
  // order.
  start_of_game = 1u << 4,
  // Goes as soon as no game is in play.
  play_object = 1u << 5,
  // A control of the comfort page: the start of a game takes the page away,
  // as it takes the store page.
  comfort_page = 1u << 6,
};
}  // namespace kind_flag

// The table of kinds: X(name, Class, flags), a row for every kind, with the
// class that implements it and its flags. The enumeration, the kind names,
// the lists the rules keep of kinds (`kinds_with`) and the registry of the
// controller layer are generated from it, so a kind is described in one
// place. Classes are only named here: this layer never sees them, only the
// registry does.
#define CL_KIND_TABLE(X)                                                   \
  X(controllers, Controller, keep_active)                                  \
  X(fade, Fade, no_taps)                                                   \
  X(fade_rainbow, FadeRainbow, no_taps)                                    \
  X(fade_reverse_end, FadeReverseEnd, no_taps)                             \
  X(shake, Shake, no_taps)                                                 \
  X(camera, Camera, none)                                                  \
  X(parallax, Parallax, keep_active)                                       \
  X(shader, Shader, no_taps | keep_active)                                 \
  X(glitterspawner, GlitterSpawner, keep_active)                           \
  X(glitter, Glitter, no_taps | keep_active)                               \
  X(glitter1, Glitter1, no_taps | keep_active)                             \
  X(glitter2, Glitter2, no_taps | keep_active)                             \
  X(points, Points, no_taps)                                               \
  X(negpoints, NegPoints, no_taps)                                         \
  X(debris, Debris, no_taps)                                               \
  X(explosion, Explosion, no_taps)                                         \
  X(spawner, Spawner, start_of_game | play_object)                         \
  X(enemy, Enemy, none)                                                    \
  X(destroyer, Destroyer, none)                                            \
  X(bullet, Bullet, none)                                                  \
  X(player, Player, none)                                                  \
  X(button_shoot_1, ButtonShoot1, start_of_game | play_object)             \
  X(button_shoot_2, ButtonShoot2, start_of_game | play_object)             \
  X(button_shoot_3, ButtonShoot3, start_of_game | play_object)             \
  X(grid_l, GridL, keep_active | start_of_game)                            \
  X(grid_r, GridR, keep_active | start_of_game)                            \
  X(count, Tally, none)                                                    \
  X(glintra, Glintra, none)                                                \
  X(ads_init, AdsInit, keep_active)                                        \
  X(ads_banner, AdsBanner, keep_active)                                    \
  X(ads_interst, AdsInterst, none)                                         \
  X(button_reward_tween, ButtonRewardTween, none)                          \
  X(videoad, VideoAd, keep_active)                                         \
  X(button_start, ButtonStart, none)                                       \
  X(title, Title, none)                                                    \
  X(title_sun, TitleSun, none)                                             \
  X(title_scr1, TitleScr1, none)                                           \
  X(title_scr2, TitleScr2, none)                                           \
  X(title_scr3, TitleScr3, none)                                           \
  X(button_music_small, ButtonMusicSmall, top_row)                         \
  X(button_sound_small, ButtonSoundSmall, top_row)                         \
  X(button_vibration_small, ButtonVibrationSmall, top_row)                 \
  X(button_colourblind_small, ButtonColourblindSmall, top_row)             \
  X(button_rate_small, ButtonRateSmall, top_row)                           \
  X(button_quit_small, ButtonQuitSmall, top_row)                           \
  X(button_currency, ButtonCurrency, top_row)                              \
  X(button_comfort_small, ButtonComfortSmall, top_row)                     \
  X(button_pause_small, ButtonPauseSmall, keep_active)                     \
  X(showtext, Caption, none)                                               \
  X(button_buy, ButtonBuy, store_page)                                     \
  X(button_close, ButtonClose, store_page)                                 \
  X(button_arrow_left, ButtonArrowLeft, store_page)                        \
  X(button_arrow_right, ButtonArrowRight, store_page)                      \
  X(comfort_flash, ComfortFlash, comfort_page)                             \
  X(comfort_shake, ComfortShake, comfort_page)                             \
  X(comfort_fullscreen, ComfortFullscreen, comfort_page)                   \
  X(comfort_language, ComfortLanguage, comfort_page)                       \
  X(comfort_close, ComfortClose, comfort_page)                             \
  X(intro_new, IntroNew, none)                                             \
  X(scrnflash_intro, ScrnflashIntro, no_taps)

enum class Kind : KindId {
#define CL_X(name, ...) name,
  CL_KIND_TABLE(CL_X)
#undef CL_X
  kCount
};
static_assert(KindId(Kind::kCount) <= kMaxKinds);

inline constexpr KindId id(Kind k) { return KindId(k); }
const char* kind_name(KindId k);

namespace kind_flag {
// The flags of every kind, in the table's order (the flags' names are this
// namespace's).
inline constexpr KindFlags kOfKind[] = {
#define CL_X(name, Class, flags) KindFlags(flags),
    CL_KIND_TABLE(CL_X)
#undef CL_X
};
}  // namespace kind_flag

// The flags of a kind; none for an id outside the table.
constexpr KindFlags kind_flags(KindId k) {
  return k < KindId(Kind::kCount) ? kind_flag::kOfKind[k] : KindFlags(kind_flag::none);
}
constexpr bool kind_has(KindId k, KindFlags flag) { return (kind_flags(k) & flag) != 0; }

template <KindFlags Flag>
consteval std::size_t count_kinds_with() {
  std::size_t n = 0;
  for (KindFlags f : kind_flag::kOfKind) n += (f & Flag) != 0;
  return n;
}

// The kinds that have the flag, in the table's order.
template <KindFlags Flag>
consteval std::array<Kind, count_kinds_with<Flag>()> kinds_with() {
  std::array<Kind, count_kinds_with<Flag>()> out{};
  std::size_t n = 0;
  for (KindId k = 0; k < KindId(Kind::kCount); ++k)
    if (kind_has(k, Flag)) out[n++] = Kind(k);
  return out;
}

}  // namespace cl
