#pragma once
// The routines that objects of every layer share: the game-over test and
// fade, the start of a game, what pause keeps running, and the controller's
// timers, which other objects set by name.
#include "core/game.hpp"

namespace cl {

// The controller's timers. Their numbers are the ones the rules give.
enum class ControllerTimer : int {
  build_room = 0,    // builds the menu (30 frames after the room starts; after a game)
  music_lock = 3,    // ends the lock after a tempo step of the game music
  start_game = 4,    // creates the play objects, 90 frames after the play button
  banner = 5,        // shows or hides the advertising banner
  allow_leave = 6,   // from now on a paused game may be left with Esc or Back
  forbid_leave = 7,  // from now on it may not
};

// Sets one of the controller's timers to fire `frames` frames from now; does
// nothing while there is no controller.
void schedule(Game& g, ControllerTimer t, double frames);

// True for the kinds that keep running while the game is paused.
bool keeps_active_in_pause(KindId kind);

// Builds what is missing of the menu, each object only if none of its kind
// exists, at the caller's position, and starts the play button's pop-in.
void buttons(Game& g, double x, double y);
// The same at the controller's position; nothing while there is none.
void buttons_as_controller(Game& g);

// After a miss: the game is lost when it is being played and no life is left.
void setgameover(Game& g);
// Run every frame by play objects: while the game is over, fades the caller
// out (and slows its fall), destroying it once invisible.
void gameover(Instance& caller, double& vspd);
// In-game fade of the play controls: in by 0.005 while play is 1, out by 0.04
// while play is 0 (destroyed once below 0).
void alpha_buttonsgame(Instance& c);

// What a release of the play button does: play on, pause off, and the game
// starts 90 frames later. The headless runner's `start` event uses it too.
void press_play(Game& g);

// A key pressed: F11, or Enter with Alt held, switches the desktop window
// between fullscreen and a window (unless the application is suspended), so a
// player can always get the window back. The controller and the splash take
// it. The player's choice is kept: leaving fullscreen so sets `windowed` to 1
// (clicks then leave the window as it is, fullscreen_on_release), going back
// to it sets 0, each written at once to the settings file.
void fullscreen_key(Game& g, int code);

// Comfort settings. The opacity a flash starts at: `nominal`, or `reduced`
// when the player asked for softer flashes (reduce_flash = 1). The rainbow
// flash of a new wave starts at 0.9 (0.3), the intro's red circles at 0.5
// (0.15).
inline constexpr double kRainbowFlashPeak = 0.9, kRainbowFlashPeakReduced = 0.3;
inline constexpr double kIntroFlashPeak = 0.5, kIntroFlashPeakReduced = 0.15;
double flash_peak(const GameState& s, double nominal, double reduced);
// The power a shake runs at: as given, or a quarter of it (at least 1) with
// reduce_shake = 1.
double shake_power_for(const GameState& s, double power);

// The controller's score-line opacities, which the title group also draws
// with; null while there is no controller.
struct ScoreFade {
  double shadscore = 0, alphascore = 0;
  double max_shadscore = 0.75, max_alphascore = 1;
};
const ScoreFade* score_fade(const World& w);

}  // namespace cl
