#pragma once
// The studio splash the game opens on: the Lantern Works animation with its
// brush sound, the logo laid over it with the studio jingle and a red flash,
// then a fade-out into the menu room. A held touch or mouse button skips it;
// Space brings the fade-out forward.
#include "core/game.hpp"
#include "core/routines.hpp"

namespace cl {

class IntroNew : public Object<Kind::intro_new> {
 public:
  // Stages.
  static constexpr double kCreated = 0, kShown = 1, kFadeRequested = 2, kWaiting = 3, kFading = 4;
  // Overlay states.
  static constexpr double kNoOverlay = 0, kOverlay = 1, kOverlayOff = 2;

  static constexpr double kGrowth = 0.0005;     // scale per frame
  static constexpr double kAnimSpeed = 0.75;    // image frames per frame
  static constexpr double kHeldFrame = 16;      // the animation's last frame, held
  static constexpr double kFadeStep = 0.02;
  static constexpr double kOverlayStep = 0.025;
  static constexpr double kFadeWait = 45;       // frames from a request to the fade
  static constexpr double kShowFor = 120;       // frames to the fade request
  static constexpr double kAnimDelay = 45;      // frames to the animation
  static constexpr double kBrushDelay = 5;      // from the animation to the brush sound
  static constexpr double kJingleDelay = 25;    // from the animation's end to the jingle

  double stage = kCreated;
  double overlay = kNoOverlay;
  double overlay_alpha = 0;

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_animation_end() override;
  void on_key_press(int code) override { fullscreen_key(game(), code); }
  void on_key_release(int code) override;
  void on_draw(DrawList& out) override;

 private:
  void leave();
};

// One of the two red circles that burst from the splash with the jingle: its
// radius doubles every frame while it fades.
class ScrnflashIntro : public Object<Kind::scrnflash_intro> {
 public:
  Colour colour = c_red;
  double step = 0.035;  // opacity lost per frame
  double radius = 1;

  void on_create() override;
  void on_step() override;
  void on_draw(DrawList& out) override;
};

}  // namespace cl
