#pragma once
// The catalogue: every sprite, font and sound of the game by name, with the
// metadata that the game logic, the renderer and the asset tools share.
// Sizes are in room pixels at scale 1.
#include <cstdint>

namespace cl {

// The room the game is laid out in, in room pixels (portrait). Defined here
// once, beside the art whose sizes follow from it; the game core and the
// window's renderer take it from here and pass it on.
inline constexpr int kRoomWidth = 1080;
inline constexpr int kRoomHeight = 1920;
struct RoomSize {
  int width, height;
};
inline constexpr RoomSize kRoom{kRoomWidth, kRoomHeight};
// Logic frames a second: the game's rules count time in frames of this rate,
// the window's loop paces them, the runner's clock and recordings follow it.
inline constexpr int kFrameRate = 60;

// X(name, width, height, frames, xorigin, yorigin, mask_left, mask_top,
//   mask_right, mask_bottom, frames_per_step)
// The mask is a box in sprite pixels, [left, right) x [top, bottom).
// frames_per_step is the image's own animation rate.
// The masks of controls follow what is drawn, within a few pixels: the small
// round controls, the pause button and the shoot buttons' ring (which the
// shoot buttons take as their mask) keep to their circle; the play button's
// unseen image is its caption's box, as wide as the widest caption of the six
// languages.
#define CL_SPRITES(X)                                                     \
  X(spr_cursor, 64, 64, 8, 8, 8, 0, 0, 64, 64, 0.25)                      \
  X(spr_enemy1, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy2, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy3, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy4, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy5, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy6, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy7, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy8, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy9, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_enemy10, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                \
  X(spr_enemy11, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                \
  X(spr_enemy12, 192, 192, 3, 96, 96, 0, 0, 192, 192, 0.0)                \
  X(spr_bodymask, 192, 192, 1, 96, 96, 16, 16, 176, 176, 0.0)             \
  X(spr_colbl_assist, 32, 32, 3, 16, 16, 0, 0, 32, 32, 0.0)               \
  X(spr_button_shoot, 128, 128, 1, 64, 64, 0, 0, 128, 128, 0.0)           \
  X(spr_button_circle, 160, 160, 1, 80, 80, 6, 6, 154, 154, 0.0)          \
  X(spr_button, 128, 128, 1, 64, 64, 0, 0, 128, 128, 0.0)                 \
  X(spr_bullet, 24, 96, 1, 12, 48, 0, 0, 24, 96, 0.0)                     \
  X(spr_player, 256, 160, 8, 0, 80, 0, 0, 256, 160, 0.05)               \
  X(spr_grid, 256, 512, 16, 128, 256, 0, 0, 256, 512, 1.0)                \
  X(spr_glow, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                       \
  X(spr_live, 96, 96, 1, 48, 48, 0, 0, 96, 96, 0.0)                       \
  X(spr_destroyer, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                  \
  X(spr_spawner, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                    \
  X(spr_explosion, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                  \
  X(spr_title, 560, 160, 1, 280, 80, 0, 0, 560, 160, 0.0)                 \
  X(spr_title2, 560, 100, 1, 280, 50, 0, 0, 560, 100, 0.0)                \
  X(spr_synthwave_sun, 640, 640, 1, 320, 320, 0, 0, 640, 640, 0.0)        \
  X(spr_title_scr, 64, 16, 1, 32, 8, 0, 0, 64, 16, 0.0)                   \
  X(spr_button_start, 480, 160, 1, 240, 160, 16, 38, 464, 122, 0.0)      \
  X(spr_button_music, 72, 72, 2, 36, 36, 2, 2, 70, 70, 0.0)               \
  X(spr_button_sound, 72, 72, 2, 36, 36, 2, 2, 70, 70, 0.0)               \
  X(spr_button_vibration, 72, 72, 2, 36, 36, 2, 2, 70, 70, 0.0)           \
  X(spr_button_colourblind, 72, 72, 2, 36, 36, 2, 2, 70, 70, 0.0)         \
  X(spr_button_rate, 72, 72, 1, 36, 36, 2, 2, 70, 70, 0.0)                \
  X(spr_button_quit, 72, 72, 1, 36, 36, 2, 2, 70, 70, 0.0)                \
  X(spr_button_pause, 128, 128, 2, 64, 152, 5, 5, 123, 123, 0.0)          \
  X(spr_debris, 16, 16, 1, 8, 8, 0, 0, 16, 16, 0.0)                       \
  X(spr_glintra, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                   \
  X(spr_button_currency, 72, 72, 1, 36, 36, 2, 2, 70, 70, 0.0)            \
  X(spr_button_arrow, 128, 128, 1, 64, 64, 8, 8, 120, 120, 0.0)           \
  X(spr_button_close, 128, 128, 1, 64, 64, 8, 8, 120, 120, 0.0)           \
  X(spr_button_buy, 480, 160, 1, 240, 160, 16, 38, 464, 122, 0.0)        \
  X(spr_currency, 96, 96, 1, 48, 48, 0, 0, 96, 96, 0.0)                   \
  X(spr_video, 96, 96, 1, 48, 48, 4, 14, 92, 82, 0.0)                     \
  X(spr_skin13, 192, 192, 1, 96, 96, 0, 0, 192, 192, 0.0)                 \
  X(spr_intro, 720, 720, 17, 360, 360, 0, 0, 720, 720, 1.0)               \
  X(spr_intro_logo, 720, 720, 2, 360, 360, 0, 0, 720, 720, 0.0)            \
  X(spr_glitter, 64, 64, 11, 32, 32, 0, 0, 64, 64, 0.125)                \
  X(spr_shader, 1, 64, 1, 0, 0, 0, 0, 1, 64, 0.0)                        \
  X(spr_backgrounds_1, 540, 340, 1, 0, 0, 0, 0, 540, 340, 0.0)           \
  X(spr_backgrounds_2, 540, 60, 1, 0, 0, 0, 0, 540, 60, 0.0)             \
  X(spr_backgrounds_3, 540, 80, 1, 0, 0, 0, 0, 540, 80, 0.0)             \
  X(spr_backgrounds_4, 540, 90, 1, 0, 0, 0, 0, 540, 90, 0.0)             \
  X(spr_backgrounds_5, 540, 120, 1, 0, 0, 0, 0, 540, 120, 0.0)           \
  X(spr_backgrounds_6, 540, 300, 1, 0, 0, 0, 0, 540, 300, 0.0)           \
  X(spr_backgrounds_7, 540, 620, 1, 0, 0, 0, 0, 540, 620, 0.0)           \
  X(spr_title_rim, 560, 160, 1, 280, 80, 0, 0, 560, 160, 0.0)             \
  X(spr_title2_rim, 560, 100, 1, 280, 50, 0, 0, 560, 100, 0.0)            \
  X(spr_button_music_rim, 72, 72, 2, 36, 36, 0, 0, 72, 72, 0.0)           \
  X(spr_button_sound_rim, 72, 72, 2, 36, 36, 0, 0, 72, 72, 0.0)           \
  X(spr_button_vibration_rim, 72, 72, 2, 36, 36, 0, 0, 72, 72, 0.0)       \
  X(spr_button_colourblind_rim, 72, 72, 2, 36, 36, 0, 0, 72, 72, 0.0)     \
  X(spr_button_rate_rim, 72, 72, 1, 36, 36, 0, 0, 72, 72, 0.0)            \
  X(spr_button_quit_rim, 72, 72, 1, 36, 36, 0, 0, 72, 72, 0.0)            \
  X(spr_button_pause_rim, 128, 128, 2, 64, 152, 0, 0, 128, 128, 0.0)      \
  X(spr_button_currency_rim, 72, 72, 1, 36, 36, 0, 0, 72, 72, 0.0)        \
  X(spr_button_arrow_rim, 128, 128, 1, 64, 64, 0, 0, 128, 128, 0.0)       \
  X(spr_button_close_rim, 128, 128, 1, 64, 64, 0, 0, 128, 128, 0.0)       \
  X(spr_currency_rim, 96, 96, 1, 48, 48, 0, 0, 96, 96, 0.0)               \
  X(spr_glintra_rim, 64, 64, 1, 32, 32, 0, 0, 64, 64, 0.0)                \
  X(spr_video_rim, 96, 96, 1, 48, 48, 0, 0, 96, 96, 0.0)                  \
  X(spr_live_rim, 96, 96, 1, 48, 48, 0, 0, 96, 96, 0.0)                   \
  X(spr_button_circle_rim, 160, 160, 1, 80, 80, 0, 0, 160, 160, 0.0)     \
  X(spr_focus, 128, 128, 2, 64, 64, 0, 0, 128, 128, 0.0)                  \
  X(spr_focus_rim, 128, 128, 2, 64, 64, 0, 0, 128, 128, 0.0)             \
  X(spr_keycap, 64, 64, 2, 32, 32, 0, 0, 64, 64, 0.0)                     \
  X(spr_keycap_rim, 64, 64, 2, 32, 32, 0, 0, 64, 64, 0.0)                 \
  X(spr_button_comfort, 72, 72, 1, 36, 36, 2, 2, 70, 70, 0.0)             \
  X(spr_button_comfort_rim, 72, 72, 1, 36, 36, 0, 0, 72, 72, 0.0)         \
  X(spr_comfort_row, 880, 136, 1, 440, 68, 0, 0, 880, 136, 0.0)

// Sprites whose mask is the ellipse inscribed in its box, for round controls
// whose box corners are empty. Point queries test the ellipse; contacts, which
// no round control takes part in, still test the box.
#define CL_ROUND_MASKS(X)                                                          \
  X(spr_button_circle) X(spr_button_pause) X(spr_button_music) X(spr_button_sound)  \
  X(spr_button_vibration) X(spr_button_colourblind) X(spr_button_rate) X(spr_button_quit)  \
  X(spr_button_arrow) X(spr_button_close) X(spr_button_comfort)

// The images drawn in the rainbow colour and the rim drawn over each
// (core/legible.*): X(sprite, its rim, the scale the game draws it at). A rim
// has its sprite's size, frames and origin: a band rim_width() room pixels
// wide at that scale round the sprite's crisp shapes (lines, faces, letters; not
// their glow, nor the dark plates and faint fills they stand on), white on
// transparency, which the game tints light or dark to set the shapes off.
#define CL_RIMS(X)                                                      \
  X(spr_title, spr_title_rim, 1.75)                                     \
  X(spr_title2, spr_title2_rim, 1.75)                                   \
  X(spr_button_music, spr_button_music_rim, 1.0)                        \
  X(spr_button_sound, spr_button_sound_rim, 1.0)                        \
  X(spr_button_vibration, spr_button_vibration_rim, 1.0)                \
  X(spr_button_colourblind, spr_button_colourblind_rim, 1.0)            \
  X(spr_button_rate, spr_button_rate_rim, 1.0)                          \
  X(spr_button_quit, spr_button_quit_rim, 1.0)                          \
  X(spr_button_pause, spr_button_pause_rim, 1.0)                        \
  X(spr_button_currency, spr_button_currency_rim, 1.0)                  \
  X(spr_button_arrow, spr_button_arrow_rim, 1.0)                        \
  X(spr_button_close, spr_button_close_rim, 1.0)                        \
  X(spr_currency, spr_currency_rim, 2.0 / 3.0)                          \
  X(spr_glintra, spr_glintra_rim, 1.5)                                  \
  X(spr_video, spr_video_rim, 2.0)                                      \
  X(spr_live, spr_live_rim, 0.75)                                       \
  X(spr_button_circle, spr_button_circle_rim, 1.5)                      \
  X(spr_focus, spr_focus_rim, 1.0)                                      \
  X(spr_keycap, spr_keycap_rim, 1.25)                                   \
  X(spr_button_comfort, spr_button_comfort_rim, 1.0)

// A rim's width in room pixels: one and a half, and as many of the image's
// own pixels, as its antialiased edges grow softer when it is drawn larger.
constexpr double rim_width(double drawn_scale) { return 1.5 + 1.5 * drawn_scale; }

enum SpriteId : std::uint16_t {
  spr_none = 0,
#define CL_X(name, ...) name,
  CL_SPRITES(CL_X)
#undef CL_X
  kSpriteCount
};

struct SpriteInfo {
  const char* name;
  int width, height, frames;
  double xorigin, yorigin;
  int mask_left, mask_top, mask_right, mask_bottom;
  double frames_per_step;
  bool round_mask = false;  // see CL_ROUND_MASKS
};

// X(name, file in the build's fonts folder, pixel size)
#define CL_FONTS(X)                                        \
  X(fnt_menu, "LeagueSpartan-Bold.otf", 72)                \
  X(fnt_score_menu, "LeagueSpartan-SemiBold.otf", 48)      \
  X(fnt_title_small, "BebasNeue-Regular.otf", 120)         \
  X(fnt_title_big, "BebasNeue-Bold.otf", 220)              \
  X(fnt_text_points, "BebasNeue-Regular.otf", 44)

enum FontId : std::uint16_t {
#define CL_X(name, ...) name,
  CL_FONTS(CL_X)
#undef CL_X
  kFontCount
};

struct FontInfo {
  const char* name;
  const char* file;
  int size;
};

// Audio groups: 1 music, 2 sound effects.
inline constexpr int kGroupMusic = 1;
inline constexpr int kGroupEffects = 2;

// The game track is one piece of 24 bars of 4/4 recorded at seven tempos, one
// for each tempo step of a game. A step carries the playback position over to
// the next faster recording by dividing it by the step's divisor; so that the
// position lands on the same bar and beat, each tempo is the one before it
// times that divisor, from 90 BPM up (the names keep the round numbers).
inline constexpr double kGameTempoDivisors[6] = {1.056, 1.051, 1.0499, 1.047, 1.046, 1.044};
inline constexpr double kGameTrackBeats = 96;

// Tempo of the game track's recording `step` (0 = the slowest), in BPM.
constexpr double game_bpm(int step) {
  double bpm = 90;
  for (int i = 0; i < step && i < 6; ++i) bpm *= kGameTempoDivisors[i];
  return bpm;
}
constexpr double game_track_seconds(int step) { return kGameTrackBeats * 60 / game_bpm(step); }

// X(name, group, seconds, streamed)
// seconds is the length the sound tool renders; the null audio backend uses
// it to tell when a one-shot playback has ended.
#define CL_SOUNDS(X)                          \
  X(snd_siren, kGroupEffects, 2.5, false)      \
  X(snd_laser, kGroupEffects, 0.35, false)     \
  X(snd_explosion, kGroupEffects, 1.2, false)  \
  X(snd_error, kGroupEffects, 0.6, false)      \
  X(snd_increase, kGroupEffects, 1.0, false)   \
  X(snd_life, kGroupEffects, 1.0, false)       \
  X(snd_bonus1, kGroupEffects, 0.8, false)     \
  X(snd_bonus2, kGroupEffects, 1.0, false)     \
  X(snd_button, kGroupEffects, 0.15, false)    \
  X(snd_buy, kGroupEffects, 1.22, false)       \
  X(snd_unlockall, kGroupEffects, 3.27, false) \
  X(snd_title, kGroupEffects, 3.0, false)      \
  X(snd_glintra, kGroupEffects, 0.5, false)    \
  X(snd_reward, kGroupEffects, 1.8, false)     \
  X(snd_brush, kGroupEffects, 0.92, false)     \
  X(snd_studio, kGroupEffects, 3.06, false)    \
  X(snd_tick, kGroupEffects, 0.08, false)      \
  X(snd_rating0, kGroupEffects, 1.75, false)   \
  X(snd_rating1, kGroupEffects, 1.5, false)    \
  X(snd_rating2, kGroupEffects, 1.5, false)    \
  X(snd_rating3, kGroupEffects, 1.0, false)    \
  X(snd_rating4, kGroupEffects, 1.0, false)    \
  X(snd_rating5, kGroupEffects, 1.05, false)   \
  X(snd_rating6, kGroupEffects, 1.45, false)   \
  X(snd_rating7, kGroupEffects, 1.4, false)    \
  X(snd_rating8, kGroupEffects, 1.4, false)    \
  X(snd_rating9, kGroupEffects, 1.55, false)   \
  X(snd_rating10, kGroupEffects, 2.4, false)   \
  X(bgm_menu, kGroupMusic, 64.0, true)         \
  X(bgm_game90, kGroupMusic, game_track_seconds(0), true)  \
  X(bgm_game95, kGroupMusic, game_track_seconds(1), true)  \
  X(bgm_game100, kGroupMusic, game_track_seconds(2), true) \
  X(bgm_game105, kGroupMusic, game_track_seconds(3), true) \
  X(bgm_game110, kGroupMusic, game_track_seconds(4), true) \
  X(bgm_game115, kGroupMusic, game_track_seconds(5), true) \
  X(bgm_game120, kGroupMusic, game_track_seconds(6), true)

enum SoundId : std::uint16_t {
  snd_none = 0,
#define CL_X(name, ...) name,
  CL_SOUNDS(CL_X)
#undef CL_X
  kSoundCount
};

// The tally's rating jingles, band 0 first; a tally plays the one of its band.
inline constexpr SoundId kRatingJingles[11] = {snd_rating0, snd_rating1, snd_rating2, snd_rating3,
                                               snd_rating4, snd_rating5, snd_rating6, snd_rating7,
                                               snd_rating8, snd_rating9, snd_rating10};

// The game track's recordings, slowest first: kGameTracks[i] is at game_bpm(i).
inline constexpr SoundId kGameTracks[7] = {bgm_game90,  bgm_game95,  bgm_game100, bgm_game105,
                                           bgm_game110, bgm_game115, bgm_game120};

struct SoundInfo {
  const char* name;
  int group;
  double seconds;
  bool streamed;
};

const SpriteInfo& sprite_info(SpriteId id);
// The rim drawn over a sprite (CL_RIMS); spr_none for a sprite without one.
SpriteId rim_of(SpriteId id);
// For a rim: the sprite it is the rim of and the scale that sprite is drawn
// at; spr_none and 0 for any other sprite.
struct RimSource {
  SpriteId sprite;
  double drawn_scale;
};
RimSource rim_source(SpriteId rim);
const FontInfo& font_info(FontId id);
const SoundInfo& sound_info(SoundId id);

}  // namespace cl
