#pragma once
// The comfort page: a third page of the menu, one room width to the left of
// the title page, opened from the sliders in the top row. Its rows switch
// what the settings file keeps for comfort (the reduced flash, the reduced
// shake, on the desktop whether a click goes to fullscreen) and cycle the
// caption language; each press writes its key at once. The keys stay in the
// file as before, readable and writable by hand.
//
//   Comfort                 the header
//   Reduced flash     OFF   global.reduce_flash
//   Reduced shake     OFF   global.reduce_shake
//   Fullscreen on click ON  1 - global.windowed (desktop only)
//   Language      English   global.language, the six in turn
//   (x)                     back to the title page
#include <string>

#include "core/game.hpp"
#include "screens/widgets.hpp"
#include "text/comfort.hpp"

namespace cl {

// Where the page stands: its centre one room width left of the title's x,
// so that it shows while the title group is slid away to the right.
inline constexpr double kComfortHeaderY = 560;
inline constexpr double kComfortFirstRowY = 760;
inline constexpr double kComfortRowPitch = 170;
inline constexpr double kComfortTextReach = 400;  // the row's words from its centre, either way

// The sliders in the top row: opens the comfort page, and from it goes back.
class ButtonComfortSmall : public Control<Kind::button_comfort_small> {
 public:
  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// Opens the comfort page (making its controls where missing) or, on it, goes
// back to the title page. Nothing while a game runs.
void toggle_comfort_page(Game& g);

// What a row does and shows.
struct ComfortRowSetting {
  ComfortLine line;
  // The value the row shows, and what a press does: +1 from a click, a tap
  // or Enter; Left and Right give -1 and +1 (only the language row turns
  // both ways: the switches switch on Enter alone).
  std::string (*value)(const Game& g);
  void (*press)(Game& g, int by);
};

// A row of the page: a dark plate in a frame of light, its name at the left
// and its value at the right, in the rainbow colour. The whole row is its
// hit area.
class ComfortRowBase : public ControlBase {
 public:
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;

  // A press: a click's release, or a key's with its way (+1, -1).
  void press(int by);
  // Whether Left and Right turn it (the language row).
  bool turns() const { return setting_.line == ComfortLine::language; }

 protected:
  void setup(const ComfortRowSetting& s);

 private:
  ComfortRowSetting setting_{};
};

template <Kind K>
class ComfortRow : public Object<K, ComfortRowBase> {
 public:
  void on_create() override { this->setup(setting()); }
  static ComfortRowSetting setting();
};

template <>
ComfortRowSetting ComfortRow<Kind::comfort_flash>::setting();
template <>
ComfortRowSetting ComfortRow<Kind::comfort_shake>::setting();
template <>
ComfortRowSetting ComfortRow<Kind::comfort_fullscreen>::setting();
template <>
ComfortRowSetting ComfortRow<Kind::comfort_language>::setting();

using ComfortFlash = ComfortRow<Kind::comfort_flash>;
using ComfortShake = ComfortRow<Kind::comfort_shake>;
using ComfortFullscreen = ComfortRow<Kind::comfort_fullscreen>;
using ComfortLanguage = ComfortRow<Kind::comfort_language>;

// The page's close button, under its rows where the store has its own; it
// also draws the page's header.
class ComfortClose : public Control<Kind::comfort_close> {
 public:
  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
