#pragma once
// The world: every instance of the room, the frame loop that drives them, and
// the queries objects make of each other (existence, counts, nearest instance,
// instance at a point, contacts between masks).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/instance.hpp"
#include "engine/room.hpp"

namespace cl {

// Axis-aligned box of a mask, in room pixels.
struct Box {
  double left, top, right, bottom;
};

// A mask as placed in the room: the sprite's box times the scale, rotated by
// the angle about the instance's position.
struct Oriented {
  double cx, cy;      // instance position (rotation pivot)
  double corner[4][2];
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void* owner = nullptr;  // the game that runs this world
  Input* input = nullptr; // read by the input phase; may be null in tests
  // What the game makes of a pad button going down (true) or up: run in the
  // input phase, in the order of the frame's events, among the keys. It may
  // send keys (send_key); without it pad buttons do nothing.
  std::function<void(World&, int button, bool down)> pad_router;
  // Every instance's key handler for a key going down or up, just as for a
  // key of the frame's input. For pad routers; not within another phase.
  void send_key(int code, bool down);

  // ---- creation and lookup ----------------------------------------------
  // Creates an instance, runs its creation handler at once and returns it so
  // the creator can set further fields.
  template <class T>
  T& create(double x, double y, double depth) {
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    adopt(std::move(owned), T::kKind, x, y, depth);
    ref.on_create();
    return ref;
  }

  // Creation through the kind's registered factory; null when the kind has no
  // factory (not part of this build).
  using Factory = std::function<Instance*(World&, double x, double y, double depth)>;
  void register_factory(KindId kind, Factory f);
  bool has_factory(KindId kind) const;
  Instance* create_kind(KindId kind, double x, double y, double depth);
  // Called by create_kind for a kind without a factory, before it returns
  // null; the game uses it to report such creations.
  std::function<void(KindId)> on_unregistered;

  Instance* get(Handle h) const;
  template <class T>
  T* get_as(Handle h) const {
    Instance* i = get(h);
    return (i && i->kind() == T::kKind) ? static_cast<T*>(i) : nullptr;
  }

  // Existence and counts see live instances, frozen ones included (a frozen
  // instance still exists), destroyed ones excluded.
  bool exists(KindId kind) const { return count(kind) > 0; }
  int count(KindId kind) const;
  Instance* first(KindId kind) const;
  template <class T>
  T* first() const { return static_cast<T*>(first(T::kKind)); }

  // Calls f on every existing instance of the kind (frozen ones included),
  // in creation order. Instances created meanwhile are not visited.
  template <class F>
  void each(KindId kind, F&& f) {
    const auto& list = by_kind_[kind];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
      Instance* inst = slots_[by_kind_[kind][i]].get();
      if (inst && !inst->destroyed_) f(*inst);
    }
  }
  template <class T, class F>
  void each_of(F&& f) {
    each(T::kKind, [&](Instance& i) { f(static_cast<T&>(i)); });
  }
  void destroy_all(KindId kind);

  // Edge-to-edge distance between the bounding boxes of the masks of `from`
  // and of the nearest unfrozen instance of `kind` (0 when they overlap);
  // a negative value when there is none.
  double distance_to_nearest(const Instance& from, KindId kind) const;
  // The unfrozen instance of `kind` (other than `from`) nearest to a point, by
  // the distance between positions; null when there is none.
  Instance* nearest(double x, double y, KindId kind, const Instance* except = nullptr) const;
  // Topmost (lowest depth; on a tie the one drawn last) unfrozen instance whose
  // mask holds the point, among the kinds that take part in point queries;
  // null when none.
  Instance* instance_at(double x, double y) const;
  // Leaves a kind out of point queries: instance_at never finds it and it gets
  // no pointer events over its mask (global ones still). For effects drawn over
  // the controls, which must not swallow a tap.
  void leave_out_of_point_queries(KindId kind);
  bool takes_point_queries(KindId kind) const { return kind < kMaxKinds && !no_points_[kind]; }
  bool mask_contains(const Instance& i, double x, double y) const;
  bool overlap(const Instance& a, const Instance& b) const;
  bool has_mask(const Instance& i) const;
  Box bounding_box(const Instance& i) const;

  // ---- freezing --------------------------------------------------------
  void freeze(Instance& i) { i.frozen_ = true; }
  void unfreeze(Instance& i) { i.frozen_ = false; }
  void unfreeze_all();

  // ---- contacts ----------------------------------------------------------
  // Every frame, each unfrozen `self` instance overlapping an unfrozen `other`
  // instance gets on_contact(other). Rules run in the order they were added.
  void add_contact_rule(KindId self, KindId other);

  // ---- rooms and the view --------------------------------------------------
  double view_x = 0, view_y = 0;
  double view_w = 0, view_h = 0;  // set by the game to the room's size
  const Room& room() const { return room_; }
  Room& room() { return room_; }
  // Takes effect at the end of the frame: every instance is removed, the new
  // room's start code runs, then every instance gets on_room_start.
  void goto_room(Room room, std::function<void(World&)> start_code);
  void start_room(Room room, std::function<void(World&)> start_code);
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // ---- the frame ---------------------------------------------------------
  // One frame: timers, input events, step, built-in motion, contacts,
  // animation, draw by depth (higher first), draw end (room space, after
  // every instance's draw), draw over the screen, removal of destroyed
  // instances, room change.
  void frame(DrawList& out);
  std::uint64_t frame_number() const { return frame_; }
  std::size_t instance_count() const { return live_; }

  // Individual phases, for tests and benchmarks that need them apart.
  void run_timers();
  void run_input();
  void run_step();
  void run_motion();
  void run_contacts();
  void run_animation();
  void run_draw(DrawList& out);
  void run_draw_end(DrawList& out);
  void run_draw_gui(DrawList& out);
  void run_removal();
  void run_room_change();

  // Live instances in creation order, frozen ones included.
  std::vector<Instance*> snapshot() const;
  void snapshot_into(std::vector<Instance*>& out) const;

 private:
  friend class Instance;
  void adopt(std::unique_ptr<Instance> inst, KindId kind, double x, double y, double depth);
  Oriented oriented(const Instance& i) const;
  // Live, unfrozen instances, higher depth first; ties oldest first.
  void by_depth(std::vector<Instance*>& out) const;
  SpriteId mask_of(const Instance& i) const { return i.mask != spr_none ? i.mask : i.sprite; }

  std::vector<std::unique_ptr<Instance>> slots_;
  std::vector<std::uint32_t> generations_;
  std::vector<std::uint32_t> free_slots_;
  std::vector<std::uint32_t> order_;  // live slots in creation order
  std::vector<std::vector<std::uint32_t>> by_kind_;
  std::vector<int> kind_count_;
  std::vector<Factory> factories_;
  std::vector<bool> no_points_;
  std::vector<std::pair<KindId, KindId>> contact_rules_;
  // The instances a phase visits, taken at its start; reused frame to frame.
  const std::vector<Instance*>& phase_list();
  std::vector<Instance*> phase_;
  std::uint64_t next_order_ = 0;
  std::uint64_t frame_ = 0;
  std::size_t live_ = 0;
  bool any_destroyed_ = false;
  Room room_;
  bool room_pending_ = false;
  Room next_room_;
  std::function<void(World&)> next_start_;
  bool quit_requested_ = false;
};

}  // namespace cl
