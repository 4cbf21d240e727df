#pragma once
// The title group of the main menu: the logo with its tagline, the striped
// sun behind it and three light bars under it that pulse out of step. The
// group fades with the menu, stays (invisible) through play, and slides one
// room width to the left while the store is open, one to the right while the
// comfort page is.
#include "core/game.hpp"
#include "screens/widgets.hpp"

namespace cl {

// The logo. Its `move` says where it is (one of the places below) and `ti`
// is the share of the remaining way it covers per frame.
class Title : public Control<Kind::title> {
 public:
  static constexpr double kHome = 0;  // on the title page
  static constexpr double kAway = 1;  // slid out to the left for the store
  static constexpr double kAside = 2; // slid out to the right for the comfort page
  static constexpr double kScale = 1.75;
  static constexpr double kTaglineDrop = 300;  // the tagline's centre below the logo's
  static constexpr double kSoundDelay = 90;    // frames from the first title to its sound

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

// The pages of the menu: the title page; the store one room width to its
// right, shown with the title group slid away to the left; the comfort page
// one room width to its left, shown with the group slid away to the right.
enum class MenuPage { title, store, comfort };
// The page the title group is on its way to (the title page without one).
MenuPage menu_page(const World& w);
// Sends the title group, and with it the pages, on its way to the page.
void show_page(World& w, MenuPage page);

// The sunset sun behind the logo, in its own colours.
class TitleSun : public Control<Kind::title_sun> {
 public:
  static constexpr double kDrop = 125;  // drawn this far below its position

  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

// A light bar: its width grows towards 9 times the image, turns at 8.5 and
// collapses ever faster back to nothing, then grows again; 122 frames a
// cycle.
class TitleBarBase : public ControlBase {
 public:
  double ia = 0;  // rotation, degrees
  double ixbmax = 9, ixbmed = 8.5, ixbmin = 0;  // aim, turning point and floor of the width
  double reverse = 0;  // 0 growing, 1 collapsing
  // ti (0.035) is the growth share and to (0.075) the collapse share.

  void on_step() override;
  void on_draw(DrawList& out) override;

 protected:
  void setup(Colour c, double start_xscale);
};

template <Kind K>
class TitleBar : public Object<K, TitleBarBase> {
 public:
  void on_create() override;
};

// Green, red and cyan; each starts at its own width so the three pulse out
// of step.
using TitleScr1 = TitleBar<Kind::title_scr1>;
using TitleScr2 = TitleBar<Kind::title_scr2>;
using TitleScr3 = TitleBar<Kind::title_scr3>;

template <>
inline void TitleScr1::on_create() { setup(c_green, 2.8); }
template <>
inline void TitleScr2::on_create() { setup(c_red, 5.6); }
template <>
inline void TitleScr3::on_create() { setup(rgb(0, 255, 255), 8.45); }

}  // namespace cl
