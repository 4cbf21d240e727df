#pragma once
// The shared game state: one record per run of settings, progress, flags,
// counters and handles, read and written directly by name.
#include <string>

#include "platform/audio.hpp"
#include "platform/runtime/colour.hpp"

namespace cl {

// X(name, start value) for every numeric field, in the order the runner
// prints them.
#define CL_STATE_NUMBERS(X) \
  /* settings and progress, kept in the settings file */ \
  X(ads, 1)                \
  X(colourblind, 0)        \
  X(vibrate, 1)            \
  X(language, 0)           \
  X(lng, 0)                \
  X(master_volume, 1)      \
  X(music_volume, 1)       \
  X(sfx_volume, 1)         \
  X(glintras, 0)           \
  X(gamescore, 0)          \
  X(highscore, 0)          \
  X(skin, 0)               \
  X(sbuy1, 1)              \
  X(sbuy2, 0)              \
  X(sbuy3, 0)              \
  X(sbuy4, 0)              \
  X(sbuy5, 0)              \
  X(sbuy6, 0)              \
  X(sbuy7, 0)              \
  X(sbuy8, 0)              \
  X(sbuy9, 0)              \
  X(sbuy10, 0)             \
  X(sbuy11, 0)             \
  X(sbuy12, 0)             \
  X(sbuy13, 0)             \
  X(scr_num, 0)            \
  /* flags and counters of the run */ \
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
#define CL_X(name, start) double name = start;
  CL_STATE_NUMBERS(CL_X)
#undef CL_X
  // Ownership flag of skin k (1 to 13); out of range reads as 0.
  double& sbuy(int k);
  double sbuy_of(int k) const;

  // Comfort settings, kept in the settings file: 1 softens the flashes
  // (reduce_flash) or the shakes (reduce_shake). Left out of the printed
  // fields, so that a run with them at 0 reads exactly as one without them.
  double reduce_flash = 0, reduce_shake = 0;

  Colour colour = c_black;        // the rainbow colour of this frame
  Playback menumusic = kNoPlayback;
  Playback newmusic = kNoPlayback;

  // Ad-unit identifiers, from the configuration.
  std::string appId, bannerId, interstId, rewardId;

  // Calls f(name, value) for every numeric field, then for colour and the
  // two playback handles.
  template <class F>
  void each_number(F&& f) const {
#define CL_X(name, start) f(#name, name);
    CL_STATE_NUMBERS(CL_X)
#undef CL_X
    f("colour", double(colour));
    f("menumusic", double(menumusic));
    f("newmusic", double(newmusic));
  }
};

}  // namespace cl
