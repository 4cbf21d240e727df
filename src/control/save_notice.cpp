/*
 * Draws the unsaved-progress notice as a shadow and a coloured line over it. Its age is counted in
 * frames from store_failing_since, so nothing is stored here and no step function is needed.
 */
#include "control/save_notice.hpp"

#include <algorithm>

#include "core/legible.hpp"
#include "text/notices.hpp"

namespace cl {

namespace {

constexpr double kFadeIn = 15, kFadeOut = 30;  // frames
constexpr double kY = H - 140;                 // between the shoot buttons and the cannon
constexpr double kShadowOpacity = 0.75;        // as the running score's

}  // namespace

bool save_notice_shown(const Game& g) {
  return g.store_failing && double(g.frames() - g.store_failing_since) < kSaveNoticeFrames;
}

void draw_save_notice(const Game& g, DrawList& out) {
  if (!save_notice_shown(g)) return;
  const double shown = double(g.frames() - g.store_failing_since);
  // The smallest term wins: 1/15 on the first frame, full once shown is 14, and 1/30 with one
  // frame left.
  const double alpha = std::min({1.0, (shown + 1) / kFadeIn, (kSaveNoticeFrames - shown) / kFadeOut});
  const char* text = progress_not_saved(g.state.language);
  out.text(fnt_text_points, text, W / 2 + 1, kY + 1, c_black, alpha * kShadowOpacity);
  legible_text(out, fnt_text_points, text, W / 2, kY, g.state.colour, alpha);
}

}  // namespace cl
