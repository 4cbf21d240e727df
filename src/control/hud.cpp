#include "control/hud.hpp"

#include <cmath>
#include <cstdio>

#include "control/controller.hpp"
#include "control/save_notice.hpp"
#include "core/legible.hpp"
#include "core/settings.hpp"
#include "engine/real.hpp"
#include "screens/pause_button.hpp"
#include "text/language.hpp"
#include "text/notices.hpp"

namespace cl {

namespace {

constexpr double kShadowOpacity = 0.75;  // the running score's and "PAUSED"'s shadow
constexpr double kLineGap = 60;          // between the two menu lines
constexpr const char* kPaused = "PAUSED";
// The pause's hint: two lines under "PAUSED" (whose middle is 249 above the
// room's), in the small display face a little enlarged.
constexpr double kHintY = -140, kHintGap = 66, kHintScale = 1.15;
constexpr const char* kScreenshotFilter = "screenshot|*.png";
constexpr const char* kScreenshotName = "Screen ";

}  // namespace

std::string score_text(double v) {
  if (!std::isfinite(v)) return "0";
  double r = std::round(v);
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", r);
  return buf;
}

void update_system_cursor(Game& g) {
  const bool menu_cursor = g.system.platform() == Platform::desktop && g.in_menu_room();
  g.system.set_cursor(menu_cursor ? kMenuCursorCode : kHiddenCursor);
}

void draw_cursor(const Controller& c, DrawList& out) {
  Game& g = c.game();
  // Only where the pointer really is: not before the platform has placed it,
  // and not while it is outside the window.
  // Nor while a pad is in use: it comes back when the mouse moves.
  if (g.system.platform() != Platform::desktop || !g.input.pointer_over() || g.input.pad_in_use()) return;
  const Input::Device& mouse = g.input.device(0);
  out.sprite(spr_cursor, c.cursor_frame, mouse.x, mouse.y, 0.5, 0.5, 0, c_white, 1);
}

namespace {

void draw_pause_hint(Game& g, DrawList& out, double x, double y) {
  const GameState& s = g.state;
  if (!req(s.bckspc_allow, 1)) return;
  const PauseHint how = g.system.platform() == Platform::android ? PauseHint::touch
                        : g.input.pad_in_use()                   ? PauseHint::pad
                                                                 : PauseHint::keys;
  const PauseLines lines = pause_hint(s.language, how);
  // Asked of whatever holds the kind (a test may stand another object in).
  const auto* button = dynamic_cast<const ButtonPauseSmall*>(g.world.first(ButtonPauseSmall::kKind));
  const bool counting = button && req(button->unpause, 1);
  auto line = [&](const char* text, double at) {
    out.text(fnt_text_points, text, x + 1, at + 1, c_black, kShadowOpacity, kHintScale, kHintScale);
    legible_text(out, fnt_text_points, text, x, at, s.colour, 1, kHintScale, kHintScale);
  };
  if (counting) {
    line(lines.leave, y);  // resuming already: the way out alone
  } else {
    line(lines.resume, y);
    line(lines.leave, y + kHintGap);
  }
}

}  // namespace

void draw_score_lines(Controller& c, DrawList& out) {
  Game& g = c.game();
  const GameState& s = g.state;
  const Space before = out.space;
  out.space = Space::room;

  language(g, c);

  const bool menu = g.in_menu_room();
  const double x = g.world.room().width / 2;
  const double h = g.world.room().height;

  if (req(s.pause, 0) && menu) {
    const double y = h / 10;
    const std::string best = c.scr + score_text(s.highscore);
    const std::string last = c.lstscr + score_text(s.gamescore);
    // Faded out to nothing (during play), the lines are left out.
    if (rgt(c.shadscore, 0)) {
      out.text(fnt_score_menu, best, x + 1, y + 1, c_black, c.shadscore);
      out.text(fnt_score_menu, last, x + 1, y + kLineGap + 1, c_black, c.shadscore);
    }
    if (rgt(c.alphascore, 0)) {
      legible_text(out, fnt_score_menu, best, x, y, s.colour, c.alphascore);
      legible_text(out, fnt_score_menu, last, x, y + kLineGap, s.colour, c.alphascore);
    }
  }

  if (g.world.exists(id(Kind::button_pause_small)) && menu) {
    const double y = h / 30;
    const std::string running = c.lstscr + score_text(s.gamescore);
    out.text(fnt_score_menu, running, x + 1, y + 1, c_black, kShadowOpacity);
    legible_text(out, fnt_score_menu, running, x, y, s.colour, 1);
    if (req(s.pause, 1)) {
      out.text(fnt_title_small, kPaused, x, h / 2 - 250, c_black, kShadowOpacity);
      legible_text(out, fnt_title_small, kPaused, x, h / 2 - 249, s.colour, 1);
      draw_pause_hint(g, out, x, h / 2 + kHintY);
    }
  }
  draw_save_notice(g, out);

  out.space = before;
}

void last_pass(Controller& c) { language(c.game(), c); }

void fullscreen_on_release(Game& g) {
  if (!g.input.suspended() && !req(g.state.windowed, 1)) g.system.set_fullscreen(true);
}

void screenshot_key(Game& g, int code) {
  if (code != key::printscreen || !g.input.focus() || g.system.platform() != Platform::desktop)
    return;
  GameState& s = g.state;
  const std::string path =
      g.system.save_dialog(kScreenshotFilter, kScreenshotName + score_text(s.scr_num));
  if (path.empty()) return;  // cancelled
  if (!g.system.save_screenshot(path)) return;
  s.scr_num += 1;
  save_setting(g, "scr_num", s.scr_num);
}

}  // namespace cl
