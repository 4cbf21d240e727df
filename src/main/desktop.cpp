// chromalane: the game in a desktop window. SDL2 for the window, input and
// drawing; logic at a fixed 60 frames a second whatever the display's rate.
#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/simulated_ads.hpp"
#include "platform/sdl/frame_stats.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_system.hpp"
#include "platform/sdl/window_fit.hpp"
#include "platform/sdl/window_icon.hpp"
#include "platform/files/file_storage.hpp"
#include "platform/files/folder_lock.hpp"
#include "platform/headless/memory_storage.hpp"
#include "runner/bot.hpp"

namespace {

const char* kUsage =
    "Usage: chromalane [--settings DIR] [--stats] [--demo-wave N]\n"
    "   or: chromalane --help | --version\n"
    "Shoot the falling blocks in their own colour: the three buttons at the\n"
    "bottom, or A, S and D (or Left, Down and Right).\n"
    "  --settings DIR  keep settings.ini in DIR (made if missing) instead of the\n"
    "                  per-user preference folder\n"
    "  --stats         print frame statistics to stderr every 10 s and on exit\n"
    "  --demo-wave N   for measuring a late game: the automatic player plays, from\n"
    "                  wave N (1 to 200) on, silently and with settings kept in\n"
    "                  memory only (nothing is saved); the game is played up to\n"
    "                  that wave before the window shows\n"
    "  -h, --help      print this and do nothing else\n"
    "  --version       print the version and do nothing else";

// --demo-wave: the highest wave it takes.
constexpr int kDemoWaveMax = 200;

// The first window is half the room where the screen has room for it, and
// smaller where not (laptops).
constexpr int kWindowWidth = cl::kRoomWidth / 2;
constexpr int kWindowHeight = cl::kRoomHeight / 2;
// --stats prints a line this often, and one for the whole run at the end.
constexpr auto kStatsEvery = std::chrono::seconds(10);

// The sound backend: the first of the build's audio backends that starts
// (a backend that finds no audio device may still start and play on
// silently by itself); the null backend, last, when none does.
std::unique_ptr<cl::Audio> make_audio() {
  return cl::open_audio(cl::asset_dir(), cl::tell_audio_failure);
}

#ifdef __linux__
// While an error box shows, TERM (and INT) must still end the game, and the
// box with it. SDL turns both into a quit event that nothing reads while the
// box waits, and on X11 it shows the box from a process it forks, which a
// signal to the game does not reach. So the handler ends the children of the
// game's main thread (listed by the kernel in this file), then the game, as
// the signal would have; it uses async-signal-safe calls only.
char g_children_file[64];

extern "C" void end_with_children(int sig) {
  const int fd = open(g_children_file, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[256];
    long pid = 0;
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] >= '0' && buf[i] <= '9') {
          pid = pid * 10 + (buf[i] - '0');
        } else {
          if (pid > 0) kill(pid_t(pid), SIGTERM);
          pid = 0;
        }
      }
    if (pid > 0) kill(pid_t(pid), SIGTERM);
    close(fd);
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered as the handler returns
}

void end_box_with_the_game() {
  std::snprintf(g_children_file, sizeof g_children_file, "/proc/self/task/%d/children", int(getpid()));
  struct sigaction sa {};
  sa.sa_handler = end_with_children;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}
#else
void end_box_with_the_game() {}  // Windows' box is a window of the game's own process
#endif

// Called from the main thread.
void report(const std::string& message) {
  std::fprintf(stderr, "chromalane: %s\n", message.c_str());
  end_box_with_the_game();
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
  int loops_left_ = cl::kFrameRate;  // about a second of the loop
};

// --stats: a line every 10 s and one for the whole run when the game ends.
class StatsReport {
 public:
  using Clock = std::chrono::steady_clock;
  explicit StatsReport(bool on) : on_(on), since_(Clock::now()), start_(since_) {}
  ~StatsReport() {
    if (!on_) return;
    const double s = std::chrono::duration<double>(Clock::now() - start_).count();
    print(whole_, "whole run (" + std::to_string(int(s + 0.5)) + " s)");
  }
  bool on() const { return on_; }
  // Each figure goes into the last 10 s and into the whole run.
  template <class F>
  void add(F&& f) {
    if (!on_) return;
    f(window_);
    f(whole_);
  }
  void maybe_print() {
    if (!on_ || Clock::now() - since_ < kStatsEvery) return;
    print(window_, "last 10 s");
    window_.clear();
    since_ = Clock::now();
  }

 private:
  static void print(const cl::FrameStats& s, const std::string& label) {
    std::fprintf(stderr, "chromalane: stats %s\n", s.line(label).c_str());
  }
  bool on_;
  Clock::time_point since_, start_;
  cl::FrameStats window_, whole_;
};

// Memory freed goes back to the system. glibc raises the size from which it
// maps large blocks of their own each time such a block is freed, so after
// the sprites' decoded pixels (blocks of up to 2 MB) are freed, blocks of
// that size come from its heaps, which keep them: about 30 MB held after
// the start for nothing. A fixed threshold keeps large blocks mapped alone.
void keep_memory_compact() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

// Gives memory freed a moment ago back to the system.
void return_freed_memory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// CHROMALANE_MARK_FIRST_FRAME set (to anything but empty): a line on stderr
// as soon as the first frame has been presented, for timing the start
// (bench/window: from the launch to the first lit frame; the splash is lit
// from its first frame).
bool mark_first_frame_wanted() {
  const char* v = std::getenv("CHROMALANE_MARK_FIRST_FRAME");
  return v && *v;
}

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Runs the game until it ends or the window is closed; 0 on a clean end.
int play(Sdl& sdl, const std::string& settings_dir, const cl::WindowFrame& allowed, bool stats_on,
         int demo_wave) {
  cl::FolderLock lock;  // one running copy per settings folder
  if (std::string busy; demo_wave == 0 && !lock.take(settings_dir, busy)) {
    report(busy);
    return 1;
  }
  cl::InputRouter router;
  router.install();

  std::unique_ptr<cl::Renderer> draw;
  try {
    draw = std::make_unique<cl::Renderer>(sdl.renderer, cl::asset_dir(), cl::kRoom, cl::cache_dir());
  } catch (const cl::AssetError& e) {
    report(e.what());
    return 1;
  }

  const bool demo = demo_wave > 0;
  std::unique_ptr<cl::Audio> audio = demo ? std::make_unique<cl::NullAudio>() : make_audio();
  std::unique_ptr<cl::Storage> storage;
  if (demo) storage = std::make_unique<cl::MemoryStorage>();
  else storage = std::make_unique<cl::FileStorage>(settings_dir);
  cl::SdlSystem system(sdl.window, cl::native_platform(), cl::asset_dir());
  cl::SdlSystem::Frame& shown = system.frame();
  // config.ini is shipped beside the sprites and fonts; it names the ad
  // provider.
  std::string problem;
  std::unique_ptr<cl::Ads> ads = cl::make_ads_provider(cl::load_config(cl::asset_dir()).ads_provider, problem);
  if (!problem.empty()) std::fprintf(stderr, "chromalane: %s\n", problem.c_str());
  cl::Game game(cl::register_kinds, *audio, *storage, system, cl::asset_dir(), ads.get());
  cl::Bot bot(cl::Bot::Aim::right);
  if (demo) {
    // Played from the menu up to the wave as fast as the logic runs.
    game.start(false);
    for (int i = 0; i < 240; ++i) game.tick();
    if (!cl::play_to_wave(game, bot, demo_wave)) {
      std::fprintf(stderr, "chromalane: the automatic player did not reach wave %d\n", demo_wave);
      return 1;
    }
  } else {
    game.start(true);
  }
  // A demo says where it ended: the wave the player was in, and the game.
  struct DemoEnd {
    const cl::Game* game;
    ~DemoEnd() {
      if (!game) return;
      std::fprintf(stderr, "chromalane: demo ended in wave %g, score %g, lives %g, game over %g\n",
                   cl::current_wave(*game), game->state.gamescore, game->state.lives, game->state.gameover);
    }
  } demo_end{demo ? &game : nullptr};

  SDL_ShowWindow(sdl.window);
  FrameWatch frame_watch(allowed);
  router.find_pointer(sdl.window, game.input);  // the drawn cursor starts at the pointer
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(sdl.renderer, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;

  using Clock = std::chrono::steady_clock;
  StatsReport stats(stats_on);
  cl::FramePacer pacer;
  std::uint64_t drawn_frame = 0;  // the logic frame on screen
  bool splash_released = false;
  bool mark_first_frame = mark_first_frame_wanted();
  Clock::time_point last = Clock::now();
  while (true) {
    const Clock::time_point start = Clock::now();
    const std::int64_t dropped_before = pacer.dropped();
    const int due = pacer.advance(std::chrono::duration_cast<std::chrono::nanoseconds>(start - last).count());
    last = start;

    int w = 0, h = 0;
    SDL_GetWindowSize(sdl.window, &w, &h);
    router.set_window_size(w, h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (system.pads().handle(e, game.input)) continue;
      if (!router.handle(e, game.input)) return 0;  // closed
    }
    frame_watch.check(sdl.window);

    int ran = 0;
    while (ran < due && !system.quit_requested()) {
      const Clock::time_point t = Clock::now();
      if (demo) bot.before_frame(game);
      game.tick();
      stats.add([&](cl::FrameStats& s) { s.logic.add(ms_since(t)); });
      ++ran;
    }
    stats.add([&](cl::FrameStats& s) {
      s.logic_frames += ran;
      s.caught_up += std::max(ran - 1, 0);
      s.dropped += pacer.dropped() - dropped_before;
    });
    if (system.quit_requested()) return 0;
    // The game never goes back to the splash: its images (a fifth of the
    // sprites' memory at full size) go once it is over, and its sounds once
    // they have played out.
    if (!splash_released && game.world.room().name != cl::rm_intro) {
      draw->release(cl::spr_intro);
      draw->release(cl::spr_intro_logo);
      game.audio.release(cl::snd_brush);
      game.audio.release(cl::snd_studio);
      return_freed_memory();
      splash_released = true;
    }

    // A frame is drawn only when the logic made a new one: an identical
    // frame is never drawn twice.
    bool waited = false;
    if (ran > 0) {
      const Clock::time_point t0 = Clock::now();
      // Copied into a list that keeps its storage, so the copy costs no
      // allocations once the lists have grown; screenshots draw it again.
      shown.list = game.draw;
      shown.view_x = game.world.view_x;
      shown.view_y = game.world.view_y;
      shown.valid = true;
      draw->draw(shown.list, shown.view_x, shown.view_y);
      const Clock::time_point t1 = Clock::now();
      SDL_RenderPresent(sdl.renderer);
      const double present_ms = ms_since(t1);
      if (mark_first_frame) {
        std::fputs("chromalane: first frame presented\n", stderr);
        mark_first_frame = false;
      }
      waited = vsync && present_ms >= 2;
      const cl::RenderStats& cost = draw->last_frame_stats();
      stats.add([&](cl::FrameStats& s) {
        s.draw.add(std::chrono::duration<double, std::milli>(t1 - t0).count());
        s.present.add(present_ms);
        ++s.presented;
        s.blended_px += cost.blended_px;
        s.copied_px += cost.copied_px;
        s.draw_calls += cost.draw_calls;
        if (game.frames() == drawn_frame) ++s.repeated;
      });
      drawn_frame = game.frames();
    }
    stats.maybe_print();

    // Where presenting did not wait for the display (no vsync, a hidden
    // window, nothing new to show), sleep until the next logic frame is due
    // rather than spin.
    if (!waited) {
      const auto wait = std::chrono::nanoseconds(pacer.until_next_ns()) - (Clock::now() - start);
      if (wait > std::chrono::nanoseconds(0)) std::this_thread::sleep_for(wait);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string settings_dir;
  bool settings_given = false;
  bool stats = false;
  int demo_wave = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--settings" && i + 1 < argc) {
      settings_dir = argv[++i];
      settings_given = true;
    } else if (a == "--stats") {
      stats = true;
    } else if (a == "--demo-wave") {
      const std::string n = i + 1 < argc ? argv[++i] : "";
      std::size_t used = 0;
      try {
        demo_wave = std::stoi(n, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (n.empty() || used != n.size() || demo_wave < 1 || demo_wave > kDemoWaveMax) {
        std::fprintf(stderr, "chromalane: --demo-wave takes a wave from 1 to %d, not '%s'\n%s\n", kDemoWaveMax,
                     n.c_str(), kUsage);
        return 2;
      }
    } else if (a == "--help" || a == "-h") {
      std::puts(kUsage);
      return 0;
    } else if (a == "--version") {
      std::puts("chromalane " CL_VERSION);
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

  keep_memory_compact();
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#ifdef _WIN32
  // Sharp text on scaled displays: the window is sized in real pixels.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
#endif
  // Pads and haptics are a nicety: start without them where they cannot
  // start. SDL's game-controller layer brings its database of pads (and
  // reads more mappings from SDL_GAMECONTROLLERCONFIG).
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0 &&
      SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0 &&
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
    cl::set_window_icon(sdl.window, cl::asset_dir());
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
    status = play(sdl, settings_dir, allowed, stats, demo_wave);
  } catch (const std::exception& e) {
    report(e.what());
    status = 1;
  }
  return status;
}
