// chromalane: the game in a desktop window. SDL2 for the window, input and
// drawing; logic at a fixed 60 frames a second whatever the display's rate.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "control/registry.hpp"
#include "core/config.hpp"
#include "core/game.hpp"
#include "platform/audio.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/simulated_ads.hpp"
#ifdef CL_NO_OPENAL
#include "platform/sdl_audio/sdl_audio.hpp"
#else
#include "platform/openal/openal_audio.hpp"
#endif
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_system.hpp"
#include "platform/sdl/window_fit.hpp"
#include "platform/files/file_storage.hpp"

namespace {

const char* kUsage =
    "usage: chromalane [--settings DIR]\n"
    "  --settings DIR  keep settings.ini in DIR (made if missing) instead of the\n"
    "                  per-user preference folder";

// The first window is half the room where the screen has room for it, and
// smaller where not (laptops).
constexpr int kWindowWidth = cl::kRoomWidth / 2;
constexpr int kWindowHeight = cl::kRoomHeight / 2;
// After a stall the game catches up at most this many frames; the rest of
// the lost time is dropped rather than played fast.
constexpr int kMaxCatchUp = 5;
constexpr std::int64_t kSecondNs = 1'000'000'000;

// The sound backend: OpenAL, which plays on silently by itself when there
// is no audio device; in a build without it, SDL's own audio. Only if that
// cannot start at all does the game go on with the null backend.
std::unique_ptr<cl::Audio> make_audio() {
#ifdef CL_NO_OPENAL
  try {
    return std::make_unique<cl::SdlAudio>(cl::asset_dir());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane: no sound: %s\n", e.what());
    return std::make_unique<cl::NullAudio>();
  }
#else
  try {
    return std::make_unique<cl::OpenAlAudio>(cl::asset_dir());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane: no sound: %s\n", e.what());
    return std::make_unique<cl::NullAudio>();
  }
#endif
}

void report(const std::string& message) {
  std::fprintf(stderr, "chromalane: %s\n", message.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Chroma Lane", message.c_str(), nullptr);
}

struct Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Sdl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// The window's frame as the window manager reports it, or the guess where
// it reports none (an X11 window manager only says once the window is shown).
cl::WindowFrame window_frame(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  const bool reported = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0;
  return cl::frame_or_guess(reported, {top, left, bottom, right});
}

// Sizes the window to the largest of the room's shape that its display's
// usable area (without panels and docks) holds with the frame, up to half the
// room, and centres it there. Returns the frame it allowed for.
cl::WindowFrame fit_to_display(SDL_Window* window) {
  const cl::WindowFrame frame = window_frame(window);
  SDL_Rect area{};
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0)
    return frame;  // no display to measure: the window keeps its size
  const cl::ScreenBox box =
      cl::fit_window({area.x, area.y, area.w, area.h}, frame, cl::kRoomWidth, cl::kRoomHeight, kWindowWidth);
  SDL_SetWindowSize(window, box.w, box.h);
  SDL_SetWindowPosition(window, box.x, box.y);
  return frame;
}

// Sizes the window again once its frame is known, where that is not the
// frame it was sized for: an X11 window manager reports the frame only a
// frame or two after the window is shown. Gives up after a second, or when
// the window has gone fullscreen.
class FrameWatch {
 public:
  explicit FrameWatch(const cl::WindowFrame& allowed) : allowed_(allowed) {}
  void check(SDL_Window* window) {
    if (loops_left_ <= 0) return;
    --loops_left_;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
      loops_left_ = 0;
    } else if (window_frame(window) != allowed_) {
      fit_to_display(window);
      loops_left_ = 0;
    }
  }

 private:
  cl::WindowFrame allowed_;
  int loops_left_ = 60;
};

// Runs the game until it ends or the window is closed; 0 on a clean end.
int play(Sdl& sdl, const std::string& settings_dir, const cl::WindowFrame& allowed) {
  cl::InputRouter router;
  router.install();

  std::unique_ptr<cl::Renderer> draw;
  try {
    draw = std::make_unique<cl::Renderer>(sdl.renderer, cl::asset_dir(), cl::kRoom);
  } catch (const cl::AssetError& e) {
    report(e.what());
    return 1;
  }

  std::unique_ptr<cl::Audio> audio = make_audio();
  cl::FileStorage storage(settings_dir);
  cl::SdlSystem system(sdl.window, cl::native_platform(), cl::asset_dir());
  cl::SdlSystem::Frame& shown = system.frame();
  // config.ini is shipped beside the sprites and fonts; it names the ad
  // provider.
  std::string problem;
  std::unique_ptr<cl::Ads> ads = cl::make_ads_provider(cl::load_config(cl::asset_dir()).ads_provider, problem);
  if (!problem.empty()) std::fprintf(stderr, "chromalane: %s\n", problem.c_str());
  cl::Game game(cl::register_kinds, *audio, storage, system, cl::asset_dir(), ads.get());
  game.start(true);

  SDL_ShowWindow(sdl.window);
  FrameWatch frame_watch(allowed);
  router.find_pointer(sdl.window, game.input);  // the drawn cursor starts at the pointer
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

  using Clock = std::chrono::steady_clock;
  // Time owed to the logic, in nanoseconds times 60: one frame is due for
  // every whole second of it. A frame is due at once, so the window shows
  // the game from the start.
  std::int64_t owed = kSecondNs;
  Clock::time_point last = Clock::now();
  while (true) {
    const Clock::time_point start = Clock::now();
    const std::int64_t elapsed =
        std::min<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(start - last).count(), kSecondNs);
    last = start;
    owed += elapsed * 60;

    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    router.set_window_size(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (!router.handle(e, game.input)) return 0;  // closed
    frame_watch.check(sdl.window);

    int ran = 0;
    while (owed >= kSecondNs && ran < kMaxCatchUp && !system.quit_requested()) {
      game.tick();
      owed -= kSecondNs;
      ++ran;
    }
    if (owed >= kSecondNs) owed %= kSecondNs;
    if (system.quit_requested()) return 0;
    if (ran > 0) {
      // Copied into a list that keeps its storage, so the copy costs no
      // allocations once the lists have grown; screenshots draw it again.
      shown.list = game.draw;
      shown.view_x = game.world.view_x;
      shown.view_y = game.world.view_y;
      shown.valid = true;
    }

    draw->draw(shown.list, shown.view_x, shown.view_y);
    SDL_RenderPresent(sdl.renderer);

    // Where presenting does not wait for the display (no vsync, a hidden
    // window), wait for the next logic frame instead of spinning.
    const auto spent = Clock::now() - start;
    if (!vsync || spent < std::chrono::milliseconds(2)) {
      const std::int64_t until_next = (kSecondNs - owed) / 60;
      const auto wait = std::chrono::nanoseconds(until_next) - (Clock::now() - start);
      if (wait > std::chrono::nanoseconds(0)) std::this_thread::sleep_for(wait);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string settings_dir;
  bool settings_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--settings" && i + 1 < argc) {
      settings_dir = argv[++i];
      settings_given = true;
    } else if (a == "--help" || a == "-h") {
      std::puts(kUsage);
      return 0;
    } else {
      std::fprintf(stderr, "chromalane: %s '%s'\n%s\n",
                   a == "--settings" ? "missing folder after" : "unknown argument", a.c_str(), kUsage);
      return 2;
    }
  }
  if (settings_given) {
    std::error_code ec;
    std::filesystem::create_directories(settings_dir, ec);
    if (settings_dir.empty() || !std::filesystem::is_directory(settings_dir, ec)) {
      std::fprintf(stderr, "chromalane: cannot use '%s' as the settings folder\n", settings_dir.c_str());
      return 2;
    }
  }

  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#ifdef _WIN32
  // Sharp text on scaled displays: the window is sized in real pixels.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  // Haptics are a nicety: start without them where they cannot start.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_HAPTIC) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "chromalane: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }

  int status = 1;
  try {
    Sdl sdl;
    if (!settings_given) {
      settings_dir = cl::preference_dir();
      if (settings_dir.empty()) {
        std::fprintf(stderr, "chromalane: no per-user folder (%s); settings go to the working folder\n",
                     SDL_GetError());
        settings_dir = ".";
      }
    }
    // Hidden until the assets are in, so a missing file shows no empty window.
    sdl.window = SDL_CreateWindow("Chroma Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                                  kWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!sdl.window) {
      report(std::string("cannot open the window: ") + SDL_GetError());
      return 1;
    }
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl.renderer)
      sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl.renderer) {
      report(std::string("cannot draw in the window: ") + SDL_GetError());
      return 1;
    }
    // Sized and placed once the renderer is made: making it may make the
    // window anew.
    const cl::WindowFrame allowed = fit_to_display(sdl.window);
    // The room in logical pixels, letterboxed into the window at any size;
    // mouse positions arrive mapped into the room.
    SDL_RenderSetLogicalSize(sdl.renderer, cl::kRoomWidth, cl::kRoomHeight);
    status = play(sdl, settings_dir, allowed);
  } catch (const std::exception& e) {
    report(e.what());
    status = 1;
  }
  return status;
}
