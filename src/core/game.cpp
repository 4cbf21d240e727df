#include "core/game.hpp"

#include <bitset>
#include <cstdio>
#include <string>

#include "core/settings.hpp"

namespace cl {

Game::Game(KindRegistry registry, Audio& a, Storage& s, System& sys, const std::string& config_folder, Ads* ad)
    : audio(a), storage(s), system(sys), ads(ad ? *ad : no_ads_) {
  std::string problem;
  config = load_config(config_folder, &problem);
  if (!problem.empty()) std::fprintf(stderr, "chromalane: %s\n", problem.c_str());
  world.owner = this;
  world.input = &input;
  world.view_w = W;
  world.view_h = H;
  registry(world);
  world.on_unregistered = [this, told = std::bitset<kMaxKinds>()](KindId k) mutable {
    if (!report_unregistered || told[k]) return;
    told[k] = true;
    std::fprintf(stderr, "chromalane: no object of kind %s can be made (not registered); nothing was created\n",
                 kind_name(k));
  };
  randomize();
}

Instance* Game::create_if_missing(Kind k, double x, double y, double depth) {
  if (world.exists(id(k))) return nullptr;
  return world.create_kind(id(k), x, y, depth);
}

const char* background_layer_name(int n) {
  static const char* const kNames[kBackgroundLayers] = {"Backgrounds_1", "Backgrounds_2", "Backgrounds_3",
                                                        "Backgrounds_4", "Backgrounds_5", "Backgrounds_6",
                                                        "Backgrounds_7"};
  return n >= 1 && n <= kBackgroundLayers ? kNames[n - 1] : "";
}

namespace {

// The menu room's scene, far to near: stars, the sun's glow, far and near
// mountains, the skyline, the haze on the horizon and the grid floor. Each
// image is drawn at twice its size (the half-size window shows it pixel for
// pixel), repeats along x only, and stands behind every instance.
struct BackgroundPlace {
  SpriteId sprite;
  double y;  // top edge in the room
};
constexpr BackgroundPlace kBackgrounds[kBackgroundLayers] = {
    {spr_backgrounds_1, 1240}, {spr_backgrounds_2, 1180}, {spr_backgrounds_3, 1080},
    {spr_backgrounds_4, 1060}, {spr_backgrounds_5, 1000}, {spr_backgrounds_6, 640},
    {spr_backgrounds_7, 0},
};
constexpr double kBackgroundScale = 2;

Room make_room(const char* name) {
  Room r;
  r.name = name;
  r.width = W;
  r.height = H;
  if (std::string(name) == rm_menu) {
    for (int n = kBackgroundLayers; n >= 1; --n) {
      const BackgroundPlace& b = kBackgrounds[n - 1];
      Layer l;
      l.name = background_layer_name(n);
      l.depth = depth::background(n);
      l.background = b.sprite;
      l.y = b.y;
      l.xscale = l.yscale = kBackgroundScale;
      l.repeat_y = false;
      r.layers.push_back(l);
    }
  }
  r.layers.push_back(Layer{"Instances", depth::instances});
  return r;
}

}  // namespace

void Game::goto_menu_room() {
  world.goto_room(make_room(rm_menu), [](World& w) {
    // A fade from black, then the one controller at the centre of the room.
    w.create_kind(id(Kind::fade), 0, 0, depth::fades);
    if (!w.exists(id(Kind::controllers))) w.create_kind(id(Kind::controllers), W / 2, H / 2, depth::controller);
  });
}

void Game::goto_intro_room() {
  world.goto_room(make_room(rm_intro), [](World& w) {
    w.create_kind(id(Kind::fade), 0, 0, depth::fades);
    w.create_kind(id(Kind::intro_new), W / 2, H / 2, depth::splash);
  });
}

void Game::start(bool with_intro) {
  // The intro hands over to the menu room by itself; without one built, the
  // game opens in the menu.
  if (with_intro && world.has_factory(id(Kind::intro_new))) goto_intro_room();
  else goto_menu_room();
  world.run_room_change();
}

Game::~Game() { keep_glintras_on_leaving(); }

void Game::keep_glintras_on_leaving() {
  // Only a game that has read its settings has glintras worth keeping.
  if (world.exists(id(Kind::controllers))) keep_glintras(*this);
}

void Game::deliver(const AdEvent& e) {
  if (e.number("id") != kAdResultId) return;
  for (Instance* i : world.snapshot())
    if (i->alive())
      if (auto* l = dynamic_cast<AdListener*>(i)) l->on_ad_result(e);
}

void Game::tick() {
  // An advert that covers the screen takes the frame's input. The results
  // that came meanwhile reach the objects after the frame, as the last thing
  // before the next one: what a result sets a timer for runs a frame later.
  ad_results_.clear();
  ads.between_frames(input, ad_results_);
  world.frame(draw);
  ads.draw_over(draw);
  for (const AdEvent& e : ad_results_) deliver(e);
  audio.update(1.0 / room_speed);
  // Told it is going to the background, the game may not come back.
  const bool suspended = input.suspended();
  if (suspended && !was_suspended_) keep_glintras_on_leaving();
  was_suspended_ = suspended;
  if (world.quit_requested()) {
    keep_glintras(*this);
    system.quit();
  }
}

}  // namespace cl
