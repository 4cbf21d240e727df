#include "audio/music.hpp"

#include "control/game.hpp"
#include "gameplay/spawner.hpp"
#include "platform/real.hpp"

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

struct TempoStep {
  double wave;
  SoundId from, to;
  double divisor;
};

constexpr TempoStep kSteps[] = {
    {3, bgm_game90, bgm_game95, 1.056},    {7, bgm_game95, bgm_game100, 1.051},
    {11, bgm_game100, bgm_game105, 1.0499}, {16, bgm_game105, bgm_game110, 1.047},
    {21, bgm_game110, bgm_game115, 1.046},  {26, bgm_game115, bgm_game120, 1.044},
};

}  // namespace

void musicspeed(Game& g) {
  GameState& s = g.state;
  if (const Spawner* sp = g.world.first<Spawner>()) s.wave = sp->bl;
  if (!rgt(s.music_volume, 0)) return;
  for (const TempoStep& step : kSteps) {
    if (!req(s.wave, step.wave) || !req(s.music_change, 0)) continue;
    const double pos = g.audio.sound_position(step.from);
    // The new tempo takes over the gain of the game track it replaces, with
    // the rest of any ramp it is on: a track that music_stop has faded out
    // stays silent, one still fading in goes on rising. With no game track
    // playing, it starts at full gain.
    const Ramp gain = g.audio.is_playing(s.newmusic) ? g.audio.gain_ramp(s.newmusic) : Ramp{};
    g.audio.stop_sound(step.from);
    // A step skipped under the lock leaves an older tempo playing; the new
    // track takes its place all the same, so that one game track is heard.
    g.audio.stop(s.newmusic);
    s.newmusic = g.audio.play(step.to, 100, true);
    g.audio.set_position(s.newmusic, pos / step.divisor);
    g.audio.set_gain(s.newmusic, gain.value, 0);
    if (gain.ramping()) g.audio.set_gain(s.newmusic, gain.target, gain.left_ms());
    s.music_change = 1;
    if (Instance* c = g.world.first(id(Kind::controllers))) c->set_timer(3, 360);
    break;  // the lock is set: no further row applies
  }
}

}  // namespace cl
