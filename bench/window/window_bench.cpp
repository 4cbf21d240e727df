// The real window's frame and memory, under the X server of DISPLAY, on the
// accelerated renderer the game uses:
//
//   bench_window frames      drawing time per frame of the menu and of a
//                            wave-40 lane frame, beside an empty frame of the
//                            same size on the same renderer, as ratios; with
//                            the area each frame blends, in screens, and the
//                            time of one screen of it (on a software driver
//                            the frame's time follows that area)
//   bench_window empty       an empty window of the game's size on the same
//                            renderer, idling; prints its resident memory
//   bench_window breakdown   resident memory as the game's parts come in
//
// `make bench` runs them all (bench/window/run), with the real game's
// memory in the menu and in play beside the empty window's.
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/registry.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/memory_storage.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/audio_backends/audio_backends.hpp"
#include "platform/sdl/renderer.hpp"
#include "runner/bot.hpp"

namespace {

constexpr int kWindowW = 540, kWindowH = 960;

// Resident memory of this process, in MB.
double rss_mb() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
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

// A bot game, brought to the menu or to wave 40.
struct Played {
  cl::NullAudio audio;
  cl::MemoryStorage storage;
  cl::HeadlessSystem system;
  cl::Game game{cl::register_kinds, audio, storage, system};
  cl::Bot bot{cl::Bot::Aim::right};
  explicit Played(double wave) {
    game.start(false);
    for (int i = 0; i < 240; ++i) tick();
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

// Median milliseconds of `frames` runs of `frame`, each finished on the
// renderer before the clock stops.
double median_ms(SDL_Renderer* r, int frames, const std::function<void()>& frame) {
  std::vector<double> ms;
  for (int i = 0; i < frames + 10; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    finish(r);
    const double d = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    SDL_RenderPresent(r);
    if (i >= 10) ms.push_back(d);  // the first frames make the caches
  }
  std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
  return ms[ms.size() / 2];
}

int frames() {
  Window w(false);
  cl::Renderer draw(w.renderer, CL_ASSET_DIR, cl::kRoom);
  Played menu(0), lane(40);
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
  auto logic_ms = [&](Played& p) {
    std::vector<double> ms;
    for (int i = 0; i < kFrames; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      p.tick();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
  };
  // One screen of blending: a sprite stretched over the whole room.
  cl::DrawList layer;
  const cl::SpriteInfo& bg = cl::sprite_info(cl::spr_backgrounds_7);
  layer.sprite(cl::spr_backgrounds_7, 0, 0, 0, double(cl::kRoomWidth) / bg.width, double(cl::kRoomHeight) / bg.height);
  auto layer_frame = [&] { draw.draw(layer, 0, 0); };
  const double e1 = median_ms(w.renderer, kFrames, empty);
  const double one = median_ms(w.renderer, kFrames, layer_frame);
  const double m = median_ms(w.renderer, kFrames, game_frame(menu)) - logic_ms(menu);
  const std::string menu_cost = renderer_cost(draw);
  const double l = median_ms(w.renderer, kFrames, game_frame(lane)) - logic_ms(lane);
  const std::string lane_cost = renderer_cost(draw);
  const double e2 = median_ms(w.renderer, kFrames, empty);
  const double e = std::min(e1, e2);
  std::printf("window frame, %dx%d, SDL renderer '%s' (median of %d frames, drawn to the end):\n", kWindowW,
              kWindowH, w.renderer_name().c_str(), kFrames);
  auto blended = [](const Played& p) { return screens_blended(p.game.draw, p.game.world.view_x, p.game.world.view_y); };
  std::printf("  empty frame         %7.3f ms\n", e);
  std::printf("  one screen blended  %7.3f ms   (+%.3f ms: a sprite stretched over the room)\n", one, one - e);
  std::printf("  menu frame          %7.3f ms   ratio %.2f   (%.1f screens blended)\n", m, m / e, blended(menu));
  std::printf("  wave-40 lane frame  %7.3f ms   ratio %.2f   (%.1f screens blended)\n", l, l / e, blended(lane));
  std::printf("  menu:    %s\n  wave 40: %s\n", menu_cost.c_str(), lane_cost.c_str());
  if (lane.current_wave() != 40) std::printf("  (the game left wave 40 during the measurement)\n");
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
  std::printf("%.1f\n", rss_mb());
  return 0;
}

int breakdown() {
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);  // as the game does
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
  auto draw = std::make_unique<cl::Renderer>(w.renderer, CL_ASSET_DIR, cl::kRoom);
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
  for (int i = 0; i < 3; ++i) {
    frame();
    SDL_RenderPresent(w.renderer);
  }
  step("the splash's images freed");
  for (int i = 0; i < 300; ++i) {
    frame();
    SDL_RenderPresent(w.renderer);
  }
  step("the menu");
  return 0;
}

}  // namespace

int layers() {
  Window w(false);
  cl::Renderer draw(w.renderer, CL_ASSET_DIR, cl::kRoom);
  Played menu(0);
  const cl::DrawList full = menu.game.draw;
  auto time_list = [&](const cl::DrawList& l) {
    return median_ms(w.renderer, 200, [&] { w.pump(); draw.draw(l, menu.game.world.view_x, menu.game.world.view_y); });
  };
  auto empty = [&] { SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255); SDL_RenderClear(w.renderer); };
  std::printf("empty %.3f\n", median_ms(w.renderer, 200, empty));
  std::size_t n = full.commands().size();
  for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(8), std::size_t(14), std::size_t(30), n - 1, n}) {
    cl::DrawList l; l.commands().assign(full.commands().begin(), full.commands().begin() + long(std::min(k, n)));
    std::printf("first %zu: %.3f\n", k, time_list(l));
  }
  for (std::size_t skip : {std::size_t(1), n - 1}) {
    cl::DrawList l = full; l.commands().erase(l.commands().begin() + long(skip));
    std::printf("without %zu: %.3f\n", skip, time_list(l));
  }
  cl::DrawList only; only.commands().push_back(full.commands()[n-1]);
  std::printf("only shader: %.3f\n", time_list(only));
  only.commands()[0] = full.commands()[1];
  std::printf("only bg7: %.3f\n", time_list(only));
  return 0;
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "frames";
  try {
    if (mode == "frames") return frames();
    if (mode == "empty") return empty();
    if (mode == "breakdown") return breakdown();
    if (mode == "layers") return layers();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_window: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: bench_window [frames|empty|breakdown]\n");
  return 2;
}
