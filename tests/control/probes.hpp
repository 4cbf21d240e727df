#pragma once
// Stand-ins for the objects the controller creates. A probe records where,
// when and at what depth it was made and how often it ran, and does nothing
// else, so the controller's own rules can be watched without the real menu,
// play and advertising objects moving things around.
#include <vector>

#include "core/game.hpp"
#include "screens/widgets.hpp"
#include "support/harness.hpp"

namespace cl::test {

struct Made {
  Kind kind;
  double x, y, depth;
  std::uint64_t frame;
};

// Every probe creation of the running test, in order.
inline std::vector<Made>& made_log() {
  static std::vector<Made> log;
  return log;
}

// A control-shaped stand-in, so routines that look for a control's fields
// (the play button's `move`, the layout's `sw`) find them.
template <Kind K>
class Probe : public Control<K> {
 public:
  int steps = 0;
  int timer_fires = 0;
  void on_create() override {
    made_log().push_back({K, this->x, this->y, this->depth, this->world().frame_number()});
  }
  void on_step() override { ++steps; }
  void on_timer(int) override { ++timer_fires; }
};

// An object of any kind with an image, a timer and some motion, to watch
// what pause does to it.
template <Kind K>
class Ticker : public Object<K> {
 public:
  int steps = 0;
  int timer_fires = 0;
  void on_create() override { this->sprite = spr_debris; }
  void on_step() override { ++steps; }
  void on_timer(int) override { ++timer_fires; }
};

template <Kind K>
void register_probe(World& w) {
  w.register_factory(id(K), [](World& world, double x, double y, double depth) -> Instance* {
    return &world.create<Probe<K>>(x, y, depth);
  });
}

// Replaces the factory of every kind except the controller, the fades and the
// caption with a probe.
inline void register_probes(World& w) {
#define CL_X(name, ...)                                                           \
  if constexpr (Kind::name != Kind::controllers && Kind::name != Kind::fade && \
                Kind::name != Kind::fade_rainbow &&                           \
                Kind::name != Kind::fade_reverse_end && Kind::name != Kind::showtext) \
    register_probe<Kind::name>(w);
  CL_KIND_TABLE(CL_X)
#undef CL_X
}

template <Kind K>
Probe<K>* probe(World& w) {
  return static_cast<Probe<K>*>(w.first(id(K)));
}

// A harness whose game runs with probes in place of the objects of other
// parts. Settings can be prepared before the game starts.
struct ProbedGame : Harness {
  explicit ProbedGame(Platform p = Platform::desktop) : Harness(p, false) {
    made_log().clear();
    register_probes(w());
  }
  void start() { g().start(false); }
  void set_file(const std::string& key, const std::string& value) {
    storage.files["settings.ini"]["mydata"]["global." + key] = value;
  }
  const std::string* file_value(const std::string& key) {
    auto f = storage.files.find("settings.ini");
    if (f == storage.files.end()) return nullptr;
    auto s = f->second.find("mydata");
    if (s == f->second.end()) return nullptr;
    auto k = s->second.find("global." + key);
    return k == s->second.end() ? nullptr : &k->second;
  }
};

}  // namespace cl::test
