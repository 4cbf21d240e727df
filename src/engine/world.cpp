/*
 * Runs the frame loop over a room's instances and answers the queries they make of each other.
 * Instances are owned by slots, while order_ and by_kind_ list slot numbers in creation order for
 * the phases and queries to walk. Destroying only marks an instance and lowers the counts;
 * run_removal frees it after drawing, so the raw pointers a phase holds stay usable while handlers
 * run. Handlers can change any instance, which is why the loops ask alive() again just before a
 * call. A requested room change waits until the frame has drawn and removed its dead.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cl {

namespace {
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}

// ---- Instance -------------------------------------------------------------

void Instance::on_draw(DrawList& out) {
  if (sprite != spr_none) out.sprite(sprite, frame, x, y, xscale, yscale, angle, tint, alpha);
}

// A fractional count is rounded up, so 2.3 waits 3 frames. The frame number is stored too, so that
// run_timers can tell a timer set during its own pass from one already waiting. Without a world
// the stamp is 0, which no pass inside frame() matches, because frame() raises the number to at
// least 1 first.
void Instance::set_timer(int n, double k) {
  if (n < 0 || n >= kTimerCount) return;
  timers_[n] = k > 0 ? std::ceil(k) : 0;
  timer_set_frame_[n] = world_ ? world_->frame_number() : 0;
}

double Instance::sprite_width() const {
  return sprite == spr_none ? 0 : sprite_info(sprite).width * xscale;
}

double Instance::sprite_height() const {
  return sprite == spr_none ? 0 : sprite_info(sprite).height * yscale;
}

// ---- World: instances -------------------------------------------------------

World::World()
    : by_kind_(kMaxKinds), kind_count_(kMaxKinds, 0), factories_(kMaxKinds), no_points_(kMaxKinds, false) {}
World::~World() = default;

// Takes ownership and fills in the identity and position before create() calls on_create, so that
// handler can already use the world, its handle and its timers. Appending to order_ and by_kind_
// is what keeps both in creation order.
void World::adopt(std::unique_ptr<Instance> inst, KindId kind, double x, double y,
                  double depth) {
  std::uint32_t slot;
  // The slot freed last is reused first, so a slot number says nothing about age; order_ in the
  // instance does.
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
  } else {
    slot = std::uint32_t(slots_.size());
    slots_.emplace_back();
    generations_.push_back(0);
  }
  Instance& i = *inst;
  i.world_ = this;
  i.kind_ = kind;
  // The generation was raised when the slot was last freed, so handles to its former occupant no
  // longer match.
  i.handle_ = Handle{slot, generations_[slot]};
  i.order_ = next_order_++;
  i.x = x;
  i.y = y;
  i.depth = depth;
  slots_[slot] = std::move(inst);
  order_.push_back(slot);
  by_kind_[kind].push_back(slot);
  ++kind_count_[kind];
  ++live_;
}

void Instance::destroy() {
  // A second call must not lower the counts again.
  if (destroyed_) return;
  destroyed_ = true;
  if (world_) {
    --world_->kind_count_[kind_];
    --world_->live_;
    world_->any_destroyed_ = true;
  }
}

void World::register_factory(KindId kind, Factory f) { factories_[kind] = std::move(f); }
bool World::has_factory(KindId kind) const { return kind < kMaxKinds && bool(factories_[kind]); }

Instance* World::create_kind(KindId kind, double x, double y, double depth) {
  if (!has_factory(kind)) {
    if (on_unregistered) on_unregistered(kind);
    return nullptr;
  }
  return factories_[kind](*this, x, y, depth);
}

Instance* World::get(Handle h) const {
  if (!h.valid() || h.slot >= slots_.size()) return nullptr;
  Instance* i = slots_[h.slot].get();
  // A destroyed instance is refused here even though its memory lasts until run_removal. A frozen
  // one is still returned.
  if (!i || generations_[h.slot] != h.generation || i->destroyed_) return nullptr;
  return i;
}

int World::count(KindId kind) const { return kind < kMaxKinds ? kind_count_[kind] : 0; }

Instance* World::first(KindId kind) const {
  if (kind >= kMaxKinds) return nullptr;
  // The list keeps destroyed instances until run_removal, so they have to be skipped here.
  for (std::uint32_t s : by_kind_[kind]) {
    Instance* i = slots_[s].get();
    if (i && !i->destroyed_) return i;
  }
  return nullptr;
}

void World::destroy_all(KindId kind) {
  each(kind, [](Instance& i) { i.destroy(); });
}

void World::unfreeze_all() {
  for (std::uint32_t s : order_)
    if (Instance* i = slots_[s].get()) i->frozen_ = false;
}

std::vector<Instance*> World::snapshot() const {
  std::vector<Instance*> out;
  snapshot_into(out);
  return out;
}

void World::snapshot_into(std::vector<Instance*>& out) const {
  out.clear();
  for (std::uint32_t s : order_)
    if (Instance* i = slots_[s].get(); i && !i->destroyed_) out.push_back(i);
}

// All callers share one vector, and each call refills it. A loop over the result must therefore
// not lead to another call, which includes send_key. Instances created during the loop are not in
// the list, and destroyed ones stay in it, so callers check alive() on each.
const std::vector<Instance*>& World::phase_list() {
  snapshot_into(phase_);
  return phase_;
}

// ---- World: masks and queries ------------------------------------------------

bool World::has_mask(const Instance& i) const {
  const SpriteId m = mask_of(i);
  if (m == spr_none) return false;
  const SpriteInfo& s = sprite_info(m);
  // An empty mask box or a zero scale counts as no mask. mask_contains relies on this, since it
  // divides by the scale and, for round masks, by half the box's size.
  return s.mask_right > s.mask_left && s.mask_bottom > s.mask_top && i.xscale != 0 &&
         i.yscale != 0;
}

Oriented World::oriented(const Instance& i) const {
  const SpriteInfo& s = sprite_info(mask_of(i));
  const double l = (s.mask_left - s.xorigin) * i.xscale;
  const double r = (s.mask_right - s.xorigin) * i.xscale;
  const double t = (s.mask_top - s.yorigin) * i.yscale;
  const double b = (s.mask_bottom - s.yorigin) * i.yscale;
  const double c = std::cos(i.angle * kDegToRad);
  const double sn = std::sin(i.angle * kDegToRad);
  // The corners go round the box in order, so neighbouring entries share an edge; quads_overlap
  // takes its edge directions from that.
  const double local[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  Oriented o{i.x, i.y, {}};
  for (int k = 0; k < 4; ++k) {
    // Counter-clockwise on screen, where y grows downward.
    const double lx = local[k][0], ly = local[k][1];
    // At 90 degrees c is about 0 and sn is 1, so a corner 10 pixels to the right lands 10 pixels
    // above the position.
    o.corner[k][0] = i.x + lx * c + ly * sn;
    o.corner[k][1] = i.y - lx * sn + ly * c;
  }
  return o;
}

Box World::bounding_box(const Instance& i) const {
  if (i.angle == 0) {
    const SpriteInfo& s = sprite_info(mask_of(i));
    const double l = i.x + (s.mask_left - s.xorigin) * i.xscale;
    const double r = i.x + (s.mask_right - s.xorigin) * i.xscale;
    const double t = i.y + (s.mask_top - s.yorigin) * i.yscale;
    const double b = i.y + (s.mask_bottom - s.yorigin) * i.yscale;
    // A negative scale swaps the sides. With a mask from 0 to 32, an origin of 10 and an xscale of
    // -1, l is x + 10 and r is x - 22, so the box needs min and max.
    return Box{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  }
  const Oriented o = oriented(i);
  // For a turned mask this is the box around its four corners, which can be larger than the mask
  // itself.
  Box b{o.corner[0][0], o.corner[0][1], o.corner[0][0], o.corner[0][1]};
  for (int k = 1; k < 4; ++k) {
    b.left = std::min(b.left, o.corner[k][0]);
    b.right = std::max(b.right, o.corner[k][0]);
    b.top = std::min(b.top, o.corner[k][1]);
    b.bottom = std::max(b.bottom, o.corner[k][1]);
  }
  return b;
}

bool World::mask_contains(const Instance& i, double px, double py) const {
  if (!has_mask(i)) return false;
  const SpriteInfo& s = sprite_info(mask_of(i));
  // Works backwards from oriented(): the room point is carried into the sprite's own pixels and
  // compared with the unscaled mask there, so turned and mirrored instances need no special case.
  const double c = std::cos(i.angle * kDegToRad);
  const double sn = std::sin(i.angle * kDegToRad);
  const double dx = px - i.x, dy = py - i.y;
  // Undo the rotation, then the scale.
  const double lx = (dx * c - dy * sn) / i.xscale + s.xorigin;
  const double ly = (dx * sn + dy * c) / i.yscale + s.yorigin;
  if (s.round_mask) {
    const double rx = (s.mask_right - s.mask_left) / 2.0, ry = (s.mask_bottom - s.mask_top) / 2.0;
    // Distances from the centre are measured in radii, which turns the ellipse into a unit circle.
    // With a mask 32 wide, a point at 24 has ex = (24 - 16) / 16 = 0.5. Points exactly on the rim
    // are outside.
    const double ex = (lx - (s.mask_left + rx)) / rx, ey = (ly - (s.mask_top + ry)) / ry;
    return ex * ex + ey * ey < 1;
  }
  // The left and top edges belong to the mask, the right and bottom ones do not: a mask from 0 to
  // 32 holds 0 but not 32.
  return lx >= s.mask_left && lx < s.mask_right && ly >= s.mask_top && ly < s.mask_bottom;
}

namespace {

// Separating-axis test between two convex quads.
bool quads_overlap(const double a[4][2], const double b[4][2]) {
  const double (*shapes[2])[2] = {a, b};
  for (const auto* shape : shapes) {
    for (int e = 0; e < 2; ++e) {  // two edge directions per box
      const double ax = shape[e + 1][0] - shape[e][0];
      const double ay = shape[e + 1][1] - shape[e][1];
      // The axis is perpendicular to the edge. It is not brought to unit length, because both
      // shapes are projected on the same axis and only the order of the values matters.
      const double nx = -ay, ny = ax;
      double amin = std::numeric_limits<double>::infinity(), amax = -amin;
      double bmin = amin, bmax = -amin;
      for (int k = 0; k < 4; ++k) {
        const double pa = a[k][0] * nx + a[k][1] * ny;
        const double pb = b[k][0] * nx + b[k][1] * ny;
        amin = std::min(amin, pa);
        amax = std::max(amax, pa);
        bmin = std::min(bmin, pb);
        bmax = std::max(bmax, pb);
      }
      // Boxes that only touch along an edge do not overlap.
      if (amax <= bmin || bmax <= amin) return false;
    }
  }
  return true;
}

}  // namespace

bool World::overlap(const Instance& a, const Instance& b) const {
  if (!has_mask(a) || !has_mask(b)) return false;
  // The upright boxes settle most distant pairs without the costlier corner test. Touching edges
  // do not count as overlap. Round masks are treated as their full box here; the ellipse is used
  // by mask_contains alone.
  const Box ba = bounding_box(a), bb = bounding_box(b);
  if (ba.right <= bb.left || bb.right <= ba.left || ba.bottom <= bb.top || bb.bottom <= ba.top)
    return false;
  if (a.angle == 0 && b.angle == 0) return true;  // the boxes are the masks
  const Oriented oa = oriented(a), ob = oriented(b);
  return quads_overlap(oa.corner, ob.corner);
}

double World::distance_to_nearest(const Instance& from, KindId kind) const {
  if (kind >= kMaxKinds || !has_mask(from)) return -1;
  const Box a = bounding_box(from);
  double best = -1;
  for (std::uint32_t s : by_kind_[kind]) {
    const Instance* i = slots_[s].get();
    if (!i || i == &from || !i->alive() || !has_mask(*i)) continue;
    const Box b = bounding_box(*i);
    // At most one of the two differences is positive, and it is the gap along this axis. If a
    // spans 0 to 10 and b spans 25 to 40, dx is 15; with a dy of 20 the distance is 25. Boxes that
    // overlap on an axis give 0 for it.
    const double dx = std::max({0.0, b.left - a.right, a.left - b.right});
    const double dy = std::max({0.0, b.top - a.bottom, a.top - b.bottom});
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

Instance* World::nearest(double px, double py, KindId kind, const Instance* except) const {
  if (kind >= kMaxKinds) return nullptr;
  Instance* best = nullptr;
  double best_d = 0;
  for (std::uint32_t s : by_kind_[kind]) {
    Instance* i = slots_[s].get();
    if (!i || i == except || !i->alive()) continue;
    // Squared distances order the same way as real ones, so no root is needed. The strict
    // comparison below leaves a tie with the oldest instance.
    const double d = (i->x - px) * (i->x - px) + (i->y - py) * (i->y - py);
    if (!best || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

Instance* World::instance_at(double px, double py) const {
  Instance* best = nullptr;
  for (std::uint32_t s : order_) {
    Instance* i = slots_[s].get();
    if (!i || !i->alive() || !takes_point_queries(i->kind_) || !mask_contains(*i, px, py)) continue;
    // Later-created instances are drawn later at equal depth, so they win ties.
    if (!best || i->depth < best->depth ||
        (i->depth == best->depth && i->order_ > best->order_))
      best = i;
  }
  return best;
}

void World::leave_out_of_point_queries(KindId kind) {
  if (kind < kMaxKinds) no_points_[kind] = true;
}

void World::add_contact_rule(KindId self, KindId other) {
  // A rule works one way: only self hears of the contact. Two kinds that should both react need a
  // rule in each direction, and a pair added twice is handled twice.
  contact_rules_.emplace_back(self, other);
}

// ---- World: rooms ------------------------------------------------------------

void World::goto_room(Room room, std::function<void(World&)> start_code) {
  // Nothing changes until run_room_change, so the rest of the frame still plays in the old room. A
  // later call in the same frame replaces an earlier one.
  room_pending_ = true;
  next_room_ = std::move(room);
  next_start_ = std::move(start_code);
}

// Frees the old instances at once rather than at the end of the frame, so it must not be called
// from a handler or while a phase is looping over instances; those use goto_room.
void World::start_room(Room room, std::function<void(World&)> start_code) {
  for (Instance* i : snapshot()) i->destroy();
  run_removal();
  room_ = std::move(room);
  view_x = view_y = 0;
  // The new room is already in place here, so the start code can read its size and layers and fill
  // it with instances.
  if (start_code) start_code(*this);
  // The list is taken once, so an instance created by an on_room_start handler does not get that
  // call itself.
  for (Instance* i : snapshot())
    if (i->alive()) i->on_room_start();
}

// ---- World: the frame ---------------------------------------------------------

void World::frame(DrawList& out) {
  // Raised before the timers run, so that timers set in the previous frame carry an older number
  // and start counting now.
  ++frame_;
  run_timers();
  run_input();
  run_step();
  run_motion();
  run_contacts();
  run_animation();
  // Cleared once here; the three draw phases that follow all add to the same list.
  out.clear();
  run_draw(out);
  run_draw_end(out);
  run_draw_gui(out);
  run_removal();
  run_room_change();
  if (input) input->end_frame();
}

void World::run_timers() {
  for (Instance* i : phase_list()) {
    for (int n = 0; n < kTimerCount; ++n) {
      // A timer handler may destroy or freeze its own instance, and its remaining timers must then
      // not run.
      if (!i->alive()) break;
      double& t = i->timers_[n];
      // A timer set during this phase starts counting next frame.
      if (t <= 0 || i->timer_set_frame_[n] == frame_) continue;
      // A timer set to 2 during the step of frame 10 goes to 1 in frame 11 and fires in frame 12.
      t -= 1;
      if (t <= 0) {
        // Switched off before the handler runs, so that a handler setting the same timer again is
        // not overwritten.
        t = 0;
        i->on_timer(n);
      }
    }
  }
}

void World::run_input() {
  if (!input) return;
  // Keys and pad buttons first, in the order they came.
  for (const Input::Event& e : input->events()) {
    switch (e.type) {
      case Input::EventType::key_down:
      case Input::EventType::key_up:
        input->hand_out_key(e);
        send_key(e.device_or_key, e.type == Input::EventType::key_down);
        input->key_handed_out();
        break;
      case Input::EventType::pad_down:
      case Input::EventType::pad_up:
        if (pad_router) pad_router(*this, e.device_or_key, e.type == Input::EventType::pad_down);
        break;
      default: break;
    }
  }
  // The pointer of device 0 entering masks.
  const Input::Device& d0 = input->device(0);
  // Taken only after the key events, because send_key refills the same list.
  for (Instance* i : phase_list()) {
    if (!i->alive()) continue;
    const bool over = takes_point_queries(i->kind_) && mask_contains(*i, d0.x, d0.y);
    // The flag limits the handler to one call per entry. The test runs every frame, so an instance
    // that slides under a resting pointer is entered too. Frozen instances are passed over and
    // keep their old flag.
    if (over && !i->mouse_over_) {
      i->mouse_over_ = true;
      i->on_pointer_enter();
    } else if (!over) {
      i->mouse_over_ = false;
    }
  }
  // Presses and releases: first the instances under the point, then everyone.
  for (const Input::Event& e : input->events()) {
    const bool press = e.type == Input::EventType::press;
    if (!press && e.type != Input::EventType::release) continue;
    // Both loops below use this one list, so an instance created by a press handler gets no global
    // call for the same event. Every instance under the point hears the press, not just the
    // topmost.
    const std::vector<Instance*>& all = phase_list();
    for (Instance* i : all) {
      if (!i->alive() || !takes_point_queries(i->kind_) || !mask_contains(*i, e.x, e.y)) continue;
      if (press) i->on_pointer_press(e.device_or_key);
      else i->on_pointer_release(e.device_or_key);
    }
    for (Instance* i : all) {
      if (!i->alive()) continue;
      if (press) i->on_global_press(e.device_or_key, e.x, e.y);
      else i->on_global_release(e.device_or_key, e.x, e.y);
    }
  }
}

void World::send_key(int code, bool down) {
  for (Instance* i : phase_list()) {
    if (!i->alive()) continue;
    if (down) i->on_key_press(code);
    else i->on_key_release(code);
  }
}

void World::run_step() {
  for (Instance* i : phase_list())
    if (i->alive()) i->on_step();
}

void World::run_motion() {
  for (Instance* i : phase_list()) {
    if (!i->alive() || i->speed == 0) continue;
    i->x += i->speed * std::cos(i->direction * kDegToRad);
    // Subtracted because y grows downward: speed 4 in direction 90 moves the instance up by 4.
    i->y -= i->speed * std::sin(i->direction * kDegToRad);
  }
}

void World::run_contacts() {
  struct Entry {
    Instance* inst;
    Box box;
  };
  std::vector<Entry> selves, others;
  // Copies the live, masked instances with their boxes, so handlers can create instances without
  // disturbing the loops. The boxes are taken once per rule, which saves working them out again
  // for every pair.
  auto gather = [this](KindId kind, std::vector<Entry>& out) {
    out.clear();
    for (std::uint32_t s : by_kind_[kind])
      if (Instance* i = slots_[s].get(); i && i->alive() && has_mask(*i))
        out.push_back({i, bounding_box(*i)});
  };
  for (auto [self_kind, other_kind] : contact_rules_) {
    gather(self_kind, selves);
    if (selves.empty()) continue;
    gather(other_kind, others);
    // When both kinds are the same, each overlapping pair comes up twice, once from either side,
    // so both instances hear of it.
    for (const Entry& a : selves) {
      for (const Entry& b : others) {
        if (!a.inst->alive()) break;
        if (a.inst == b.inst || !b.inst->alive()) continue;
        // Uses the stored boxes as a cheap first test. A pair that stood apart when gathered is
        // passed over for this rule even if a handler has since moved them together.
        if (a.box.right <= b.box.left || b.box.right <= a.box.left ||
            a.box.bottom <= b.box.top || b.box.bottom <= a.box.top)
          continue;
        // Handlers may have moved either instance since the boxes were taken.
        if (overlap(*a.inst, *b.inst)) a.inst->on_contact(*b.inst);
      }
    }
  }
}

void World::run_animation() {
  for (Instance* i : phase_list()) {
    if (!i->alive() || i->sprite == spr_none) continue;
    const SpriteInfo& s = sprite_info(i->sprite);
    if (s.frames <= 0) continue;
    const double step = s.frames_per_step * i->frame_speed;
    if (step == 0) continue;
    i->frame += step;
    if (i->frame >= s.frames) {
      // Keeps the part beyond the end so the animation runs evenly: with 4 frames, 3.75 plus 0.5
      // becomes 0.25. The handler runs once per wrap, after the new frame is stored, so it can set
      // another sprite or frame.
      i->frame = std::fmod(i->frame, double(s.frames));
      i->on_animation_end();
    } else if (i->frame < 0) {
      i->frame = std::fmod(i->frame, double(s.frames)) + s.frames;
      i->on_animation_end();
    }
  }
}

void World::run_draw(DrawList& out) {
  // Room background layers take part in the depth order with the instances.
  struct Entry {
    double depth;
    std::uint64_t order;
    Instance* inst;
    const Layer* layer;
  };
  // Entries point into the room's layer list, so on_draw handlers must not add or remove layers.
  std::vector<Entry> entries;
  entries.reserve(order_.size() + room_.layers.size());
  // Layers get order 0 and instances at least 1, so at equal depth a layer is drawn beneath the
  // instances. Layers of equal depth keep the room's order, thanks to the stable sort.
  for (const Layer& l : room_.layers)
    if (l.visible && l.background != spr_none) entries.push_back({l.depth, 0, nullptr, &l});
  for (std::uint32_t s : order_)
    if (Instance* i = slots_[s].get(); i && i->alive()) entries.push_back({i->depth, i->order_ + 1, i, nullptr});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  out.space = Space::room;
  out.rect(0, 0, room_.width, room_.height, room_.background, 1);
  // The order is fixed by now: a depth changed in on_draw does not affect the rest of this pass.
  for (const Entry& e : entries) {
    if (e.layer) {
      out.tiled(e.layer->background, 0, e.layer->x, e.layer->y, e.layer->xscale,
                e.layer->yscale, c_white, 1, e.layer->repeat_y);
    } else if (e.inst->alive()) {
      e.inst->on_draw(out);
    }
  }
}

void World::by_depth(std::vector<Instance*>& list) const {
  list.clear();
  for (std::uint32_t s : order_)
    if (Instance* i = slots_[s].get(); i && i->alive()) list.push_back(i);
  std::stable_sort(list.begin(), list.end(), [](const Instance* a, const Instance* b) {
    if (a->depth != b->depth) return a->depth > b->depth;
    return a->order_ < b->order_;
  });
}

void World::run_draw_end(DrawList& out) {
  std::vector<Instance*> list;
  // Sorted afresh, so depths changed and instances created during on_draw count here.
  by_depth(list);
  out.space = Space::room;
  for (Instance* i : list)
    if (i->alive()) i->on_draw_end(out);
  out.space = Space::room;
}

void World::run_draw_gui(DrawList& out) {
  std::vector<Instance*> list;
  by_depth(list);
  out.space = Space::screen;
  for (Instance* i : list)
    if (i->alive()) i->on_draw_gui(out);
  // Puts the list back in room space for whoever adds to it next.
  out.space = Space::room;
}

void World::run_removal() {
  if (!any_destroyed_) return;
  any_destroyed_ = false;
  auto dead = [this](std::uint32_t s) { return !slots_[s] || slots_[s]->destroyed_; };
  // The lists must be filtered while the slots are still filled, since dead() reads the flag from
  // the instance.
  for (auto& list : by_kind_) std::erase_if(list, dead);
  // Collected before order_ is filtered, because afterwards nothing would name the slots to free.
  std::vector<std::uint32_t> freed;
  for (std::uint32_t s : order_)
    if (dead(s)) freed.push_back(s);
  std::erase_if(order_, dead);
  for (std::uint32_t s : freed) {
    slots_[s].reset();
    // Makes every handle to the removed instance resolve to null, even once the slot is filled
    // again.
    ++generations_[s];
    free_slots_.push_back(s);
  }
}

void World::run_room_change() {
  if (!room_pending_) return;
  room_pending_ = false;
  start_room(std::move(next_room_), std::move(next_start_));
  next_start_ = nullptr;
}

}  // namespace cl
