#include "screens/comfort.hpp"

#include "core/legible.hpp"
#include "core/settings.hpp"
#include "engine/real.hpp"
#include "screens/menu_buttons.hpp"
#include "screens/menu_title.hpp"
#include "screens/store.hpp"

namespace cl {

namespace {

constexpr int kBuzz = 250;               // ms, as the menu's toggles
constexpr double kValueScale = 1;        // the value in the menu font
constexpr double kPlateOpacity = 0.9;    // of the row's plate, at the row's opacity

// The rows top to bottom; a row the platform does not have leaves no gap.
constexpr Kind kRows[] = {Kind::comfort_flash, Kind::comfort_shake, Kind::comfort_fullscreen,
                          Kind::comfort_language};

// The page's centre: one room width left of the title's x.
double page_x(const World& w) {
  if (const Instance* t = w.first(id(Kind::title))) return t->x - W;
  return -W / 2;
}

// The row's place among the rows there are.
int row_slot(const World& w, KindId k) {
  int slot = 0;
  for (Kind r : kRows) {
    if (id(r) == k) return slot;
    if (w.exists(id(r))) ++slot;
  }
  return slot;
}

double close_y() { return H / 2 + W / 2 + ButtonClose::kDrop; }

std::string on_off(const Game& g, double setting) { return comfort_on_off(g.state.language, req(setting, 1)); }

}  // namespace

// ---- the sliders in the top row ---------------------------------------------------------

void ButtonComfortSmall::on_create() {
  sprite = spr_button_comfort;
  frame = 0;
  frame_speed = 0;
  roompos(*this);
  buttondepth(*this);
  alpha = 0;
}

void ButtonComfortSmall::on_step() { cl::alpha(*this); }

void ButtonComfortSmall::on_pointer_release(int) { toggle_comfort_page(game()); }

void ButtonComfortSmall::on_draw(DrawList& out) { draw_small_control(*this, out); }

void toggle_comfort_page(Game& g) {
  World& w = g.world;
  // It stays in its slot, invisible, through a game, as the quit control.
  if (!g.in_menu_room() || !req(g.state.play, 0) || !w.exists(id(Kind::title))) return;
  g.vibrate_if_on(kBuzz);
  const double x = page_x(w);
  g.create_if_missing(Kind::comfort_flash, x, kComfortFirstRowY, depth::menu);
  g.create_if_missing(Kind::comfort_shake, x, kComfortFirstRowY, depth::menu);
  if (g.system.platform() == Platform::desktop)
    g.create_if_missing(Kind::comfort_fullscreen, x, kComfortFirstRowY, depth::menu);
  g.create_if_missing(Kind::comfort_language, x, kComfortFirstRowY, depth::menu);
  g.create_if_missing(Kind::comfort_close, x, close_y(), depth::menu);
  show_page(w, menu_page(w) == MenuPage::comfort ? MenuPage::title : MenuPage::comfort);
}

// ---- the rows ---------------------------------------------------------------------------

template <>
ComfortRowSetting ComfortRow<Kind::comfort_flash>::setting() {
  return {ComfortLine::reduce_flash, [](const Game& g) { return on_off(g, g.state.reduce_flash); },
          [](Game& g, int) {
            g.state.reduce_flash = req(g.state.reduce_flash, 1) ? 0 : 1;
            save_settings(g);
          }};
}

template <>
ComfortRowSetting ComfortRow<Kind::comfort_shake>::setting() {
  return {ComfortLine::reduce_shake, [](const Game& g) { return on_off(g, g.state.reduce_shake); },
          [](Game& g, int) {
            g.state.reduce_shake = req(g.state.reduce_shake, 1) ? 0 : 1;
            save_settings(g);
          }};
}

// Shown the other way round from its key: on while `windowed` is 0. Off
// takes a fullscreen game back to its window at once, as F11 would; on
// leaves the window as it is until the next click (a click on this row
// is one).
template <>
ComfortRowSetting ComfortRow<Kind::comfort_fullscreen>::setting() {
  return {ComfortLine::fullscreen_on_click,
          [](const Game& g) { return on_off(g, req(g.state.windowed, 1) ? 0 : 1); },
          [](Game& g, int) {
            g.state.windowed = req(g.state.windowed, 1) ? 0 : 1;
            save_setting(g, "windowed", g.state.windowed);
            if (req(g.state.windowed, 1) && g.system.fullscreen()) g.system.set_fullscreen(false);
          }};
}

template <>
ComfortRowSetting ComfortRow<Kind::comfort_language>::setting() {
  return {ComfortLine::language,
          [](const Game& g) { return std::string(language_name(language_after(g.state.language, 0))); },
          [](Game& g, int by) {
            g.state.language = language_after(g.state.language, by);
            save_settings(g);
          }};
}

void ComfortRowBase::setup(const ComfortRowSetting& s) {
  setting_ = s;
  sprite = spr_comfort_row;
  frame = 0;
  frame_speed = 0;
  alpha = 0;
  buttondepth(*this);
}

void ComfortRowBase::on_step() {
  cl::alpha(*this);
  if (!alive()) return;
  x = page_x(world());
  y = kComfortFirstRowY + kComfortRowPitch * row_slot(world(), kind());
}

void ComfortRowBase::press(int by) {
  Game& g = game_of(*this);
  if (!req(g.state.play, 0)) return;
  g.vibrate_if_on(kBuzz);
  g.audio.play(snd_button, 0, false);
  setting_.press(g, by);
}

void ComfortRowBase::on_pointer_release(int) { press(1); }

void ComfortRowBase::on_draw(DrawList& out) {
  const Game& g = game_of(*this);
  const Colour c = g.state.colour;
  out.sprite(sprite, 0, x, y, 1, 1, 0, c, alpha * kPlateOpacity);
  legible_text(out, fnt_score_menu, comfort_text(g.state.language, setting_.line), x - kComfortTextReach, y, c,
               alpha, 1, 1, 0, HAlign::left, VAlign::middle);
  legible_text(out, fnt_menu, setting_.value(g), x + kComfortTextReach, y, c, alpha, kValueScale, kValueScale, 0,
               HAlign::right, VAlign::middle);
}

// ---- the close button and the header ----------------------------------------------------

void ComfortClose::on_create() {
  sprite = spr_button_close;
  frame = 0;
  frame_speed = 0;
  buttondepth(*this);
  alpha = 0;
}

void ComfortClose::on_step() {
  cl::alpha(*this);
  if (!alive()) return;
  x = page_x(world());
  y = close_y();
}

void ComfortClose::on_pointer_release(int) {
  Game& g = game();
  if (!req(g.state.play, 0)) return;
  g.vibrate_if_on(kBuzz);
  show_page(world(), MenuPage::title);
}

void ComfortClose::on_draw(DrawList& out) {
  const Colour c = st().colour;
  legible_sprite(out, sprite, frame, x, y, xscale, yscale, angle, c, alpha);
  legible_text(out, fnt_title_small, comfort_text(st().language, ComfortLine::header), x, kComfortHeaderY, c, alpha);
}

}  // namespace cl
