#pragma once
// The game: the world of instances, the shared state record and the services.
// One Game per run; every object reaches it through Object::game().
#include <cstdint>
#include <string>
#include <vector>

#include "core/config.hpp"
#include "core/depths.hpp"
#include "core/kinds.hpp"
#include "core/state.hpp"
#include "platform/ads.hpp"
#include "platform/audio.hpp"
#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/random.hpp"
#include "platform/storage.hpp"
#include "platform/system.hpp"
#include "engine/world.hpp"

namespace cl {

inline constexpr double W = kRoomWidth;   // room width
inline constexpr double H = kRoomHeight;  // room height
inline constexpr double room_speed = kFrameRate;  // frames per second

inline constexpr const char* rm_menu = "rm_menu";
inline constexpr const char* rm_intro = "rm_intro";

// The menu room's background layers, "Backgrounds_1" (nearest) to
// "Backgrounds_7" (farthest): one night scene split by depth.
inline constexpr int kBackgroundLayers = 7;
const char* background_layer_name(int n);  // n from 1 to 7; "" otherwise

// Fills a world with the factories of the game's kinds and their contact
// rules (the controller layer's register_kinds; tests may pass their own).
using KindRegistry = void (*)(World&);

#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

// An object that takes the advertising service's results (those with the
// service's "id"), delivered between frames while it is not frozen.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void on_ad_result(const AdEvent& e) = 0;
};

class Game {
 public:
  // config_folder is the folder of config.ini (the assets folder, passed by
  // the platform code); left empty, the configuration keeps its defaults.
  // Without an ad provider the game serves none.
  Game(KindRegistry registry, Audio& audio, Storage& storage, System& system,
       const std::string& config_folder = {}, Ads* ads = nullptr);
  // Keeps the glintras on the way out (see keep_glintras).
  ~Game();
  // The game may not come back (quitting, the app or the page sent away):
  // the glintras are kept, once the settings have been read.
  void keep_glintras_on_leaving();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  World world;
  GameState state;
  Input input;
  DrawList draw;
  Random random;
  Audio& audio;
  Storage& storage;
  System& system;
  Ads& ads;
  Config config;  // from config.ini, read once here
  // Creations of a kind that is not registered are reported on stderr, once
  // per kind; on in debug builds.
  bool report_unregistered = kDebugBuild;
  // The glintras and the best score as the settings file last had them
  // (read or written).
  double stored_glintras = 0;
  double stored_highscore = 0;
  // Whether the last store of the settings failed, and the frame on which
  // the stores began to fail (the notice that progress is not being saved
  // counts from it).
  bool store_failing = false;
  std::uint64_t store_failing_since = 0;

  // Enters the first room: the intro, or straight into the menu room.
  void start(bool with_intro);
  // One frame of the game loop; the draw list then holds the frame.
  void tick();
  std::uint64_t frames() const { return world.frame_number(); }
  bool in_menu_room() const { return world.room().name == rm_menu; }
  // Reseeds the random generator from the platform clock.
  void randomize() { random.seed(system.clock_ms()); }
  // Vibrates when the vibration setting is on.
  void vibrate_if_on(int ms) {
    if (state.vibrate == 1) system.vibrate(ms);
  }

  // Creates an instance of the kind through its factory, only if none
  // exists; returns the new one, or null.
  Instance* create_if_missing(Kind k, double x, double y, double depth);

  void goto_menu_room();
  void goto_intro_room();

 private:
  void deliver(const AdEvent& e);

  NoAds no_ads_;
  std::vector<AdEvent> ad_results_;
  bool was_suspended_ = false;
};

inline Game& game_of(const Instance& i) { return *static_cast<Game*>(i.world().owner); }

// Base of every game object kind: the runtime instance (or a richer base
// derived from it) plus its kind and the game.
template <Kind K, class Base = Instance>
class Object : public Base {
 public:
  static constexpr KindId kKind = id(K);
  Game& game() const { return game_of(*this); }
  GameState& st() const { return game().state; }
};

}  // namespace cl
