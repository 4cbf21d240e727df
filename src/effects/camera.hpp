#pragma once
// The camera: keeps the view inside the room and, while a game runs, drifts
// the seven background layers left, each at its own speed. The parallax
// object only marks the scene; it has no behaviour.
#include <array>

#include "core/game.hpp"

namespace cl {

// Steps per frame of play of "Backgrounds_1" (nearest) to "Backgrounds_7"
// (farthest); each layer's offset starts at minus its step.
inline constexpr std::array<double, kBackgroundLayers> kLayerSteps = {17.5, 15, 10, 5, 2.5, 1.25, 0.6625};

// Order with the shake: the camera clamps the view in its step, and a shake
// walks the view in its own step after it. Steps run in creation order; the
// camera is made when the menu is first built, before anything can start a
// shake, so the jolt is always applied after the clamp of the same frame.
class Camera : public Object<Kind::camera> {
 public:
  double mode = 1;
  std::array<double, kBackgroundLayers> offset{};  // scroll offset of each layer; never reset
  std::array<double, kBackgroundLayers> step = kLayerSteps;

  void on_create() override;
  void on_step() override;
  void on_draw(DrawList&) override {}
};

class Parallax : public Object<Kind::parallax> {
 public:
  void on_draw(DrawList&) override {}
};

}  // namespace cl
