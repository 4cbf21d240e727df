// chromalane in a browser: the desktop game's window, input, renderer and
// SDL audio on SDL2 built for the browser, drawn into the page's canvas
// (packaging/web/index.html) on the browser's animation frames, with the
// logic at the same fixed 60 frames a second and the same cap on frames
// caught up after a stall as the desktop's loop (src/main/desktop.cpp).
// The settings folder is kept in the browser's IndexedDB; the game starts
// once it has been read. The device decides the identity (phone or desktop,
// platform/browser_page.hpp), and leaving the page is a loss of focus that
// keeps the glintras, as quitting does.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "core/game.hpp"
#include "core/kinds.hpp"
#include "core/settings.hpp"
#include "platform/audio.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/browser_page.hpp"
#include "platform/files/synced_storage.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "platform/sdl/frame_stats.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/web/animation_frames.hpp"
#include "platform/web/page.hpp"
#include "platform/web/web_system.hpp"
#include "runner/bot.hpp"
#include "runner/reports.hpp"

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
  std::unique_ptr<cl::SyncedStorage> storage;
  std::unique_ptr<cl::WebSystem> system;
  std::unique_ptr<cl::Ads> ads;
  std::unique_ptr<cl::Game> game;
  cl::FramePacer pacer;
  cl::Platform identity = cl::Platform::desktop;
  bool test = false;
  // The browser benchmarks' lane (?test&wave=N): the bot plays on.
  std::unique_ptr<cl::Bot> bot;
  bool splash_released = false;
  bool shown = false;
  bool store_problem_told = false;
  // Back in view: the focus returns after the next logic frame, so the
  // game sees the loss first (and pauses, as the desktop does).
  bool refocus = false;
};

WebGame* g_game = nullptr;  // the page's one game, for the page's events

// The browser refused the settings' store: said once on the console; the
// game's own notice shows from the first store it refuses.
void tell_store_problem(WebGame& g) {
  if (g.store_problem_told) return;
  g.store_problem_told = true;
  std::fprintf(stderr, "chromalane: progress is not being saved: the browser's store refused it (%s); the game "
               "plays on\n", cl::web::store_error().c_str());
}

// The sound backend: the first of the build's audio backends that starts
// (SDL's, on the page's Web Audio), the null backend when none does.
std::unique_ptr<cl::Audio> make_audio() {
  return cl::open_audio(cl::asset_dir(), cl::tell_audio_failure);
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
bool open_window(WebGame& g) {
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
  return true;
}

// The rest, once the settings folder has been read from the browser's store.
bool open_game(WebGame& g) {
  g.system = std::make_unique<cl::WebSystem>(g.window, g.identity, cl::asset_dir());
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
  const bool phone = g.identity == cl::Platform::android;
  while (SDL_PollEvent(&e)) {
    if (g.system->pads().handle(e, game.input)) continue;
    if (phone) {
      // A phone has no mouse: what comes as one is the browser's copy of a
      // touch, which came as a touch already.
      if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) continue;
      // Esc is the Back key, as the browser's Back is.
      if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.sym == SDLK_ESCAPE)
        e.key.keysym.sym = SDLK_AC_BACK;
    }
    if (!g.router.handle(e, game.input)) closed = true;
    // The canvas covers the page, so motion is over it; the browser says
    // so only when the pointer enters, which a pointer resting on the page
    // as it loads never does.
    if (!phone && e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) game.input.set_pointer_over(true);
  }
  // SDL's own focus events from the time away (the window's blur and
  // focus) come together on return: the loss holds for a frame still.
  if (g.refocus && due > 0) game.input.set_focus(false);
  int ran = 0;
  while (ran < due && !closed && !g.system->quit_requested()) {
    if (g.bot) g.bot->before_frame(game);
    game.tick();
    ++ran;
  }
  if (ran > 0 && g.refocus) {
    game.input.set_focus(true);
    g.refocus = false;
  }
  if (closed || g.system->quit_requested()) {
    // The browser's Back is the browser's again: the next one leaves.
    if (phone) cl::web::release_back();
    report("the game has ended; reload the page to play again");
    return false;
  }
  // The game never goes back to the splash: its images go once it is over,
  // and its sounds once they have played out (where the backend holds them).
  if (!g.splash_released && game.world.room().name != cl::rm_intro) {
    g.draw->release(cl::spr_intro);
    g.draw->release(cl::spr_intro_logo);
    game.audio.release(cl::snd_brush);
    game.audio.release(cl::snd_studio);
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

// Pushes a press and a release of the phone's Back key into SDL's queue.
void push_back_key() {
  for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
  }
}

void start(WebGame& g) {
  try {
    if (!open_game(g)) return;
  } catch (const std::exception& e) {
    report(e.what());
    return;
  }
  if (g.identity == cl::Platform::android) cl::web::catch_back();
  cl::web::run_on_animation_frames([&g](std::int64_t elapsed_ns) {
    try {
      return frame(g, elapsed_ns);
    } catch (const std::exception& e) {
      report(e.what());
      return false;
    }
  });
}

}  // namespace

// The page's side calls these (platform/web/page_library.js).
extern "C" {

// The settings folder has been read from the browser's store (or could not
// be: the game then starts with the default settings and keeps them in the
// page's memory). The game starts now.
EMSCRIPTEN_KEEPALIVE void cl_web_store_loaded(int ok) {
  WebGame& g = *g_game;
  if (g.storage->synced(ok != 0)) tell_store_problem(g);
  start(g);
}

// A sync of the settings folder has answered.
EMSCRIPTEN_KEEPALIVE void cl_web_store_synced(int ok) {
  WebGame& g = *g_game;
  if (!g.storage->synced(ok != 0)) return;
  tell_store_problem(g);
  // Told now, though the store that was refused looked fine when it was
  // made; the stores after it fail until a sync works again.
  if (g.game && !g.game->store_failing) {
    g.game->store_failing = true;
    g.game->store_failing_since = g.game->frames();
  }
}

EMSCRIPTEN_KEEPALIVE void cl_web_page_event(int kind) {
  WebGame& g = *g_game;
  if (!g.game) return;
  cl::Game& game = *g.game;
  try {
    switch (cl::web::PageEvent(kind)) {
      case cl::web::PageEvent::hidden:
        // As the window losing its focus, and the glintras kept as on
        // quitting: the page may not come back. No frames come meanwhile,
        // and none are owed for the time away.
        g.router.lose_focus(game.input);
        g.refocus = false;
        game.keep_glintras_on_leaving();
        cl::web::pause_animation_frames();
        break;
      case cl::web::PageEvent::shown: g.refocus = true; break;
      case cl::web::PageEvent::left_fullscreen:
        // The browser's own way out of fullscreen (Esc) says what F11 says
        // on the desktop: clicks no longer switch to it.
        if (g.identity == cl::Platform::desktop && game.state.windowed != 1) {
          game.state.windowed = 1;
          cl::save_setting(game, "windowed", 1);
        }
        break;
      case cl::web::PageEvent::back: push_back_key(); break;
    }
  } catch (const std::exception& e) {
    report(e.what());
  }
}

// The test export: the state as the runner's --state prints it.
EMSCRIPTEN_KEEPALIVE const char* cl_web_state_text() {
  static std::string text;
  text = g_game && g_game->game && g_game->test ? cl::state_text(*g_game->game, g_game->game->frames()) : "";
  return text.c_str();
}

}  // extern "C"

int main() {
  // Pads and haptics are a nicety: start without them where they cannot.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    report(std::string("cannot start SDL: ") + SDL_GetError());
    return 1;
  }
  g_game = new WebGame;  // kept: see WebGame
  WebGame& g = *g_game;
  const cl::PageFlags flags = cl::web::page_flags();
  if (!flags.problem.empty()) std::fprintf(stderr, "chromalane: %s\n", flags.problem.c_str());
  g.test = flags.test;
  g.identity = cl::choose_identity(cl::web::pointer_facts(), flags);
  cl::web::listen_to_page();
  if (g.test) cl::web::install_test_hooks(g.identity);
  try {
    if (!open_window(g)) return 1;
  } catch (const std::exception& e) {
    report(e.what());
    return 1;
  }
  // The settings in SDL's preference folder, kept in IndexedDB: the game
  // starts when it has been read (cl_web_store_loaded).
  std::string folder = cl::preference_dir();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  g.storage = std::make_unique<cl::SyncedStorage>(folder, [] { cl::web::sync_store(); });
  cl::web::mount_store(folder);
  return 0;
}
