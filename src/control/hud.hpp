#pragma once
// The controller's own drawing and window handling: the menu's high-score and
// last-score lines, the running score and "PAUSED" during a game, the drawn
// cursor on the desktop, the shape of the system cursor, fullscreen on a
// release anywhere, and screenshots with the Print Screen key.
#include <string>

#include "core/game.hpp"

namespace cl {

class Controller;

// The platform cursor code the menu room asks for on the desktop. It names no
// standard shape: the desktop hides the system cursor and the game draws its
// own there.
inline constexpr int kMenuCursorCode = 54;
// What the game asks the platform for to hide the system cursor.
inline constexpr int kHiddenCursor = -1;

// A score as it is written into a line: a whole decimal number, no
// separators, no decimals.
std::string score_text(double v);

// Every frame: the menu cursor code on the desktop in the menu room, else the
// system cursor hidden.
void update_system_cursor(Game& g);

// In the controller's normal draw, at its depth: on the desktop, while the
// pointer is over the window and no pad is in use, the drawn cursor at the
// pointer (device 0), at the controller's cursor frame, half size, white,
// opaque. Nothing elsewhere.
void draw_cursor(const Controller& c, DrawList& out);

// After every instance has been drawn, in room coordinates: refreshes the
// labels, then the menu lines (menu room, not paused) and the game lines
// (while the pause button exists), with "PAUSED" while paused. Under it,
// while the pause key would leave the game (`bckspc_allow`), what the next
// key does: how to resume, and that the key again leaves; during the resume
// countdown the second line only. For the keys, the pad in use or the
// phone's touch and Back, in the player's language.
void draw_score_lines(Controller& c, DrawList& out);

// The pass over the screen: the labels once more, nothing drawn.
void last_pass(Controller& c);

// A release of the left button or of a touch, anywhere: fullscreen unless the
// application is suspended, or the player left fullscreen with its key
// (`windowed`, fullscreen_key).
void fullscreen_on_release(Game& g);

// A key released: Print Screen, with focus, on the desktop, asks where to
// save a PNG of the screen, proposing "Screen <scr_num>". A saved screenshot
// moves scr_num on by one and stores it at once; a cancelled dialog or a
// failed save changes nothing.
void screenshot_key(Game& g, int code);

}  // namespace cl
