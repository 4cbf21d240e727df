#pragma once
// The notice that progress is not being saved.
#include "core/game.hpp"

namespace cl {

// How long the notice stays, in frames: five seconds.
inline constexpr double kSaveNoticeFrames = 5 * room_speed;

// From the first store of the settings that fails after one that did not, a
// small line low on the screen, under the shoot buttons, in the player's
// language and the rainbow colour over a shadow, for five seconds (fading in
// and out); not again while the stores go on failing, and gone as soon as
// one works. Drawn in room coordinates with the score lines.
void draw_save_notice(const Game& g, DrawList& out);
// Whether the notice shows on this frame.
bool save_notice_shown(const Game& g);

}  // namespace cl
