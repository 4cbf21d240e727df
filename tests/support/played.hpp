#pragma once
// A game on the real kinds fed by runner scripts, and what a player could
// tell apart of it: for tests that one way of doing a thing (a key, a pad
// button) does just what another does (a tap).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/storage.hpp"
#include "runner/script.hpp"
#include "support/harness.hpp"

namespace cl::test {

struct Played {
  Harness h;
  explicit Played(bool intro = false, Platform p = Platform::desktop) : h(p, false) { h.game->start(intro); }

  // Plays `text` ("+N EVENT ARGS" lines, N frames from the next one) over
  // the next `frames` frames.
  void play(const std::string& text, int frames) {
    std::string script;
    const std::int64_t next = std::int64_t(h.g().frames()) + 1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      const std::size_t sp = line.find(' ');
      script += std::to_string(next + std::stoll(line.substr(1, sp - 1))) + line.substr(sp) + "\n";
    }
    Script s;
    std::string error;
    ASSERT_TRUE(parse_script(script, s, error)) << error;
    std::size_t cursor = 0;
    for (std::int64_t f = next; f < next + frames; ++f) {
      feed_script(s, f, h.in(), cursor);
      h.tick();
    }
  }

  // What the player could tell apart: the shared state, the room, every
  // instance (kind, place, colour, frozen), the sounds asked for, the
  // vibrations, the stores of the settings and whether the game quit.
  std::string seen() {
    std::string out = h.w().room().name + "\n";
    h.s().each_number([&](const char* n, double v) { out += std::string(n) + "=" + format_real(v) + " "; });
    out += "\n";
    for (KindId k = 0; k < KindId(Kind::kCount); ++k)
      h.w().each(k, [&](Instance& i) {
        out += std::string(kind_name(k)) + "@" + format_real(i.x) + "," + format_real(i.y) + " tint " +
               std::to_string(i.tint) + (i.frozen() ? " frozen" : "") + "\n";
      });
    out += "sounds " + std::to_string(h.audio.calls.size()) + " vibrations " +
           std::to_string(h.system.vibrations.size()) + " stores " + std::to_string(h.storage.stores) +
           (h.system.quit_called ? " quit" : "");
    return out;
  }
};

// A tap of a finger (device 1: no hover) on the middle of an instance's hit
// area, as script lines from the next frame on.
inline std::string tap_lines(const World& w, const Instance& i) {
  const Box box = w.bounding_box(i);
  const std::string at = format_real((box.left + box.right) / 2) + " " + format_real((box.top + box.bottom) / 2);
  return "+0 press " + at + " 1\n+1 release " + at + " 1\n";
}

// A key going down on the frame and up on the next.
inline std::string key_lines(int code, int at = 0) {
  return "+" + std::to_string(at) + " key " + std::to_string(code) + "\n";
}

}  // namespace cl::test
