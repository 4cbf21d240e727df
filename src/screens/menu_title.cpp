/*
 * Runs the menu's title group. The logo leads: its creation makes the sun and bars where they are
 * missing, and these copy its x as they step, so show_page only has to set the logo's `move` for
 * the whole group to slide. menu_page reads the same field back. Logo and sun draw with the
 * controller's score-line opacity, the bars with their own alpha.
 */
#include "screens/menu_title.hpp"

#include "core/legible.hpp"
#include "core/routines.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

// The opacity the title group draws with: the controller's score-line
// opacity, so logo, sun and score lines fade together. Null without a
// controller, and then the group is not drawn.
const double* group_opacity(const Instance& i) {
  const ScoreFade* f = score_fade(i.world());
  return f ? &f->alphascore : nullptr;
}

const Instance* title_of(const Instance& i) { return i.world().first(id(Kind::title)); }

// The bars lean by their colour.
double bar_rotation(Colour c) {
  if (c == c_green) return 5;
  if (c == rgb(0, 255, 255)) return 10;
  return 0;
}

}  // namespace

// ---- the logo ---------------------------------------------------------------------

void Title::on_create() {
  Game& g = game();
  sprite = spr_title;
  frame_speed = 0;
  // The sprite has to be set before this call, which measures it, and the children below are
  // created at the x and y it gives.
  roompos(*this);
  alpha = 0;
  xscale = yscale = kScale;
  g.create_if_missing(Kind::title_sun, x, y, depth::title_sun);
  g.create_if_missing(Kind::title_scr1, x, y, depth::menu);
  g.create_if_missing(Kind::title_scr2, x, y, depth::menu);
  g.create_if_missing(Kind::title_scr3, x, y, depth::menu);
  if (req(st().snd_title, 0)) set_timer(0, kSoundDelay);
  move = kHome;
  ti = 0.1;
}

void Title::on_timer(int n) {
  if (n != 0) return;
  game().audio.play(snd_title, 0, false);
  st().snd_title = 1;
  // Heard once a run: its samples go once it has played out.
  game().audio.release(snd_title);
}

void Title::on_step() {
  cl::alpha(*this);
  const double target = req(move, kAway) ? -W / 2 : req(move, kAside) ? 1.5 * W : W / 2;
  // Each frame covers a tenth of what is left: a slide of W has 0.9 W to go after one frame and
  // under 0.1 W after 22. Any other `move` leaves x alone.
  if (req(move, kHome) || req(move, kAway) || req(move, kAside)) x += (target - x) * ti;
}

// Answers from `move`, not from x, so a new page is reported as soon as show_page has run, while
// the group is still sliding.
MenuPage menu_page(const World& w) {
  const auto* t = dynamic_cast<const ControlBase*>(w.first(id(Kind::title)));
  if (!t) return MenuPage::title;
  if (req(t->move, Title::kAway)) return MenuPage::store;
  if (req(t->move, Title::kAside)) return MenuPage::comfort;
  return MenuPage::title;
}

void show_page(World& w, MenuPage page) {
  auto* t = dynamic_cast<ControlBase*>(w.first(id(Kind::title)));
  if (!t) return;
  t->move = page == MenuPage::store ? Title::kAway : page == MenuPage::comfort ? Title::kAside : Title::kHome;
}

void Title::on_draw(DrawList& out) {
  const double* opacity = group_opacity(*this);
  if (!opacity) return;
  const Colour c = st().colour;
  legible_sprite(out, spr_title, 0, x, y, kScale, kScale, 0, c, *opacity);
  legible_sprite(out, spr_title2, 0, x, y + kTaglineDrop, kScale, kScale, 0, c, *opacity);
}

// ---- the sun ----------------------------------------------------------------------

void TitleSun::on_create() {
  sprite = spr_synthwave_sun;
  frame_speed = 0;
  alpha = 0;
  roompos(*this);
  if (const Instance* t = title_of(*this)) {
    x = t->x;
    y = t->y;
  }
  angle = 0;
}

void TitleSun::on_step() {
  cl::alpha(*this);
  // Only x is followed; y keeps its value from creation.
  if (const Instance* t = title_of(*this)) x = t->x;
}

void TitleSun::on_draw(DrawList& out) {
  const double* opacity = group_opacity(*this);
  if (!opacity) return;
  // A faint halo a little larger, then the sun itself, both untinted.
  out.sprite(sprite, 0, x, y + kDrop, 1.02, 1.02, 0, c_white, *opacity * 0.25);
  out.sprite(sprite, 0, x, y + kDrop, 1, 1, 0, c_white, *opacity);
}

// ---- the light bars -----------------------------------------------------------------

void TitleBarBase::setup(Colour c, double start_xscale) {
  sprite = spr_title_scr;
  tint = c;
  frame = 0;
  frame_speed = 0;
  alpha = 0;
  if (const Instance* t = title_of(*this)) {
    x = t->x;
    y = t->y + 3.75 * sprite_info(spr_title_scr).height;
  }
  ia = bar_rotation(c);
  angle = ia;
  ixbmax = 9;
  ixbmed = 8.5;
  ixbmin = 0;
  ti = 0.035;
  to = 0.075;
  xscale = start_xscale;
  yscale = 5;
  reverse = 0;
}

void TitleBarBase::on_step() {
  cl::alpha(*this);
  // The gap to 9 shrinks by 3.5% a frame and never quite closes, hence the turn at 8.5. From 8.45
  // the steps give about 8.469, 8.488 and 8.506, and the third one turns.
  if (rge(xscale, ixbmin) && rlt(xscale, ixbmax) && req(reverse, 0)) xscale += (ixbmax - xscale) * ti;
  if (rge(xscale, ixbmed) && req(reverse, 0)) reverse = 1;
  // Runs in the turning step too. The gap to 9 now widens by 7.5% a frame: about 0.04 is lost near
  // 8.5, but 0.375 at width 4.
  if (req(reverse, 1)) xscale -= (ixbmax - xscale) * to;
  // Without the reset to the floor, a negative width would fail the growth test above and the bar
  // would stand still.
  if (rlt(xscale, ixbmin)) {
    reverse = 0;
    xscale = ixbmin;
  }
  if (const Instance* t = title_of(*this)) x = t->x;
}

void TitleBarBase::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
  // Trail copies just above, ever fainter.
  constexpr double kTrail[4][2] = {{3, 0.35}, {6, 0.25}, {9, 0.15}, {12, 0.1}};
  for (const auto& t : kTrail) out.sprite(sprite, frame, x, y - t[0], xscale, yscale, angle, tint, alpha * t[1]);
}

}  // namespace cl
