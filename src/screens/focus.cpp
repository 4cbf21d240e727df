#include "screens/focus.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/legible.hpp"
#include "engine/real.hpp"
#include "screens/comfort.hpp"
#include "screens/menu_title.hpp"
#include "screens/widgets.hpp"

namespace cl {

namespace {

// spr_focus: frame 0 a ring of this radius round its origin at scale 1,
// frame 1 an opening bracket "[" whose arms reach 12 pixels right of its
// origin (mirrored, the closing one).
constexpr int kRingFrame = 0, kBracketFrame = 1;
constexpr double kRingRadius = 52;
constexpr double kRingGap = 12;      // between a round control's edge and the ring
constexpr double kBracketGap = 28;   // between a caption's box and its brackets
constexpr double kPulseFrames = 72;  // one breath of the focus
constexpr double kRingBreath = 0.03, kBracketBob = 5;

bool in_top_row(Kind k) { return kind_has(id(k), kind_flag::top_row); }

// The controls of the page under the top row, top to bottom: those there
// are (the comfort page's fullscreen row is the desktop's), or all of them
// while none is there yet.
std::vector<Kind> lower_rows(const World& w, MenuPage page) {
  static constexpr Kind kTitlePage[] = {Kind::button_start};
  static constexpr Kind kStorePage[] = {Kind::button_buy, Kind::button_close};
  static constexpr Kind kComfortPage[] = {Kind::comfort_flash, Kind::comfort_shake, Kind::comfort_fullscreen,
                                          Kind::comfort_language, Kind::comfort_close};
  std::span<const Kind> all = kTitlePage;
  if (page == MenuPage::store) all = kStorePage;
  if (page == MenuPage::comfort) all = kComfortPage;
  std::vector<Kind> there;
  for (Kind k : all)
    if (w.exists(id(k))) there.push_back(k);
  if (there.empty()) there.assign(all.begin(), all.end());
  return there;
}

bool is_comfort_row(Kind k) {
  return k == Kind::comfort_flash || k == Kind::comfort_shake || k == Kind::comfort_fullscreen ||
         k == Kind::comfort_language;
}

int index_in(std::span<const Kind> rows, Kind k) {
  const auto at = std::find(rows.begin(), rows.end(), k);
  return at == rows.end() ? -1 : int(at - rows.begin());
}

// The top row's controls that exist, left to right.
std::vector<Instance*> top_row(const World& w) {
  std::vector<Instance*> row;
  for (Kind k : kinds_with<kind_flag::top_row>())
    if (Instance* i = w.first(id(k))) row.push_back(i);
  // Left to right; the comfort sliders, under the rating button, follow it.
  std::stable_sort(row.begin(), row.end(),
                   [](const Instance* a, const Instance* b) { return a->x < b->x || (a->x == b->x && a->y < b->y); });
  return row;
}

// Puts the focus on a control of the page shown: on the page's main control
// after a switch of the page, or when its control is gone.
void bring_onto_page(Game& g, MenuFocus& f) {
  const MenuPage page = menu_page(g.world);
  const std::vector<Kind> rows = lower_rows(g.world, page);
  if (page != f.page) {
    f.page = page;
    f.on = rows[0];
  }
  if (in_top_row(f.on) ? !g.world.exists(id(f.on)) : index_in(rows, f.on) < 0) f.on = rows[0];
}

void land_on(Game& g, MenuFocus& f, Kind k) {
  if (k == f.on) return;
  f.on = k;
  if (in_top_row(k)) f.in_top_row = k;
  // PLAY and the buy button bump as when the pointer enters them.
  if (k == Kind::button_start || k == Kind::button_buy)
    if (auto* c = dynamic_cast<ControlBase*>(g.world.first(id(k)))) hover_bump(*c);
}

void move(Game& g, MenuFocus& f, int code) {
  const std::vector<Kind> rows = lower_rows(g.world, f.page);
  const std::vector<Instance*> row = top_row(g.world);
  const bool top = in_top_row(f.on);
  const int lower = index_in(rows, f.on);
  switch (code) {
    case key::up:
      if (lower > 0) {
        land_on(g, f, rows[std::size_t(lower) - 1]);
      } else if (!top && !row.empty()) {
        land_on(g, f, g.world.exists(id(f.in_top_row)) ? f.in_top_row : Kind(row.front()->kind()));
      }
      break;
    case key::down:
      if (top) land_on(g, f, rows[0]);
      else if (lower >= 0 && std::size_t(lower) + 1 < rows.size()) land_on(g, f, rows[std::size_t(lower) + 1]);
      break;
    case key::left:
    case key::right: {
      if (!top) break;
      const auto at = std::find_if(row.begin(), row.end(), [&](const Instance* i) { return i->kind() == id(f.on); });
      if (at == row.end()) break;
      if (code == key::left && at != row.begin()) land_on(g, f, Kind((*(at - 1))->kind()));
      if (code == key::right && at + 1 != row.end()) land_on(g, f, Kind((*(at + 1))->kind()));
      break;
    }
    default: break;
  }
}

// A click's release over the control, where a click could reach it.
void take_kind(Game& g, Kind k) {
  Instance* i = g.world.first(id(k));
  if (i && reachable(g.world, *i)) i->on_pointer_release(0);
}

void take(Game& g, MenuFocus& f, int code) {
  const Input& in = g.input;
  switch (code) {
    case key::space:
      // PLAY, wherever the focus stands (it is out of reach on the store page).
      if (const Instance* p = g.world.first(id(Kind::button_start)); p && reachable(g.world, *p)) {
        f.on = Kind::button_start;
        take_kind(g, Kind::button_start);
      }
      break;
    case key::enter:
      // Not the end of an Alt+Enter, which switches fullscreen.
      if (!in.went_down_with_alt(key::enter) && !in.alt_with_key()) take_kind(g, f.on);
      break;
    case key::left:
    case key::right:
      // Below the top row of the store page, the arrows turn the carousel;
      // on the comfort page's language row they cycle the languages.
      if (f.page == MenuPage::store && !in_top_row(f.on))
        take_kind(g, code == key::left ? Kind::button_arrow_left : Kind::button_arrow_right);
      if (f.page == MenuPage::comfort && is_comfort_row(f.on))
        if (auto* r = dynamic_cast<ComfortRowBase*>(g.world.first(id(f.on))); r && r->turns() && reachable(g.world, *r))
          r->press(code == key::left ? -1 : 1);
      break;
    default: break;
  }
}

}  // namespace

bool menu_takes_keys(const Game& g) {
  const GameState& s = g.state;
  return g.in_menu_room() && req(s.play, 0) && req(s.pause, 0) && req(s.gameover, 0);
}

bool on_store_page(const World& w) { return menu_page(w) == MenuPage::store; }

bool reachable(const World& w, const Instance& i) {
  if (!i.alive() || !w.has_mask(i)) return false;
  const Box b = w.bounding_box(i);
  return b.right > 0 && b.left < W && b.bottom > 0 && b.top < H;
}

void menu_key(Game& g, MenuFocus& f, int code, bool down) {
  if (!focused(g, f)) return;
  if (down) move(g, f, code);
  else take(g, f, code);
}

Instance* focused(Game& g, MenuFocus& f) {
  if (req(g.state.play, 1)) {
    // A game: the next menu starts on PLAY.
    f.on = Kind::button_start;
    f.page = MenuPage::title;
  }
  if (!menu_takes_keys(g)) return nullptr;
  bring_onto_page(g, f);
  return g.world.first(id(f.on));
}

void draw_menu_focus(Game& g, MenuFocus& f, DrawList& out) {
  const Instance* i = focused(g, f);
  if (!i || !g.input.keys_in_use() || !reachable(g.world, *i)) return;
  const double alpha = std::min(1.0, i->alpha);
  if (!(alpha > 0)) return;
  const Colour c = g.state.colour;
  const double breath = std::sin(2 * std::acos(-1.0) * double(g.frames()) / kPulseFrames);
  const Box b = g.world.bounding_box(*i);
  if (f.on == Kind::button_start || f.on == Kind::button_buy || is_comfort_row(f.on)) {
    // Brackets either side of the caption's box (a comfort row's plate),
    // leaning in and out.
    const double y = (b.top + b.bottom) / 2, bob = kBracketBob * breath;
    legible_sprite(out, spr_focus, kBracketFrame, b.left - kBracketGap + bob, y, 1, 1, 0, c, alpha);
    legible_sprite(out, spr_focus, kBracketFrame, b.right + kBracketGap - bob, y, -1, 1, 0, c, alpha);
    return;
  }
  const double radius = (b.right - b.left) / 2 + kRingGap;
  const double scale = radius / kRingRadius * (1 + kRingBreath * breath);
  legible_sprite(out, spr_focus, kRingFrame, (b.left + b.right) / 2, (b.top + b.bottom) / 2, scale, scale, 0, c,
                 alpha);
}

}  // namespace cl
