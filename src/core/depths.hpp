#pragma once
// Every draw depth of the game, named by what stands at it, from the back to
// the front. A lower depth draws in front of a higher one; at equal depth the
// instance made later draws on top. Each drawing pass sorts by depth on its
// own: room space (on_draw, on_draw_end) and screen space (on_draw_gui: the
// fades, the rainbow flash, the tally), so a screen-space depth orders only
// what is drawn over the screen.
//
// Some objects set their own depth as they are made (the buttons through
// buttondepth, the lane walls, the overlay, the pop-ups, the caption); their
// creators still pass the depth they always have, named here for what the
// creator makes there.

namespace cl::depth {

// The menu room's scene: Backgrounds_n (n from 1, the nearest, to 7, the
// farthest) at backgrounds + 100 n, behind every instance.
inline constexpr double backgrounds = 1000;
constexpr double background(int n) { return backgrounds + 100 * n; }

// ---- room space, back to front --------------------------------------------------------

inline constexpr double kill_zone = 100;        // the destroyer under the lane (draws nothing)
inline constexpr double lane_walls = 20;        // the grid down either side of the lane
inline constexpr double parallax = 10;          // the camera's parallax (draws nothing)
inline constexpr double glitter_spawner = 10;   // draws nothing
inline constexpr double glitter_far = 5;        // glitter2, the slowest to sink
inline constexpr double glitter_mid = 4;        // glitter1
inline constexpr double glitter_near = 3;       // glitter, the quickest
inline constexpr double title_sun = 3;          // the sun behind the logo
// The logo and its three bars. The menu's and the store's buttons, the
// pause button and the menu's lane walls are made here and move themselves.
inline constexpr double menu = 1;
inline constexpr double instances = 0;          // the room's instance layer
inline constexpr double blocks = 0;             // the falling blocks
inline constexpr double bonus_popups = 0;       // the +50 and +100 of a full life bar
inline constexpr double splash = 0;             // the intro's splash, in its own room
inline constexpr double unseen = 0;             // what draws nothing: the advertising objects, camera, shake
// The cannon and the shoot buttons (a button's bullets start one behind it,
// level with the blocks); the spawner and the play's lane walls are made here.
inline constexpr double shooters = -1;
inline constexpr double explosion = -9;         // the burst of a hit, over the shoot buttons
inline constexpr double controls = -10;         // the buttons: menu, store, pause, the reward offer
inline constexpr double controller = -10;       // the drawn cursor
inline constexpr double popups = -20;           // the points of a hit
inline constexpr double caption = -20;          // a button's caption
inline constexpr double glintra = -20;          // a glintra the tally pays
inline constexpr double overlay = -100;         // the scan-line overlay over the whole room
// In front of everything: the overlay as the menu makes it (it moves itself
// to `overlay`).
inline constexpr double front = -1000;

// ---- screen space ---------------------------------------------------------------------

inline constexpr double fades = 0;              // the fade from black, the quit fade
inline constexpr double tally = 0;              // the tally of a lost game
inline constexpr double rainbow_flash = -10;    // the flash of a new wave

}  // namespace cl::depth
