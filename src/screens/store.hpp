#pragma once
// The skin store: a second page of the menu, one room width to the right of
// the title page. The glintra counter in the top row opens it; a carousel of
// three skins turns with two arrows, the button under the centre skin buys it,
// and whatever skin stands in the centre is the current one.
#include "core/game.hpp"
#include "screens/widgets.hpp"

namespace cl {

// Price in glintras of skin n (1 to 13); 0 for skin 1 and for the random
// mode, which is never sold.
double skin_price(int n);

// The glintra counter: its image and "x N" (at most "x 999") beside it. A
// release opens the store the first time, then switches between the pages.
class ButtonCurrency : public Control<Kind::button_currency> {
 public:
  static constexpr double kShownMax = 999;

  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// The buy button under the centre skin: an unseen hit area that carries the
// carousel and draws the three skins, the caption and the price.
class ButtonBuy : public Control<Kind::button_buy> {
 public:
  static constexpr double kSlotGap = 384;      // between the slots, and the slots above the button
  static constexpr double kHeaderRise = 750;   // the mode's header above the button
  static constexpr double kErrorHold = 60;     // frames between two error sounds
  // A refused purchase: the price and its gem flash red and shake for this
  // many frames, started with the error sound (so at most once in 60).
  static constexpr double kRefusalFrames = 36;

  double spr_1 = 13, spr_2 = 1, spr_3 = 2;  // skins in the left, centre and right slots
  double price = 0;         // of the centre skin while it is not owned
  double bought = 0;        // 1 when the centre skin is owned or is the random mode
  double audio_played = 0;  // 1 while the error sound is held back
  double refused = 0;       // frames left of the refusal's flash and shake

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_pointer_enter() override { hover_bump(*this); }
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;

  // Turns the carousel by one slot: +1 to the right, -1 to the left.
  void turn(int by);
  // Price and ownership of the centre skin, as the caption shows them.
  void follow_centre();
  // Where the refusal has the price now: its colour and its sideways shift
  // (the colour given, no shift, once the refusal is over).
  Colour price_colour(Colour normal) const;
  double price_shift() const;

 private:
  void celebrate();
};

// The selection, run whenever the buy button draws: the centre slot becomes
// the current skin.
void store(ButtonBuy& b);
// A press on the buy button: buys the centre skin when it is for sale and
// affordable, unlocks the random mode once the twelve skins are owned, and
// saves the settings.
void buy(ButtonBuy& b);

// An arrow beside the carousel; the left one is drawn mirrored.
class ArrowBase : public ControlBase {
 public:
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;

 protected:
  void setup(int dir);

 private:
  int dir_ = 1;
};

template <Kind K>
class Arrow : public Object<K, ArrowBase> {
 public:
  void on_create() override { this->setup(K == Kind::button_arrow_right ? 1 : -1); }
};

using ButtonArrowLeft = Arrow<Kind::button_arrow_left>;
using ButtonArrowRight = Arrow<Kind::button_arrow_right>;

// The close button under the buy button: back to the title page.
class ButtonClose : public Control<Kind::button_close> {
 public:
  static constexpr double kDrop = 250;  // below the buy button

  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
