#include "audio/music.hpp"

#include <iterator>

#include "core/game.hpp"
#include "core/routines.hpp"
#include "engine/real.hpp"

namespace cl {

void apply_volumes(Game& g) {
  const GameState& s = g.state;
  const double mv = s.master_volume;
  g.audio.set_group_gain(kGroupMusic, s.music_volume * mv, 0);
  g.audio.set_sound_gain(bgm_menu, s.music_volume * mv, 0);
  g.audio.set_group_gain(kGroupEffects, s.sfx_volume * mv, 0);
}

void start_menu_track(Game& g) {
  if (g.audio.is_playing(bgm_menu)) return;
  g.state.menumusic = g.audio.play(bgm_menu, 0, true);
  g.audio.set_gain(g.state.menumusic, 0, 0);
  g.audio.set_gain(g.state.menumusic, 1, 3000);
}

void music_start(Game& g) {
  GameState& s = g.state;
  if (!rgt(s.music_volume, 0)) return;
  // One game track at a time: an earlier game's, silent or still fading out
  // under the menu track, gives way to this one.
  for (SoundId t : kGameTracks) g.audio.stop_sound(t);
  s.newmusic = g.audio.play(bgm_game90, 0, true);
  g.audio.set_gain(s.newmusic, 0, 0);
  g.audio.set_gain(s.newmusic, 1, 3000);
  g.audio.set_gain(s.menumusic, 0, 1500);
}

void music_stop(Game& g) {
  GameState& s = g.state;
  if (!rgt(s.music_volume, 0)) return;
  // Before the first game there is no game track; the fade then does nothing.
  g.audio.set_gain(s.newmusic, 0, 3000);
  g.audio.set_gain(s.menumusic, s.master_volume, 3000);
  if (g.audio.is_playing(snd_siren)) g.audio.stop_sound(snd_siren);
}

namespace {

// The wave sizes that bring the tempo steps. Step i replaces the recording
// kGameTracks[i] by the next faster one, the position divided by
// kGameTempoDivisors[i] (the catalogue, which the sound tool renders to).
constexpr double kStepWaves[] = {3, 7, 11, 16, 21, 26};
static_assert(std::size(kStepWaves) == std::size(kGameTempoDivisors));
static_assert(std::size(kGameTracks) == std::size(kGameTempoDivisors) + 1);

}  // namespace

void musicspeed(Game& g, double bl) {
  GameState& s = g.state;
  s.wave = bl;
  if (!rgt(s.music_volume, 0)) return;
  for (std::size_t i = 0; i < std::size(kStepWaves); ++i) {
    if (!req(s.wave, kStepWaves[i]) || !req(s.music_change, 0)) continue;
    const SoundId from = kGameTracks[i], to = kGameTracks[i + 1];
    const double pos = g.audio.sound_position(from);
    // The new tempo takes over the gain of the game track it replaces, with
    // the rest of any ramp it is on: a track that music_stop has faded out
    // stays silent, one still fading in goes on rising. With no game track
    // playing, it starts at full gain.
    const Ramp gain = g.audio.is_playing(s.newmusic) ? g.audio.gain_ramp(s.newmusic) : Ramp{};
    g.audio.stop_sound(from);
    // A step skipped under the lock leaves an older tempo playing; the new
    // track takes its place all the same, so that one game track is heard.
    g.audio.stop(s.newmusic);
    s.newmusic = g.audio.play(to, 100, true);
    g.audio.set_position(s.newmusic, pos / kGameTempoDivisors[i]);
    g.audio.set_gain(s.newmusic, gain.value, 0);
    if (gain.ramping()) g.audio.set_gain(s.newmusic, gain.target, gain.left_ms());
    s.music_change = 1;
    schedule(g, ControllerTimer::music_lock, 360);
    break;  // the lock is set: no further row applies
  }
}

}  // namespace cl
