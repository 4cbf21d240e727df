#pragma once
// The base of every object kind. An instance carries the built-in fields of
// the runtime (position, scales, angle, opacity, tint, image, depth, motion and
// twelve numbered timers) and the handlers the world calls on it.
//
// Handler contract:
// - Handlers run only on live, unfrozen instances, from the world's frame loop.
// - A handler may create and destroy instances, set any instance's timers and
//   fields. Destroying marks: the destroyed instance runs no further handler
//   and takes part in no contact or query; it is freed at the end of the frame.
// - Instances created during a phase of the frame take no part in the rest of
//   that phase, but do in the later phases of the same frame.
#include <array>
#include <cstdint>

#include "assets/catalogue.hpp"
#include "engine/colour.hpp"

namespace cl {

class World;
class DrawList;

using KindId = std::uint16_t;
inline constexpr KindId kMaxKinds = 96;
inline constexpr KindId kNoKind = 0xFFFF;
inline constexpr int kTimerCount = 12;

// A weak reference to an instance: the slot and the generation it had when the
// handle was taken. A handle to a freed or reused slot resolves to nothing.
struct Handle {
  std::uint32_t slot = 0xFFFFFFFFu;
  std::uint32_t generation = 0;
  bool valid() const { return slot != 0xFFFFFFFFu; }
  friend bool operator==(Handle, Handle) = default;
};

class Instance {
 public:
  virtual ~Instance() = default;

  // ---- built-in fields -------------------------------------------------
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees, counter-clockwise
  double alpha = 1;  // above 1 is kept and drawn as opaque
  Colour tint = c_white;
  SpriteId sprite = spr_none;
  SpriteId mask = spr_none;  // collision image; spr_none means the sprite itself
  double frame = 0;          // current sub-image
  double frame_speed = 1;    // factor on the image's own animation rate
  double depth = 0;          // lower draws in front
  double speed = 0;          // built-in motion, pixels per frame
  double direction = 0;      // degrees, 0 right, 90 up

  // ---- handlers (defaults do nothing, except drawing) ------------------
  virtual void on_create() {}
  virtual void on_step() {}
  virtual void on_timer(int /*n*/) {}
  virtual void on_contact(Instance& /*other*/) {}
  virtual void on_pointer_press(int /*device*/) {}    // left press over the mask
  virtual void on_pointer_release(int /*device*/) {}  // left release over the mask
  virtual void on_pointer_enter() {}                  // device 0 moved onto the mask
  virtual void on_global_press(int /*device*/, double /*x*/, double /*y*/) {}
  virtual void on_global_release(int /*device*/, double /*x*/, double /*y*/) {}
  virtual void on_key_press(int /*code*/) {}
  virtual void on_key_release(int /*code*/) {}
  virtual void on_animation_end() {}
  virtual void on_room_start() {}
  virtual void on_draw(DrawList& out);  // default: the sprite as it stands
  // After every instance's on_draw, in room space, by depth like on_draw.
  virtual void on_draw_end(DrawList& /*out*/) {}
  virtual void on_draw_gui(DrawList& /*out*/) {}

  // ---- runtime services on the instance ---------------------------------
  KindId kind() const { return kind_; }
  Handle handle() const { return handle_; }
  World& world() const { return *world_; }
  bool destroyed() const { return destroyed_; }
  bool frozen() const { return frozen_; }
  bool alive() const { return !destroyed_ && !frozen_; }
  void destroy();

  // Timer n fires once, k frames from now (k rounded up; k <= 0 switches it
  // off). Setting it again restarts the count. Frozen instances' timers stand
  // still.
  void set_timer(int n, double k);
  double timer(int n) const { return timers_[n]; }

  // Width and height of the sprite as drawn, scale included (may be negative).
  double sprite_width() const;
  double sprite_height() const;

 private:
  friend class World;
  World* world_ = nullptr;
  KindId kind_ = kNoKind;
  Handle handle_;
  std::uint64_t order_ = 0;  // creation order: ties in depth are drawn oldest first
  bool destroyed_ = false;
  bool frozen_ = false;
  bool mouse_over_ = false;
  std::array<double, kTimerCount> timers_{};  // 0: off
  std::array<std::uint64_t, kTimerCount> timer_set_frame_{};
};

// Helper base that gives a kind class its kind id.
template <KindId K>
class KindOf : public Instance {
 public:
  static constexpr KindId kKind = K;
};

}  // namespace cl
