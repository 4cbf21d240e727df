#pragma once
// The menu without a mouse. A focus stands on one control of the page; the
// arrow keys (a pad's D-pad) move it and Enter (a pad's A) takes the control,
// as a click's release over it does. Space (a pad's Start) presses PLAY
// wherever the focus stands.
//
//   title page   the top row: rating, the comfort sliders (under it), music,
//                             sound, vibration, colour-blind, the glintra
//                             counter, quit (desktop)
//                PLAY
//   store page   the top row
//                the buy button      Left and Right turn the carousel
//                the close button    (as they do on the buy button)
//   comfort page the top row
//                its rows            Left and Right cycle the language on its
//                                    row (Enter goes on to the next)
//                the close button
//
// Up and Down go from row to row, Left and Right along the top row. A switch
// of the page puts the focus on the page's main control (PLAY, the buy
// button). Keys move the focus as they go down and take a control as they
// come up, as a click takes it on its release; a control is taken only where
// a click could reach it. Nothing of this answers outside the menu (a game,
// the tally, a menu frozen by a lost focus).
//
// The focus is drawn while the keys are in use (Input::keys_in_use): the
// mouse hides it, a key shows it again. Escape and Backspace are the rules'
// keys everywhere and stay so: in the menu, on either page, they quit.
#include "core/game.hpp"
#include "screens/menu_title.hpp"

namespace cl {

struct MenuFocus {
  Kind on = Kind::button_start;               // the control the focus stands on
  Kind in_top_row = Kind::button_music_small;  // where Up goes back to in the top row
  MenuPage page = MenuPage::title;             // the page the focus was last on
};

// Whether the menu takes keys now: the menu room, no game, nothing frozen,
// no game over still running out.
bool menu_takes_keys(const Game& g);
// Whether the store page shows (the title group slid away for it).
bool on_store_page(const World& w);

// A key of the frame going down or up; the controller hands over every one.
void menu_key(Game& g, MenuFocus& f, int code, bool down);

// The control the focus stands on now, and which one it is (the focus is
// brought onto the page first); null outside the menu.
Instance* focused(Game& g, MenuFocus& f);

// After every instance, in room space: the focus round its control while the
// keys are in use, at the control's opacity. A ring round the round controls
// and two chevrons either side of the captions of PLAY and the buy button.
void draw_menu_focus(Game& g, MenuFocus& f, DrawList& out);

// Where a click could reach the control: there, unfrozen, with a mask (not
// at scale 0 before its pop-in) and within the room.
bool reachable(const World& w, const Instance& i);

}  // namespace cl
