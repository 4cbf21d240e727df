// chromalane-sim: runs the real game headless, with null audio and the
// software renderer, for a number of frames, fed by an input script; prints
// the shared state and writes PNG frames on request.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "control/controller.hpp"
#include "control/game.hpp"
#include "platform/headless/headless_system.hpp"
#include "platform/headless/null_audio.hpp"
#include "platform/headless/script.hpp"
#include "platform/sdl/paths.hpp"
#include "platform/sdl/renderer.hpp"
#include "platform/storage.hpp"

namespace {

const char* kUsage =
    "usage: chromalane-sim --frames N [--input FILE] [--platform desktop|android] "
    "[--settings DIR] [--seed S] [--state FRAME]... [--png FRAME:PATH]... [--intro]";

[[noreturn]] void bad(const std::string& msg) {
  std::fprintf(stderr, "chromalane-sim: %s\n", msg.c_str());
  std::exit(2);
}

long long whole_arg(const std::string& flag, const std::string& v) {
  double d;
  if (!cl::parse_real(v, d) || d < 0 || d != double((long long)d))
    bad(flag + " needs a whole number, got '" + v + "'");
  return (long long)d;
}

void print_state(const cl::Game& g, long long frame) {
  std::string out = "frame=" + std::to_string(frame) + "\n";
  g.state.each_number([&](const char* name, double v) {
    out += name;
    out += '=';
    out += cl::format_real(v);
    out += '\n';
  });
  for (cl::KindId k = 0; k < cl::KindId(cl::Kind::kCount); ++k) {
    const int n = g.world.count(k);
    if (n > 0) out += std::string("count.") + cl::kind_name(k) + "=" + std::to_string(n) + "\n";
  }
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  long long frames = -1;
  std::string input_file, settings_dir, platform = "desktop";
  unsigned long long seed = 0;
  bool intro = false;
  std::map<long long, int> states;
  std::multimap<long long, std::string> pngs;

  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) bad(a + " needs a value\n" + kUsage);
      return args[++i];
    };
    if (a == "--frames") frames = whole_arg(a, value());
    else if (a == "--input") input_file = value();
    else if (a == "--platform") {
      platform = value();
      if (platform != "desktop" && platform != "android")
        bad("--platform must be desktop or android, got '" + platform + "'");
    } else if (a == "--settings") settings_dir = value();
    else if (a == "--seed") seed = (unsigned long long)whole_arg(a, value());
    else if (a == "--state") states[whole_arg(a, value())] = 1;
    else if (a == "--png") {
      const std::string& v = value();
      const auto colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        bad("--png needs FRAME:PATH, got '" + v + "'");
      pngs.emplace(whole_arg(a, v.substr(0, colon)), v.substr(colon + 1));
    } else if (a == "--intro") intro = true;
    else if (a == "--help" || a == "-h") {
      std::puts(kUsage);
      return 0;
    } else bad("unknown argument '" + a + "'\n" + kUsage);
  }
  if (frames < 0) bad(std::string("--frames is required\n") + kUsage);

  cl::Script script;
  if (!input_file.empty()) {
    std::ifstream f(input_file, std::ios::binary);
    if (!f) bad("cannot read input file '" + input_file + "'");
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    if (!cl::parse_script(text.str(), script, error)) bad(input_file + ": " + error);
  }

  cl::NullAudio audio;
  cl::HeadlessSystem system;
  system.platform_ = platform == "android" ? cl::Platform::android : cl::Platform::desktop;
  system.clock = seed;
  std::unique_ptr<cl::Storage> storage;
  if (settings_dir.empty()) storage = std::make_unique<cl::MemoryStorage>();
  else storage = std::make_unique<cl::FileStorage>(settings_dir);

  std::unique_ptr<cl::OffscreenCanvas> canvas;
  try {
    if (!pngs.empty()) canvas = std::make_unique<cl::OffscreenCanvas>(int(cl::W), int(cl::H), cl::asset_dir());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chromalane-sim: %s\n", e.what());
    return 1;
  }

  cl::Game game(audio, *storage, system);
  game.start(intro);
  if (states.count(0)) print_state(game, 0);

  std::size_t cursor = 0;
  for (long long f = 1; f <= frames; ++f) {
    system.clock = seed + (unsigned long long)(f * 1000 / 60);
    if (cl::feed_script(script, f, game.input, cursor)) cl::press_play(game);
    game.tick();
    if (states.count(f)) print_state(game, f);
    auto [lo, hi] = pngs.equal_range(f);
    if (lo != hi) {
      canvas->draw(game.draw, game.world.view_x, game.world.view_y);
      for (auto it = lo; it != hi; ++it)
        if (!canvas->save_png(it->second)) {
          std::fprintf(stderr, "chromalane-sim: cannot write '%s'\n", it->second.c_str());
          return 1;
        }
    }
    if (system.quit_called) break;
  }
  return 0;
}
