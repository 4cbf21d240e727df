#include "screens/intro.hpp"

#include "core/routines.hpp"
#include "core/settings.hpp"
#include "engine/real.hpp"

namespace cl {

namespace {

constexpr int kNoSystemCursor = -1;  // a negative cursor code hides the system cursor

// Timers of the splash.
enum Timer : int {
  fade_request = 0,  // the fade-out is asked for
  centre = 1,        // the window is centred on the desktop
  animate = 2,       // the animation starts
  fade = 3,          // the wait is over: the fade-out runs
  brush = 4,         // the brush sound
  jingle = 5,        // the studio jingle and the flash
};

bool held_anywhere(const Input& in) {
  for (int d = 0; d < Input::kDevices; ++d)
    if (in.device(d).down) return true;
  return false;
}

}  // namespace

void IntroNew::on_create() {
  Game& g = game();
  g.audio.stop_all();
  g.system.set_cursor(kNoSystemCursor);
  x = W / 2;
  y = H / 2;
  xscale = yscale = 1;
  alpha = 1;
  sprite = spr_intro;
  frame = 0;
  frame_speed = 0;
  stage = kCreated;
  overlay = kNoOverlay;
  overlay_alpha = 0;
  set_timer(animate, kAnimDelay);
  set_timer(fade_request, kShowFor);
  set_timer(centre, 1);
}

void IntroNew::on_timer(int n) {
  Game& g = game();
  switch (n) {
    case fade_request:
      stage = kFadeRequested;
      break;
    case centre:
      if (!g.system.fullscreen()) g.system.centre_window();
      break;
    case animate:
      frame_speed = kAnimSpeed;
      set_timer(brush, kBrushDelay);
      break;
    case fade:
      stage = kFading;
      break;
    case brush:
      g.audio.play(snd_brush, 0, false);
      break;
    case jingle:
      if (!g.audio.is_playing(snd_studio)) g.audio.play(snd_studio, 0, false);
      // The splash comes before the controller reads the settings, so the
      // flashes look up the player's wish for softer flashes themselves.
      g.state.reduce_flash = read_setting(g, "reduce_flash", g.state.reduce_flash);
      for (int i = 0; i < 2; ++i) {
        auto& f = g.world.create<ScrnflashIntro>(x, y, depth - 1);
        f.colour = c_red;
        f.step = 0.035;
      }
      break;
    default:
      break;
  }
}

void IntroNew::on_animation_end() {
  if (sprite != spr_intro) return;
  frame_speed = 0;
  frame = kHeldFrame;
  overlay = kOverlay;
  set_timer(jingle, kJingleDelay);
}

void IntroNew::on_key_release(int code) {
  if (code == key::space) stage = kFadeRequested;
}

void IntroNew::leave() {
  game().goto_menu_room();
  destroy();
}

void IntroNew::on_step() {
  // A touch or the mouse button held anywhere skips the splash at once.
  if (held_anywhere(game().input)) {
    leave();
    return;
  }
  xscale += kGrowth;
  yscale += kGrowth;
  if (req(stage, kCreated)) {
    alpha = 1;
    stage = kShown;
  }
  if (req(stage, kFadeRequested)) {
    set_timer(fade, kFadeWait);
    stage = kWaiting;
  }
  if (req(stage, kFading)) {
    alpha -= kFadeStep;
    overlay = kOverlayOff;
    overlay_alpha = alpha;
    sprite = spr_intro_logo;
    frame = 1;
    frame_speed = 0;
  }
  if (rle(alpha, 0)) {
    leave();
    return;
  }
  if (req(overlay, kOverlay) && rle(overlay_alpha, 1)) overlay_alpha += kOverlayStep;
  if (world().room().name != rm_intro) destroy();
}

void IntroNew::on_draw(DrawList& out) {
  out.sprite(sprite, frame, x, y, xscale, yscale, 0, c_white, alpha);
  if (req(overlay, kOverlay)) out.sprite(spr_intro_logo, 0, x, y, xscale, yscale, 0, c_white, overlay_alpha);
}

void ScrnflashIntro::on_create() {
  colour = c_red;
  alpha = flash_peak(st(), kIntroFlashPeak, kIntroFlashPeakReduced);  // softer with reduce_flash
  step = 0.035;
  radius = 1;
}

void ScrnflashIntro::on_step() {
  if (rle(alpha, 0)) {
    destroy();
    return;
  }
  alpha -= step;
  radius *= 2;
}

void ScrnflashIntro::on_draw(DrawList& out) { out.circle(x, y, radius, colour, alpha); }

}  // namespace cl
