#pragma once
// Score pop-ups: "+10" and friends rising, swelling and fading over a hit.
#include "core/game.hpp"

namespace cl {

// Shared behaviour of both pop-ups. One frame after creation the scale jumps
// to 1 + pts / 25; from then on it swells by 0.1 to 0.25 a frame, rises 1
// pixel a frame and fades by 0.025 a frame, gone after 40 frames.
template <Kind K>
class Popup : public Object<K> {
 public:
  double pts = 0;  // the number shown, set by the creator

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_draw(DrawList& out) override;

 protected:
  virtual const char* sign() const = 0;
};

// A gain: "+" and the points, in the rainbow colour of each frame.
class Points : public Popup<Kind::points> {
 public:
  void on_step() override;

 protected:
  const char* sign() const override { return "+"; }
};

// A loss: "-" and the points, in the tint its creator gave (black), inside a
// light outline so that black reads on the dark ground.
class NegPoints : public Popup<Kind::negpoints> {
 public:
  void on_draw(DrawList& out) override;

 protected:
  const char* sign() const override { return "-"; }
};

// The outline of the loss pop-up: its colour, and its width in pixels of the
// font at scale 1 (it grows with the pop-up).
inline constexpr Colour kNegOutline = rgb(255, 230, 245);  // a warm white
inline constexpr double kNegOutlineWidth = 2.5;

// Creates a pop-up at (x, y) showing pts in the given tint.
Points& spawn_points(Game& g, double x, double y, double pts, Colour tint);
NegPoints& spawn_negpoints(Game& g, double x, double y, double pts, Colour tint = c_black);

}  // namespace cl
