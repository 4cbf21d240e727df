// chromalane in a browser: the desktop game's window, input, renderer and
// SDL audio on SDL2 built for the browser, drawn into the page's canvas
// (packaging/web/index.html) on the browser's animation frames, with the
// logic at the same fixed 60 frames a second and the same cap on frames
// caught up after a stall as the desktop's loop (src/main/desktop.cpp).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "core/game.hpp"
#include "platform/audio.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/files/file_storage.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "platform/sdl/frame_stats.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_system.hpp"
#include "platform/web/animation_frames.hpp"
#include "platform/web/page.hpp"
#include "runner/bot.hpp"

#include <emscripten.h>

namespace {

// The page's colour, and the letterbox bars' beside the room.
constexpr cl::Colour kNight = cl::rgb(13, 2, 33);

void report(const std::string& message) {
  std::fprintf(stderr, "chromalane: %s\n", message.c_str());
  cl::web::show_problem(message);
}

// Everything the frames use. Made once and kept for the page's life: the
// browser calls the frames after main has returned.
struct WebGame {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  cl::InputRouter router;
  std::unique_ptr<cl::Renderer> draw;
  std::unique_ptr<cl::Audio> audio;
  std::unique_ptr<cl::Storage> storage;
  std::unique_ptr<cl::SdlSystem> system;
  std::unique_ptr<cl::Ads> ads;
  std::unique_ptr<cl::Game> game;
  cl::FramePacer pacer;
  // The browser benchmarks' lane (?test&wave=N): the bot plays on.
  std::unique_ptr<cl::Bot> bot;
  bool splash_released = false;
  bool shown = false;
};

// The sound backend: the first of the build's audio backends that starts
// (SDL's, on the page's Web Audio), the null backend when none does.
std::unique_ptr<cl::Audio> make_audio() {
  return cl::open_audio(cl::asset_dir(), [](const cl::AudioBackend& failed, const std::string& why,
                                            const cl::AudioBackend& next) {
    if (next.heard)
      std::fprintf(stderr, "chromalane: no sound through %s: %s; trying %s\n", failed.name, why.c_str(), next.name);
    else
      std::fprintf(stderr, "chromalane: no sound: %s\n", why.c_str());
  });
}

// The wave the page asks the game to start in: ?test&wave=N, for the
// browser benchmarks' busy lane; 0 when it asks for none.
int test_wave() {
  return EM_ASM_INT({
    const q = new URLSearchParams(location.search);
    return q.has("test") ? (parseInt(q.get("wave") || "0", 10) || 0) : 0;
  });
}

// The bot brings the game to that wave before the first frame, as the
// frame benchmarks do headless, and plays on in the frames (without it the
// blocks would end the game within seconds).
void bring_to_wave(WebGame& g) {
  const int wave = test_wave();
  if (wave <= 0) return;
  cl::Game& game = *g.game;
  for (int i = 0; i < 240; ++i) game.tick();  // the splash, to the menu
  g.bot = std::make_unique<cl::Bot>(cl::Bot::Aim::right);
  if (cl::play_to_wave(game, *g.bot, wave, 2'000'000))
    std::fprintf(stderr, "chromalane: the bot brought the game to wave %g\n", cl::current_wave(game));
  else
    std::fprintf(stderr, "chromalane: the bot lost before wave %d\n", wave);
}

// The window is the page's canvas, sized by the page (the whole viewport,
// in the device's own pixels); the room is letterboxed into it on the
// night colour.
bool open(WebGame& g) {
  g.window = SDL_CreateWindow("Chroma Lane", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, cl::kRoomWidth / 2,
                              cl::kRoomHeight / 2, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g.window) {
    report(std::string("cannot open the game's canvas: ") + SDL_GetError());
    return false;
  }
  // The browser shows the canvas on its own frames: no vsync to ask for.
  g.sdl = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_ACCELERATED);
  if (!g.sdl) g.sdl = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
  if (!g.sdl) {
    report(std::string("cannot draw in the game's canvas: ") + SDL_GetError());
    return false;
  }
  SDL_RenderSetLogicalSize(g.sdl, cl::kRoomWidth, cl::kRoomHeight);
  g.router.install();
  try {
    g.draw = std::make_unique<cl::Renderer>(g.sdl, cl::asset_dir(), cl::kRoom);
  } catch (const cl::AssetError& e) {
    report(e.what());
    return false;
  }
  g.draw->set_backdrop(kNight);
  g.audio = make_audio();
  // Settings in SDL's preference folder, in the page's memory for now.
  g.storage = std::make_unique<cl::FileStorage>(cl::preference_dir());
  g.system = std::make_unique<cl::SdlSystem>(g.window, cl::native_platform(), cl::asset_dir());
  std::string problem;
  g.ads = cl::make_ads_provider(cl::load_config(cl::asset_dir()).ads_provider, problem);
  if (!problem.empty()) std::fprintf(stderr, "chromalane: %s\n", problem.c_str());
  g.game = std::make_unique<cl::Game>(cl::register_kinds, *g.audio, *g.storage, *g.system, cl::asset_dir(),
                                      g.ads.get());
  g.game->start(true);
  bring_to_wave(g);
  return true;
}

// One animation frame: the logic frames due (none, one, or a few after a
// stall), then the newest of them drawn. False once the game has ended.
bool frame(WebGame& g, std::int64_t elapsed_ns) {
  const int due = g.pacer.advance(elapsed_ns);
  int w = 0, h = 0;
  SDL_GetWindowSize(g.window, &w, &h);
  g.router.set_window_size(w, h);
  cl::Game& game = *g.game;
  SDL_Event e;
  bool closed = false;
  while (SDL_PollEvent(&e)) {
    if (g.system->pads().handle(e, game.input)) continue;
    if (!g.router.handle(e, game.input)) closed = true;
  }
  int ran = 0;
  while (ran < due && !closed && !g.system->quit_requested()) {
    if (g.bot) g.bot->before_frame(game);
    game.tick();
    ++ran;
  }
  if (closed || g.system->quit_requested()) {
    report("the game has ended; reload the page to play again");
    return false;
  }
  // The game never goes back to the splash: its images go once it is over.
  if (!g.splash_released && game.world.room().name != cl::rm_intro) {
    g.draw->release(cl::spr_intro);
    g.draw->release(cl::spr_intro_logo);
    g.splash_released = true;
  }
  // Drawn only when the logic made a new frame.
  if (ran > 0) {
    cl::SdlSystem::Frame& shown = g.system->frame();
    shown.list = game.draw;
    shown.view_x = game.world.view_x;
    shown.view_y = game.world.view_y;
    shown.valid = true;
    g.draw->draw(shown.list, shown.view_x, shown.view_y);
    SDL_RenderPresent(g.sdl);
    if (!g.shown) {
      cl::web::show_game();
      g.shown = true;
    }
  }
  return true;
}

}  // namespace

int main() {
  // Pads and haptics are a nicety: start without them where they cannot.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    report(std::string("cannot start SDL: ") + SDL_GetError());
    return 1;
  }
  auto* g = new WebGame;  // kept: see WebGame
  try {
    if (!open(*g)) return 1;
  } catch (const std::exception& e) {
    report(e.what());
    return 1;
  }
  cl::web::run_on_animation_frames([g](std::int64_t elapsed_ns) {
    try {
      return frame(*g, elapsed_ns);
    } catch (const std::exception& e) {
      report(e.what());
      return false;
    }
  });
  return 0;
}
