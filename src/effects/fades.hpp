#pragma once
// Full-screen fades: in from black when a room starts, the rainbow flash of a
// new wave, and the fade to black that ends the application.
#include "core/game.hpp"
#include "core/routines.hpp"

namespace cl {

// Draws the view-sized rectangle in `colour` at `opacity`, over the screen.
void draw_fade(DrawList& out, const World& w, Colour colour, double opacity);

class Fade : public Object<Kind::fade> {
 public:
  double opacity = 1;
  void on_step() override;
  void on_draw(DrawList&) override {}
  void on_draw_gui(DrawList& out) override { draw_fade(out, world(), c_black, opacity); }
};

class FadeRainbow : public Object<Kind::fade_rainbow> {
 public:
  double opacity = kRainbowFlashPeak;
  void on_create() override { opacity = flash_peak(st(), kRainbowFlashPeak, kRainbowFlashPeakReduced); }
  void on_step() override;
  void on_draw(DrawList&) override {}
  void on_draw_gui(DrawList& out) override { draw_fade(out, world(), st().colour, opacity); }
};

class FadeReverseEnd : public Object<Kind::fade_reverse_end> {
 public:
  double opacity = 0;
  void on_step() override;
  void on_draw(DrawList&) override {}
  void on_draw_gui(DrawList& out) override { draw_fade(out, world(), c_black, opacity); }
};

}  // namespace cl
