#pragma once
// A headless game for tests: null audio, settings in memory, a recording
// system service, and helpers to step frames and inject input.
#include <functional>
#include <memory>
#include <string>

#include "control/registry.hpp"
#include "control/controller.hpp"
#include "core/game.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/memory_storage.hpp"

namespace cl::test {

struct Harness {
  NullAudio audio{NullAudio::Log::on};  // the tests read its calls
  MemoryStorage storage;
  HeadlessSystem system;
  std::unique_ptr<Game> game;

  explicit Harness(Platform p = Platform::desktop, bool start = true, Ads* ads = nullptr) {
    system.platform_ = p;
    game = std::make_unique<Game>(register_kinds, audio, storage, system, std::string(), ads);
    if (start) game->start(false);
  }

  // Runs after every frame the harness steps, its helpers' frames included:
  // for a test that checks something on every frame of a longer path.
  std::function<void()> after_tick;

  Game& g() { return *game; }
  GameState& s() { return game->state; }
  World& w() { return game->world; }
  Input& in() { return game->input; }

  // Runs one frame; the platform clock moves on by a frame.
  void tick() {
    system.clock += 16;
    game->tick();
    if (after_tick) after_tick();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) tick();
  }
  // Steps until the condition holds; returns the number of frames run, or -1
  // when it did not hold within `limit` frames.
  int run_until(const std::function<bool()>& cond, int limit = 100000) {
    for (int i = 1; i <= limit; ++i) {
      tick();
      if (cond()) return i;
    }
    return -1;
  }

  // A key pressed and released on the next two frames.
  void key(int code) {
    in().key_down(code);
    tick();
    in().key_up(code);
    tick();
  }
  void key_release_now(int code) {  // release on the next frame (held before)
    in().key_down(code);
    tick();
    in().key_up(code);
  }
  void tap(double x, double y, int device = 0) {
    in().press(device, x, y);
    tick();
    in().release(device, x, y);
    tick();
  }

  // How often the menu track was ramped back to the master volume since the
  // call with index `from` of the audio log: what music_stop does.
  int menu_track_restores(std::size_t from) const {
    int n = 0;
    for (std::size_t i = from; i < audio.calls.size(); ++i) {
      const auto& c = audio.calls[i];
      n += c.what == "set_gain" && c.playback == game->state.menumusic &&
           c.a == game->state.master_volume && c.b == 3000;
    }
    return n;
  }

  Controller* controller() { return w().first<Controller>(); }
  int count(Kind k) { return w().count(id(k)); }
};

}  // namespace cl::test
