#include "control/shown_controls.hpp"

#include <algorithm>

#include "control/save_notice.hpp"
#include "core/legible.hpp"
#include "core/routines.hpp"
#include "engine/real.hpp"
#include "gameplay/shooting.hpp"
#include "gameplay/spawner.hpp"

namespace cl {

namespace {

constexpr double kFadeIn = 30, kFadeOut = 60;  // frames
constexpr double kFaint = 0.6;                 // the caps' opacity when shown
// Below the button's ring (which ends 111 below its centre), above the
// cannon's top; beside the colour-blind marker while markers are drawn.
constexpr double kCapDrop = 156, kBesideMarker = 80;
constexpr int kKeyCap = 0, kPadCap = 1;  // frames of spr_keycap
constexpr double kCapScale = 1.25;       // 80 pixels across, the letter with it

const char* kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                          "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

bool wanted(const Game& g, const ShownControls& c) {
  const GameState& s = g.state;
  if (!req(s.gameover, 0) || save_notice_shown(g)) return false;
  const Instance* ctl = g.world.first(id(Kind::controllers));
  // The lead-in: PLAY was pressed and the play objects are yet to come.
  if (ctl && ctl->timer(int(ControllerTimer::start_game)) > 0) return true;
  const auto* sp = dynamic_cast<const Spawner*>(g.world.first(id(Kind::spawner)));
  return c.games == 1 && sp && rle(sp->wave, ShownControls::kWaves);
}

}  // namespace

const char* key_label(const Lane& lane) {
  return lane.key >= 'A' && lane.key <= 'Z' ? kLetters[lane.key - 'A'] : "";
}

const char* pad_label(const Lane& lane) {
  switch (lane.pad_face) {
    case pad::a: return "A";
    case pad::b: return "B";
    case pad::x: return "X";
    case pad::y: return "Y";
    default: return "";
  }
}

void step_shown_controls(Game& g, ShownControls& c) {
  const GameState& s = g.state;
  if (g.system.platform() != Platform::desktop || !g.in_menu_room() || !req(s.play, 1)) {
    c.fade = 0;
    return;
  }
  if (req(s.pause, 1)) return;  // held as it was
  c.fade = wanted(g, c) ? std::min(1.0, c.fade + 1 / kFadeIn) : std::max(0.0, c.fade - 1 / kFadeOut);
  if (rle(c.fade, 0)) c.fade = 0;  // gone on the frame the fade runs out
}

void draw_shown_controls(Game& g, const ShownControls& c, DrawList& out) {
  const GameState& s = g.state;
  if (!(c.fade > 0) || !req(s.pause, 0)) return;
  const bool pad = g.input.pad_in_use();
  const double alpha = kFaint * c.fade;
  const double y = kShooterY + kCapDrop;
  const double beside = req(s.colourblind, 1) ? kBesideMarker : 0;
  for (const Lane& l : kLanes) {
    const double x = shooter_x(l) + beside;
    legible_sprite(out, spr_keycap, pad ? kPadCap : kKeyCap, x, y, kCapScale, kCapScale, 0, s.colour, alpha);
    legible_text(out, fnt_text_points, pad ? pad_label(l) : key_label(l), x, y + 2, s.colour, alpha, kCapScale,
                 kCapScale);
  }
}

}  // namespace cl
