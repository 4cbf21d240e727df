#pragma once
// The shared game state: one record per run of settings, progress, flags,
// counters and handles, read and written directly by name.
#include <string>

#include "platform/audio.hpp"
#include "engine/colour.hpp"

namespace cl {

// What save_settings does with a key of the settings table.
enum class SettingSave {
  written,      // written back on every save
  read_only,    // read at start and never written by save_settings, so a
                // hand-edited value stays as it stood
  when_beaten,  // the high score: written only when the last score beats it
};
// Whether the runner prints a setting with the state's fields.
enum class SettingPrint { printed, unprinted };

// The settings table: every key of the settings file, once, as
// X(field, start value, save, print). The key is "global." and the field's
// name; the start value is the field's value before the file is read and
// what a key the file lacks reads as. load_settings reads every key,
// save_settings writes the written ones (core/settings.cpp). Printed ones
// come first in the runner's fields, in this order.
//   ads, lng   read only: the game never changes them (lng has no effect)
//   skin       read only: each start of the game has no skin chosen until
//              the store is opened
//   scr_num    read only here: the screenshot key writes it on its own after
//              each saved screenshot (control/hud.cpp)
//   glintras   the state takes the file's value whole (whole_glintras); the
//              game keeps the value as it stood (Game::stored_glintras)
//   reduce_*   the comfort settings: 1 softens the flashes or the shakes. Not
//              printed, so that a run with them at 0 reads exactly as one
//              without them
//   windowed   1 once the player left fullscreen with F11 or Alt+Enter: a
//              click no longer switches to fullscreen. Read only here, as
//              scr_num: the key writes it on its own when it switches
//              (core/routines.cpp). Not printed
#define CL_SETTINGS(X)                        \
  X(ads,           1, read_only,   printed)   \
  X(colourblind,   0, written,     printed)   \
  X(vibrate,       1, written,     printed)   \
  X(language,      0, written,     printed)   \
  X(lng,           0, read_only,   printed)   \
  X(master_volume, 1, written,     printed)   \
  X(music_volume,  1, written,     printed)   \
  X(sfx_volume,    1, written,     printed)   \
  X(glintras,      0, written,     printed)   \
  X(gamescore,     0, written,     printed)   \
  X(highscore,     0, when_beaten, printed)   \
  X(skin,          0, read_only,   printed)   \
  X(sbuy1,         1, written,     printed)   \
  X(sbuy2,         0, written,     printed)   \
  X(sbuy3,         0, written,     printed)   \
  X(sbuy4,         0, written,     printed)   \
  X(sbuy5,         0, written,     printed)   \
  X(sbuy6,         0, written,     printed)   \
  X(sbuy7,         0, written,     printed)   \
  X(sbuy8,         0, written,     printed)   \
  X(sbuy9,         0, written,     printed)   \
  X(sbuy10,        0, written,     printed)   \
  X(sbuy11,        0, written,     printed)   \
  X(sbuy12,        0, written,     printed)   \
  X(sbuy13,        0, written,     printed)   \
  X(scr_num,       0, read_only,   printed)   \
  X(reduce_flash,  0, written,     unprinted) \
  X(reduce_shake,  0, written,     unprinted) \
  X(windowed,      0, read_only,   unprinted)

// X(name, start value) for the flags and counters of the run, printed after
// the settings. They are not kept in the settings file.
#define CL_RUN_NUMBERS(X)  \
  X(play, 0)               \
  X(pause, 0)              \
  X(gameover, 0)           \
  X(bckspc_allow, 0)       \
  X(fail, 0)               \
  X(lives, 0)              \
  X(ad, 0)                 \
  X(adcount, 0)            \
  X(reward_ad, 0)          \
  X(snd_title, 0)          \
  /* audio */              \
  X(music_change, 0)       \
  X(wave, 0)

struct GameState {
#define CL_X(name, start, ...) double name = start;
  CL_SETTINGS(CL_X)
  CL_RUN_NUMBERS(CL_X)
#undef CL_X
  // Ownership flag of skin k (1 to 13); out of range reads as 0.
  double& sbuy(int k);
  double sbuy_of(int k) const;

  Colour colour = c_black;        // the rainbow colour of this frame
  Playback menumusic = kNoPlayback;
  Playback newmusic = kNoPlayback;

  // Ad-unit identifiers, from the configuration.
  std::string appId, bannerId, interstId, rewardId;

  // Calls f(name, value) for every printed setting and every number of the
  // run, then for colour and the two playback handles.
  template <class F>
  void each_number(F&& f) const {
#define CL_X(name, start, save, print) \
  if constexpr (SettingPrint::print == SettingPrint::printed) f(#name, name);
    CL_SETTINGS(CL_X)
#undef CL_X
#define CL_X(name, start) f(#name, name);
    CL_RUN_NUMBERS(CL_X)
#undef CL_X
    f("colour", double(colour));
    f("menumusic", double(menumusic));
    f("newmusic", double(newmusic));
  }
};

}  // namespace cl
