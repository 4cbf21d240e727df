#pragma once
// The controls of the main menu: the play button, the four setting toggles,
// the rating button and, on the desktop, the small quit control.
#include "core/game.hpp"
#include "screens/widgets.hpp"

namespace cl {

// The play button: an unseen hit area under its caption, which pops in,
// bumps under the pointer and, released, starts a game with a bang.
class ButtonStart : public Control<Kind::button_start> {
 public:
  static constexpr double kCaptionScale = 1.2;
  static constexpr double kLeadIn = 90;  // frames from the release to the play objects

  void on_create() override;
  void on_step() override;
  void on_pointer_enter() override { hover_bump(*this); }
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// The frame of a large text button (play, buy): while play is 0 its pop-in
// runs and it fades in by 0.04 a frame; while play is 1 it fades out by 0.03
// and is destroyed below 0. False when it was destroyed.
bool step_large_button(ControlBase& c);

// The bang of a large button's press: the explosion three times at a random
// pitch (unless it is playing already), a 150 ms buzz when vibration is on,
// and a shake of power 7 at (x, y) unless one is running.
void button_bang(Game& g, double x, double y);

// How a toggle vibrates when it switches a setting on or off.
enum class Buzz {
  none,
  if_on,   // when the vibration setting is on
  always,  // whatever the setting (the vibration toggle switching itself on)
};

struct ToggleSetting {
  SpriteId sprite;
  double GameState::*setting;
  Buzz on, off;
  int ms;
};

// A small button that switches one setting between 0 and 1, showing it as
// frame 0 (off) or 1 (on), with a caption naming the new state.
class ToggleBase : public ControlBase {
 public:
  static constexpr double kLock = 15;  // frames after a change in which it does not change again
  double can_change = 0;  // 0 ready, 1 locked

  void on_timer(int n) override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;

 protected:
  void setup(const ToggleSetting& s);

 private:
  void buzz(Buzz b);
  ToggleSetting setting_{};
};

template <Kind K>
class Toggle : public Object<K, ToggleBase> {
 public:
  void on_create() override { this->setup(setting()); }
  static ToggleSetting setting();
};

template <>
inline ToggleSetting Toggle<Kind::button_music_small>::setting() {
  return {spr_button_music, &GameState::music_volume, Buzz::if_on, Buzz::if_on, 250};
}
template <>
inline ToggleSetting Toggle<Kind::button_sound_small>::setting() {
  return {spr_button_sound, &GameState::sfx_volume, Buzz::if_on, Buzz::if_on, 250};
}
// Switched on, it vibrates before the setting changes, so the player feels
// what was switched on; switched off, it is already quiet.
template <>
inline ToggleSetting Toggle<Kind::button_vibration_small>::setting() {
  return {spr_button_vibration, &GameState::vibrate, Buzz::always, Buzz::none, 250};
}
template <>
inline ToggleSetting Toggle<Kind::button_colourblind_small>::setting() {
  return {spr_button_colourblind, &GameState::colourblind, Buzz::if_on, Buzz::none, 250};
}

using ButtonMusicSmall = Toggle<Kind::button_music_small>;
using ButtonSoundSmall = Toggle<Kind::button_sound_small>;
using ButtonVibrationSmall = Toggle<Kind::button_vibration_small>;
using ButtonColourblindSmall = Toggle<Kind::button_colourblind_small>;

// The rating button: opens the game's store page.
class ButtonRateSmall : public Control<Kind::button_rate_small> {
 public:
  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// Opens the store page of config.ini when it is an http or https address;
// anything else is refused and reported once per run on stderr. True when
// the address was handed to the platform.
bool open_store_page(Game& g);

// The small quit control, shown on the desktop: ends the game with a fade
// to black.
class ButtonQuitSmall : public Control<Kind::button_quit_small> {
 public:
  void on_create() override;
  void on_step() override;
  void on_pointer_release(int device) override;
  void on_draw(DrawList& out) override;
};

// The small controls' drawing: the current frame at the control's horizontal
// scale on both axes, in the rainbow colour, at its opacity.
void draw_small_control(const ControlBase& c, DrawList& out);

}  // namespace cl
