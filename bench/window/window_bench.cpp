// The real window's frame and memory, under the X server of DISPLAY, on the
// accelerated renderer the game uses:
//
//   bench_window frames      drawing time per frame of the menu, the store and
//                            a wave-40 lane frame, beside an empty frame of the
//                            same size on the same renderer, as ratios, in
//                            wall time and in the process's CPU time (all its
//                            threads: a software driver rasterises on threads
//                            of its own, which wall time hides); with the area
//                            each frame blends, in screens, and the time of
//                            one screen of it (on a software driver the
//                            frame's time follows that area)
//   bench_window fps         presented frames a second of the menu and of a
//                            wave-40 lane, 300 frames each played, drawn and
//                            presented as fast as the renderer allows (no
//                            vsync); run under LP_NUM_THREADS=2 by make bench,
//                            for Mesa's software GL on two rasteriser threads
//   bench_window parts       where a frame's CPU time goes: the same recorded
//                            frames of the menu and the wave-40 lane drawn
//                            whole and without each part (the background
//                            layers, the overlay, the sprites, the glitter,
//                            the texts), in turns, the median of each
//   bench_window kinds       what one screen of each kind of drawing costs
//                            over an empty frame (boxes, a picture unfiltered
//                            and filtered, copied and blended, a column
//                            stretched, the screen in bands, small squares)
//   bench_window empty       an empty window of the game's size on the same
//                            renderer, idling; prints its resident memory, the
//                            anonymous part of it and the GL driver's pages
//   bench_window breakdown   resident memory as the game's parts come in
//   bench_window startup GAME [GAME...]
//                            from the launch to the first presented frame,
//                            median of 10 starts: an empty window on the same
//                            renderer, then each game binary given (its sprite
//                            cache warm, and emptied before each start)
//   bench_window first-frame an empty window that says when its first frame
//                            is presented (the start-up's baseline)
//
// `make bench` runs them all (bench/window/run), with the real game's
// memory in the menu and in play beside the empty window's.
#include <SDL.h>
#include <malloc.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/registry.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/memory_storage.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "runner/bot.hpp"

namespace {

constexpr int kWindowW = 540, kWindowH = 960;

// Resident memory of this process (or its anonymous part: without the
// pages of files), in MB.
double rss_mb(const char* field = "VmRSS:") {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024;
  return 0;
}

// Resident memory of this process's mappings of the GL driver's own files
// (Mesa's driver and the LLVM it compiles shaders with), in MB: pages the
// driver touches for what is drawn, not memory of the program's.
double driver_mb() {
  std::ifstream f("/proc/self/smaps");
  bool driver = false;
  double kb = 0;
  for (std::string line; std::getline(f, line);) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') != std::string::npos &&
        line.find(' ') > line.find('-'))
      driver = line.find("libLLVM") != std::string::npos || line.find("_dri.so") != std::string::npos;
    else if (driver && line.rfind("Rss:", 0) == 0)
      kb += std::stod(line.substr(4));
  }
  return kb / 1024;
}

// CPU time of this process so far, all its threads, in ms.
double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3 +
         (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

// A window and renderer as the game makes them (accelerated, vsync off so
// that presenting does not wait for the display).
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  explicit Window(bool vsync) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw std::runtime_error(SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) throw std::runtime_error(SDL_GetError());
    SDL_RenderSetLogicalSize(renderer, cl::kRoomWidth, cl::kRoomHeight);
  }
  ~Window() {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  std::string renderer_name() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return info.name;
  }
};

// Waits until the renderer has carried out every command given: reading a
// pixel back cannot happen before the frame is drawn.
void finish(SDL_Renderer* r) {
  std::uint32_t px = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
}

// A bot game, brought to the menu, the store or wave 40.
struct Played {
  cl::NullAudio audio;
  cl::MemoryStorage storage;
  cl::HeadlessSystem system;
  cl::Game game{cl::register_kinds, audio, storage, system};
  cl::Bot bot{cl::Bot::Aim::right};
  static constexpr double kStore = -1;  // the store's page, instead of a wave
  explicit Played(double wave) {
    game.start(false);
    for (int i = 0; i < 240; ++i) tick();
    if (wave == kStore) {
      game.input.press(0, 680, 68);  // the glintra counter opens the store
      tick();
      game.input.release(0, 680, 68);
      for (int i = 0; i < 120; ++i) tick();  // the page slides in
      if (!game.world.exists(cl::id(cl::Kind::button_buy))) throw std::runtime_error("the store did not open");
    }
    if (wave > 0 && !cl::play_to_wave(game, bot, wave, 2'000'000, [&] { system.clock += 16; }))
      throw std::runtime_error("the bot lost before wave " + std::to_string(wave));
  }
  void tick() {
    system.clock += 16;
    bot.before_frame(game);
    game.tick();
  }
  double current_wave() const { return cl::current_wave(game); }
};

// About how many screens of pixels a frame's list blends: each visible
// command's box (turns ignored) clipped to the room; texts are left out.
double screens_blended(const cl::DrawList& list, double view_x, double view_y) {
  const double rw = cl::kRoomWidth, rh = cl::kRoomHeight;
  auto clipped = [&](double l, double t, double r, double b) {
    return std::max(0.0, std::min(r, rw) - std::max(l, 0.0)) * std::max(0.0, std::min(b, rh) - std::max(t, 0.0));
  };
  double area = 0;
  for (const cl::DrawCommand& d : list.commands()) {
    if (!(d.alpha > 0)) continue;
    const double dx = d.space == cl::Space::room ? -view_x : 0, dy = d.space == cl::Space::room ? -view_y : 0;
    switch (d.kind) {
      case cl::DrawKind::rect:
        area += clipped(std::min(d.x, d.x2) + dx, std::min(d.y, d.y2) + dy, std::max(d.x, d.x2) + dx,
                        std::max(d.y, d.y2) + dy);
        break;
      case cl::DrawKind::circle:
        area += 3.14159 * d.radius * d.radius;
        break;
      case cl::DrawKind::tiled: {
        const double th = cl::sprite_info(d.sprite).height * std::abs(d.yscale);
        area += d.repeat_y ? rw * rh : rw * std::min(th, rh);
        break;
      }
      case cl::DrawKind::sprite: {
        const cl::SpriteInfo& s = cl::sprite_info(d.sprite);
        const double w = s.width * std::abs(d.xscale), h = s.height * std::abs(d.yscale);
        const double l = d.x + dx - s.xorigin * std::abs(d.xscale), t = d.y + dy - s.yorigin * std::abs(d.yscale);
        area += clipped(l, t, l + w, t + h);
        break;
      }
      case cl::DrawKind::text:
        break;
    }
  }
  return area / (rw * rh);
}

// What the renderer's last draw cost, in screens of pixels blended and
// copied without blending, and its draw calls.
std::string renderer_cost(const cl::Renderer& r) {
  const cl::RenderStats& s = r.last_frame_stats();
  const double screen = double(kWindowW) * kWindowH;
  char line[160];
  std::snprintf(line, sizeof line, "renderer: %.2f screens blended, %.2f copied, %d draw calls",
                double(s.blended_px) / screen, double(s.copied_px) / screen, s.draw_calls);
  return line;
}

// A frame's cost: the median wall time of drawing it to the end, and the
// process's CPU time per frame (every thread, presenting included) over
// all of them.
struct FrameCost {
  double wall_ms = 0, cpu_ms = 0;
};

// The cost of `frames` runs of `frame`, each finished on the renderer before
// the clock stops.
FrameCost frame_cost(SDL_Renderer* r, int frames, const std::function<void()>& frame) {
  std::vector<double> ms;
  double cpu0 = 0;
  for (int i = 0; i < frames + 10; ++i) {
    if (i == 10) cpu0 = cpu_ms();  // the first frames make the caches
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    finish(r);
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    SDL_RenderPresent(r);
    if (i >= 10) ms.push_back(d);
  }
  const double cpu = (cpu_ms() - cpu0) / frames;
  std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
  return {ms[ms.size() / 2], cpu};
}

int frames() {
  Window w(false);
  cl::Renderer draw(w.renderer, CL_ASSET_DIR, cl::kRoom);
  Played menu(0), store(Played::kStore), lane(40);
  constexpr int kFrames = 200;
  auto empty = [&] {
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
  };
  auto game_frame = [&](Played& p) {
    return [&] {
      w.pump();
      p.tick();  // a new frame each time, as the game draws
      draw.draw(p.game.draw, p.game.world.view_x, p.game.world.view_y);
    };
  };
  // Logic is timed apart and taken off: the ratio is the drawing's.
  auto logic_cost = [&](Played& p) {
    std::vector<double> ms;
    const double cpu0 = cpu_ms();
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      p.tick();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    const double cpu = (cpu_ms() - cpu0) / kFrames;
    std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
    return FrameCost{ms[ms.size() / 2], cpu};
  };
  auto drawing_cost = [&](Played& p) {
    const FrameCost all = frame_cost(w.renderer, kFrames, game_frame(p)), logic = logic_cost(p);
    return FrameCost{all.wall_ms - logic.wall_ms, all.cpu_ms - logic.cpu_ms};
  };
  // One screen of blending: a sprite stretched over the whole room.
  cl::DrawList layer;
  const cl::SpriteInfo& bg = cl::sprite_info(cl::spr_backgrounds_7);
  layer.sprite(cl::spr_backgrounds_7, 0, 0, 0, double(cl::kRoomWidth) / bg.width, double(cl::kRoomHeight) / bg.height);
  auto layer_frame = [&] { draw.draw(layer, 0, 0); };
  // The empty frame is the measure of the others: timed over more frames,
  // as each is short.
  const FrameCost e1 = frame_cost(w.renderer, 5 * kFrames, empty);
  const FrameCost one = frame_cost(w.renderer, kFrames, layer_frame);
  const FrameCost m = drawing_cost(menu);
  const std::string menu_cost = renderer_cost(draw);
  const FrameCost st = drawing_cost(store);
  const std::string store_cost = renderer_cost(draw);
  const FrameCost l = drawing_cost(lane);
  const std::string lane_cost = renderer_cost(draw);
  // A new number of the tally's rimmed count: rendered, its outline grown
  // and both made textures, as each new number is the first time.
  std::vector<double> rimmed;
  for (int i = 0; i < 60; ++i) {
    cl::DrawList l;
    const std::string n = std::to_string(10007 + 13 * i);
    l.text(cl::fnt_title_big, n, cl::kRoomWidth / 2.0, cl::kRoomHeight / 2.0, cl::c_black, 1);
    l.commands().back().outline = 3.5;  // as the rim of legible_text
    l.text(cl::fnt_title_big, n, cl::kRoomWidth / 2.0, cl::kRoomHeight / 2.0, cl::c_white, 1);
    const auto t0 = std::chrono::steady_clock::now();
    draw.draw(l, 0, 0);
    finish(w.renderer);
    rimmed.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    SDL_RenderPresent(w.renderer);
  }
  std::nth_element(rimmed.begin(), rimmed.begin() + 30, rimmed.end());
  const FrameCost e2 = frame_cost(w.renderer, 5 * kFrames, empty);
  const FrameCost e{std::min(e1.wall_ms, e2.wall_ms), std::min(e1.cpu_ms, e2.cpu_ms)};
  std::printf("window frame, %dx%d, SDL renderer '%s': wall time (median of %d frames, drawn to the end) and\n"
              "the process's CPU time per frame over them (all threads, presenting included):\n",
              kWindowW, kWindowH, w.renderer_name().c_str(), kFrames);
  auto blended = [](const Played& p) { return screens_blended(p.game.draw, p.game.world.view_x, p.game.world.view_y); };
  std::printf("                      wall      ratio    CPU       ratio\n");
  auto row = [&](const char* what, const FrameCost& c, const std::string& note) {
    std::printf("  %-18s %7.3f ms  %5.2f  %7.3f ms  %5.2f   %s\n", what, c.wall_ms, c.wall_ms / e.wall_ms, c.cpu_ms,
                c.cpu_ms / e.cpu_ms, note.c_str());
  };
  auto screens = [&](const Played& p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f screens blended)", blended(p));
    return std::string(buf);
  };
  row("empty frame", e, "");
  row("one screen blended", one, "(a sprite stretched over the room)");
  row("menu frame", m, screens(menu));
  row("store frame", st, screens(store));
  row("wave-40 lane frame", l, screens(lane));
  std::printf("  menu:    %s\n  store:   %s\n  wave 40: %s\n", menu_cost.c_str(), store_cost.c_str(),
              lane_cost.c_str());
  std::printf("  a new rimmed number of the tally (its letters, its outline grown, both made textures): %.3f ms\n",
              rimmed[30]);
  if (lane.current_wave() != 40) std::printf("  (the game left wave 40 during the measurement)\n");
  return 0;
}

// Frames played, drawn and presented one after another as fast as they go,
// 300 of each (the lane stays in its wave): frames a second, and CPU per
// frame.
int fps() {
  Window w(false);
  cl::Renderer draw(w.renderer, CL_ASSET_DIR, cl::kRoom);
  Played menu(0), lane(40);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("presented frames a second, %dx%d, SDL renderer '%s', LP_NUM_THREADS=%s, no vsync\n"
              "(each frame played, drawn and presented; CPU of all threads):\n",
              kWindowW, kWindowH, w.renderer_name().c_str(), threads ? threads : "unset");
  for (Played* p : {&menu, &lane}) {
    auto frame = [&] {
      w.pump();
      p->tick();
      draw.draw(p->game.draw, p->game.world.view_x, p->game.world.view_y);
      SDL_RenderPresent(w.renderer);
    };
    for (int i = 0; i < 30; ++i) frame();  // the caches made
    const double cpu0 = cpu_ms();
    const auto t0 = std::chrono::steady_clock::now();
    constexpr int n = 300;
    for (int i = 0; i < n; ++i) frame();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf("  %-18s %6.1f frames a second  (%.2f ms a frame, CPU %.2f ms)\n", p == &menu ? "menu" : "wave-40 lane",
                1000.0 * n / wall, wall / n, (cpu_ms() - cpu0) / n);
  }
  if (lane.current_wave() != 40) std::printf("  (the game left wave 40 during the measurement)\n");
  return 0;
}

// The recorded frames of a screen, drawn whole and without one part at a
// time, in turns (the machine's load moves every figure alike); the median
// CPU per frame of each over the turns, and what leaving the part out
// spares.
int parts() {
  Window w(false);
  cl::Renderer draw(w.renderer, CL_ASSET_DIR, cl::kRoom);
  struct Recorded {
    cl::DrawList list;
    double vx, vy;
  };
  auto record = [](double wave) {
    Played p(wave);
    std::vector<Recorded> out;
    for (int i = 0; i < 120; ++i) {
      p.tick();
      out.push_back({p.game.draw, p.game.world.view_x, p.game.world.view_y});
    }
    return out;
  };
  using Keep = std::function<bool(std::size_t, const cl::DrawCommand&)>;
  auto layer = [](const cl::DrawCommand& d) { return d.kind == cl::DrawKind::tiled && d.sprite != cl::spr_shader; };
  const std::vector<std::pair<const char*, Keep>> parts = {
      {"whole frame", [](std::size_t, const cl::DrawCommand&) { return true; }},
      {"without the room's box", [](std::size_t i, const cl::DrawCommand&) { return i != 0; }},
      {"without the background layers", [&](std::size_t, const cl::DrawCommand& d) { return !layer(d); }},
      {"without the overlay", [](std::size_t, const cl::DrawCommand& d) { return d.sprite != cl::spr_shader; }},
      {"without the glitter", [](std::size_t, const cl::DrawCommand& d) { return d.sprite != cl::spr_glitter; }},
      {"without the other sprites",
       [](std::size_t, const cl::DrawCommand& d) { return d.kind != cl::DrawKind::sprite || d.sprite == cl::spr_glitter; }},
      {"without the texts", [](std::size_t, const cl::DrawCommand& d) { return d.kind != cl::DrawKind::text; }},
      {"nothing drawn", [](std::size_t, const cl::DrawCommand&) { return false; }},
  };
  constexpr int kTurns = 9, kFramesATurn = 60;
  std::printf("where a frame's CPU time goes, %dx%d, SDL renderer '%s' (median of %d turns of %d frames):\n", kWindowW,
              kWindowH, w.renderer_name().c_str(), kTurns, kFramesATurn);
  for (const double wave : {0.0, 40.0}) {
    const std::vector<Recorded> frames = record(wave);
    std::vector<std::vector<cl::DrawList>> lists(parts.size());
    for (std::size_t j = 0; j < parts.size(); ++j)
      for (const Recorded& f : frames) {
        cl::DrawList l;
        for (std::size_t i = 0; i < f.list.commands().size(); ++i)
          if (parts[j].second(i, f.list.commands()[i])) l.commands().push_back(f.list.commands()[i]);
        lists[j].push_back(std::move(l));
      }
    std::vector<std::vector<double>> cpu(parts.size());
    for (int turn = 0; turn < kTurns; ++turn)
      for (std::size_t j = 0; j < parts.size(); ++j) {
        std::size_t k = std::size_t(turn) * kFramesATurn;
        cpu[j].push_back(frame_cost(w.renderer, kFramesATurn, [&] {
                           w.pump();
                           const std::size_t i = k++ % frames.size();
                           draw.draw(lists[j][i], frames[i].vx, frames[i].vy);
                         }).cpu_ms);
      }
    std::vector<double> median(parts.size());
    for (std::size_t j = 0; j < parts.size(); ++j) {
      std::nth_element(cpu[j].begin(), cpu[j].begin() + kTurns / 2, cpu[j].end());
      median[j] = cpu[j][kTurns / 2];
    }
    std::printf("  %s:\n", wave > 0 ? "wave-40 lane" : "menu");
    for (std::size_t j = 0; j < parts.size(); ++j) {
      std::printf("    %-32s CPU %6.2f ms", parts[j].first, median[j]);
      if (j > 0) std::printf("   (%+.2f ms)", median[j] - median[0]);
      std::printf("\n");
    }
  }
  return 0;
}

// Idles for a few seconds of frames, as the game's menu does.
void idle(Window& w, const std::function<void()>& frame) {
  for (int i = 0; i < 180; ++i) {
    w.pump();
    frame();
    SDL_RenderPresent(w.renderer);
    SDL_Delay(16);
  }
}

int empty() {
  Window w(true);
  idle(w, [&] {
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
  });
  std::printf("%.1f %.1f %.1f\n", rss_mb(), rss_mb("RssAnon:"), driver_mb());
  return 0;
}

int breakdown() {
  const double start = rss_mb();
  std::printf("resident memory as the game's parts come in (MB):\n");
  std::printf("  the program, before SDL        %6.1f\n", start);
  Window w(true);
  idle(w, [&] { SDL_RenderClear(w.renderer); });
  double last = rss_mb();
  std::printf("  + the window and its renderer  %6.1f  (%+.1f)\n", last, last - start);
  auto step = [&](const char* what) {
    const double now = rss_mb();
    std::printf("  + %-28s %6.1f  (%+.1f)\n", what, now, now - last);
    last = now;
  };
  auto draw = std::make_unique<cl::Renderer>(w.renderer, CL_ASSET_DIR, cl::kRoom, cl::cache_dir());
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // as the game does once the sprites are in
  step("sprites and fonts");
  // The build's first audio backend, as the game starts it.
  const cl::AudioBackend& backend = *cl::audio_backends().front();
  std::unique_ptr<cl::Audio> audio_owner = backend.open(CL_ASSET_DIR);
  cl::Audio& audio = *audio_owner;
  auto* mixing = dynamic_cast<cl::MixingAudio*>(audio_owner.get());
  auto settle = [&] {
    if (mixing) mixing->settle();
  };
  settle();
  step((std::string("sounds (") + backend.name + ")").c_str());
  cl::MemoryStorage storage;
  cl::HeadlessSystem system;
  cl::Game game(cl::register_kinds, audio, storage, system);
  game.start(true);
  auto frame = [&] {
    system.clock += 16;
    game.tick();
    settle();
    draw->draw(game.draw, game.world.view_x, game.world.view_y);
  };
  for (int i = 0; i < 240; ++i) {
    frame();
    SDL_RenderPresent(w.renderer);
  }
  step("the splash played");
  draw->release(cl::spr_intro);
  draw->release(cl::spr_intro_logo);
  audio.release(cl::snd_brush);
  audio.release(cl::snd_studio);
  for (int i = 0; i < 3; ++i) {
    frame();
    SDL_RenderPresent(w.renderer);
  }
  step("the splash's images and sounds freed");
  for (int i = 0; i < 300; ++i) {
    frame();
    SDL_RenderPresent(w.renderer);
  }
  step("the menu");
  return 0;
}

// ---- start-up -----------------------------------------------------------

// What a program started for timing writes on stderr once its first frame
// is presented (the game does when CHROMALANE_MARK_FIRST_FRAME is set).
constexpr const char* kFirstFrameLine = "first frame presented";
constexpr int kStarts = 10;

// The empty window's start: made as the game makes its window (shown, on
// the accelerated renderer with vsync), cleared and presented once; then
// it idles until it is ended.
int first_frame() {
  Window w(true);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderPresent(w.renderer);
  std::fprintf(stderr, "bench_window: %s\n", kFirstFrameLine);
  for (;;) {  // until TERM, which SDL makes a quit event
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    SDL_Delay(16);
  }
}

// One start: from the fork to the first-frame line on the program's stderr,
// and the process's CPU time (all threads) to then, from /proc in clock
// ticks. The program is ended once it has said so.
struct Start {
  double ms = 0, cpu_ms = 0;
};

Start launch(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("no pipe");
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  bool seen = false;
  Start s;
  const auto deadline = t0 + std::chrono::seconds(30);
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, std::size_t(n));
    seen = out.find(kFirstFrameLine) != std::string::npos;
  }
  const auto t1 = std::chrono::steady_clock::now();
  s.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t close_paren = stat.rfind(')');
    std::istringstream rest(close_paren == std::string::npos ? "" : stat.substr(close_paren + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15: utime, stime
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    s.cpu_ms = (utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
  }
  // Ended, reading on meanwhile so that nothing it writes on the way out
  // blocks it; killed if it has not gone within 5 s.
  kill(pid, SIGTERM);
  const auto kill_at = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  bool open_end = true;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > kill_at) kill(pid, SIGKILL);
    pollfd p{fds[0], POLLIN, 0};
    char buf[4096];
    if (open_end && poll(&p, 1, 10) > 0) open_end = read(fds[0], buf, sizeof buf) > 0;
    if (!open_end) usleep(1000);
  }
  close(fds[0]);
  if (!seen) throw std::runtime_error(argv[0] + " presented no frame within 30 s:\n" + out);
  return s;
}

// The median start of kStarts, `before` run ahead of each.
Start median_start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const std::function<void()>& before = [] {}) {
  std::vector<double> ms, cpu;
  for (int i = 0; i < kStarts; ++i) {
    before();
    const Start s = launch(argv, env);
    ms.push_back(s.ms);
    cpu.push_back(s.cpu_ms);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  return {(ms[kStarts / 2 - 1] + ms[kStarts / 2]) / 2, (cpu[kStarts / 2 - 1] + cpu[kStarts / 2]) / 2};
}

// The empty window's start, then each game's: with its sprite cache (in a
// cache folder of the benchmark's own, filled by a start ahead) and with the
// cache emptied before every start. The cache folder also holds the GL
// driver's compiled shaders (Mesa's), which the empty window's first start
// makes, as any program's first start on a machine does.
int startup(const std::vector<std::string>& games) {
  namespace fs = std::filesystem;
  const fs::path tmp = fs::temp_directory_path() / ("bench_window_" + std::to_string(getpid()));
  const fs::path settings = tmp / "settings", cache = tmp / "cache";
  fs::create_directories(settings);
  struct Remove {
    fs::path p;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } remove{tmp};
  const std::vector<std::string> env = {"CHROMALANE_MARK_FIRST_FRAME=1", "SDL_AUDIODRIVER=dummy",
                                        "XDG_CACHE_HOME=" + cache.string()};
  std::printf("start-up, from the launch to the first presented frame (median of %d starts; CPU: all threads;\n"
              "a version without the sprite cache starts alike both ways):\n",
              kStarts);
  auto line = [](const std::string& what, const Start& s, const Start& base) {
    std::printf("  %-50s %6.0f ms  (%+5.0f)   CPU %5.0f ms\n", what.c_str(), s.ms, s.ms - base.ms, s.cpu_ms);
  };
  launch({fs::read_symlink("/proc/self/exe").string(), "first-frame"}, env);
  const Start empty = median_start({fs::read_symlink("/proc/self/exe").string(), "first-frame"}, env);
  line("empty window, same renderer", empty, empty);
  for (const std::string& game : games) {
    const std::vector<std::string> argv = {game, "--settings", settings.string()};
    // Only the game's own: the driver keeps its compiled shaders in the
    // same folder, as it does on a player's machine.
    auto empty_cache = [&] {
      std::error_code ec;
      fs::remove_all(cache / "chromalane", ec);
    };
    launch(argv, env);  // fills the caches
    line(game + ", sprite cache kept", median_start(argv, env), empty);
    line(game + ", sprite cache emptied", median_start(argv, env, empty_cache), empty);
  }
  return 0;
}

}  // namespace

// What the renderer charges for one screen of each kind of drawing, over
// an empty frame (cleared and presented): the figures the renderer's
// choices rest on. A picture of the far sky's size stretched over the
// screen, a column one texel wide stretched so, boxes, the screen cut into
// full-width bands, and many small squares.
int kinds() {
  Window w(false);
  SDL_Renderer* r = w.renderer;
  SDL_RenderSetLogicalSize(r, 0, 0);
  constexpr int kw = 540, kh = 620;
  std::vector<Uint32> px(std::size_t(kw) * kh);
  for (int y = 0; y < kh; ++y)
    for (int x = 0; x < kw; ++x) px[std::size_t(y) * kw + std::size_t(x)] = (Uint32(y * 255 / kh) << 24) | 0x402080u | Uint32((x * 7 + y) & 0xff);
  SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kw, kh);
  SDL_Texture* column = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, kh);
  if (!picture || !column) throw std::runtime_error(SDL_GetError());
  SDL_UpdateTexture(picture, nullptr, px.data(), kw * 4);
  SDL_UpdateTexture(column, nullptr, px.data(), 4);
  const SDL_FRect all{0.25f, 0, float(kWindowW), float(kWindowH)};
  auto clear = [&] {
    SDL_SetRenderDrawColor(r, 10, 0, 20, 255);
    SDL_RenderClear(r);
  };
  const double empty = frame_cost(r, 200, clear).cpu_ms;
  auto copy = [&](SDL_Texture* t, SDL_ScaleMode scale, SDL_BlendMode blend) {
    return [=, &all, &clear] {
      clear();
      SDL_SetTextureScaleMode(t, scale);
      SDL_SetTextureBlendMode(t, blend);
      SDL_RenderCopyF(r, t, nullptr, &all);
    };
  };
  auto box = [&](SDL_BlendMode blend, Uint8 alpha) {
    return [=, &all, &clear] {
      clear();
      SDL_SetRenderDrawBlendMode(r, blend);
      SDL_SetRenderDrawColor(r, 50, 60, 70, alpha);
      SDL_RenderFillRectF(r, &all);
    };
  };
  auto bands = [&](int n) {
    return [=, &clear] {
      clear();
      SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
      SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
      const float h = float(kWindowH) / float(n);
      for (int k = 0; k < n; ++k) {
        const SDL_Rect src{0, k * kh / n, kw, std::max(1, kh / n)};
        const SDL_FRect dst{0.25f, float(k) * h, float(kWindowW), h};
        SDL_RenderCopyF(r, picture, &src, &dst);
      }
    };
  };
  auto squares = [&] {
    clear();
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    for (int k = 0; k < 300; ++k) {
      const SDL_Rect src{(k * 13) % (kw - 8), (k * 29) % (kh - 8), 8, 8};
      const SDL_FRect dst{float((k * 37) % (kWindowW - 8)), float((k * 91) % (kWindowH - 8)), 8, 8};
      SDL_RenderCopyF(r, picture, &src, &dst);
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> rows = {
      {"opaque box", box(SDL_BLENDMODE_NONE, 255)},
      {"see-through box", box(SDL_BLENDMODE_BLEND, 128)},
      {"picture, unfiltered, copied", copy(picture, SDL_ScaleModeNearest, SDL_BLENDMODE_NONE)},
      {"picture, unfiltered, blended", copy(picture, SDL_ScaleModeNearest, SDL_BLENDMODE_BLEND)},
      {"picture, filtered, copied", copy(picture, SDL_ScaleModeLinear, SDL_BLENDMODE_NONE)},
      {"picture, filtered, blended", copy(picture, SDL_ScaleModeLinear, SDL_BLENDMODE_BLEND)},
      {"column, unfiltered, copied", copy(column, SDL_ScaleModeNearest, SDL_BLENDMODE_NONE)},
      {"column, unfiltered, blended", copy(column, SDL_ScaleModeNearest, SDL_BLENDMODE_BLEND)},
      {"16 bands, filtered, blended", bands(16)},
      {"240 bands, filtered, blended", bands(240)},
      {"300 squares of 8 x 8 (no screen)", squares},
  };
  std::printf("one screen (%dx%d) of each kind, SDL renderer '%s': CPU of all threads a frame over the\n"
              "empty frame's %.3f ms (median of 200 frames):\n",
              kWindowW, kWindowH, w.renderer_name().c_str(), empty);
  for (const auto& [what, frame] : rows) std::printf("  %-34s %7.3f ms\n", what, frame_cost(r, 200, frame).cpu_ms - empty);
  SDL_DestroyTexture(picture);
  SDL_DestroyTexture(column);
  return 0;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "frames";
  try {
    if (mode == "frames") return frames();
    if (mode == "empty") return empty();
    if (mode == "fps") return fps();
    if (mode == "parts") return parts();
    if (mode == "breakdown") return breakdown();
    if (mode == "kinds") return kinds();
    if (mode == "first-frame") return first_frame();
    if (mode == "startup" && argc > 2) return startup(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: bench_window [frames|fps|parts|kinds|empty|breakdown|startup GAME...|first-frame]\n");
  return 2;
}
