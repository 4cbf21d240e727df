#pragma once
// The controller: the one instance that fills the shared state, builds the
// menu, starts a game, freezes the world for pause, answers Esc and Back,
// creates the tally when a game is lost, and every frame steps the rainbow
// colour. It also draws the score lines, "PAUSED" and the drawn cursor, and
// hands the keys to the menu's focus (screens/focus.*), which it keeps.
#include "control/shown_controls.hpp"
#include "core/controls.hpp"
#include "core/routines.hpp"
#include "screens/focus.hpp"

namespace cl {

class Controller : public Object<Kind::controllers>, public Labels, public ScoreFade {
 public:
  double c_switchrainbow = 0;
  double count_created = 0;
  double cursor_frame = 0;  // sub-image of the drawn cursor
  static constexpr double cursor_speed = 0.15;
  MenuFocus focus;  // the menu's focus for the keys and the pads
  ShownControls shown;  // the shoot buttons' keys under them, early in a game

  void on_create() override;
  void on_room_start() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_key_press(int code) override;
  void on_key_release(int code) override;
  void on_global_release(int device, double x, double y) override;
  // The drawn cursor, at the controller's depth.
  void on_draw(DrawList& out) override;
  // The score lines and "PAUSED", over every instance, in room space.
  void on_draw_end(DrawList& out) override;
  // Draws nothing: refreshes the captions once more.
  void on_draw_gui(DrawList& out) override;

 private:
  void build_room();
  void start_game();
  void escape_or_back(int code);
};

// The controller's routines for the menu: removes the faded top row during
// play, takes the store page and the comfort page away. (buttons, which
// builds the menu, is a routine of the game core.)
void destroybuttons(Game& g);
void storedestroy(Game& g);

}  // namespace cl
