#include "runner/script.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/printable.hpp"
#include "engine/input.hpp"
#include "platform/storage.hpp"

namespace cl {

namespace {

bool number(const std::string& s, double& v) { return parse_real(s, v); }

bool whole(const std::string& s, std::int64_t& v) { return parse_whole(s, v); }

}  // namespace

bool parse_whole(const std::string& s, std::int64_t& v) {
  double d;
  // The range is checked before the conversion, which is undefined outside it.
  if (!parse_real(s, d) || d < -0x1p63 || d >= 0x1p63 || d != std::trunc(d)) return false;
  v = std::int64_t(d);
  return true;
}

bool parse_script(const std::string& text, Script& out, std::string& error) {
  out.events.clear();
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty() || w[0][0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = printable("line " + std::to_string(line_no) + ": " + why + ": " + line);
      return false;
    };
    std::int64_t frame;
    if (w.size() < 2 || !whole(w[0], frame) || frame < 0)
      return fail("expected FRAME EVENT");
    const std::string& ev = w[1];
    ScriptEvent e{frame, ScriptEvent::Type::press};
    if (ev == "press" || ev == "release" || ev == "tap") {
      if (w.size() != 4 && w.size() != 5) return fail("expected X Y [DEVICE]");
      if (!number(w[2], e.x) || !number(w[3], e.y)) return fail("bad position");
      std::int64_t dev = 0;
      if (w.size() == 5 && (!whole(w[4], dev) || dev < 0 || dev > 5))
        return fail("device must be 0 to 5");
      e.device = int(dev);
      if (ev == "release") e.type = ScriptEvent::Type::release;
      out.events.push_back(e);
      if (ev == "tap") {
        ScriptEvent up = e;
        up.frame = frame + 1;
        up.type = ScriptEvent::Type::release;
        out.events.push_back(up);
      }
    } else if (ev == "keydown" || ev == "keyup" || ev == "key") {
      std::int64_t code;
      if (w.size() != 3 || !whole(w[2], code) || code < 0 || code > 255)
        return fail("expected a key code 0 to 255");
      e.device = int(code);
      e.type = ev == "keyup" ? ScriptEvent::Type::keyup : ScriptEvent::Type::keydown;
      out.events.push_back(e);
      if (ev == "key") {
        ScriptEvent up = e;
        up.frame = frame + 1;
        up.type = ScriptEvent::Type::keyup;
        out.events.push_back(up);
      }
    } else if (ev == "focus") {
      std::int64_t f;
      if (w.size() != 3 || !whole(w[2], f) || (f != 0 && f != 1)) return fail("expected focus 0|1");
      e.type = ScriptEvent::Type::focus;
      e.device = int(f);
      out.events.push_back(e);
    } else if (ev == "ad") {
      if (w.size() != 3 || (w[2] != "watch" && w[2] != "close")) return fail("expected ad watch|close");
      e.type = w[2] == "watch" ? ScriptEvent::Type::ad_watch : ScriptEvent::Type::ad_close;
      out.events.push_back(e);
    } else if (ev == "network") {
      std::int64_t f;
      if (w.size() != 3 || !whole(w[2], f) || (f != 0 && f != 1)) return fail("expected network 0|1");
      e.type = ScriptEvent::Type::network;
      e.device = int(f);
      out.events.push_back(e);
    } else if (ev == "pad") {
      std::int64_t f;
      if (w.size() != 4 || (e.device = pad::from_name(w[2].c_str())) < 0 || !whole(w[3], f) || (f != 0 && f != 1))
        return fail("expected pad BUTTON 0|1");
      e.type = ScriptEvent::Type::pad;
      e.down = f == 1;
      out.events.push_back(e);
    } else if (ev == "start") {
      if (w.size() != 2) return fail("start takes no arguments");
      e.type = ScriptEvent::Type::start;
      out.events.push_back(e);
    } else {
      return fail("unknown event '" + ev + "'");
    }
  }
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

ScriptActions feed_script(const Script& s, std::int64_t frame, Input& input, std::size_t& cursor) {
  ScriptActions out;
  while (cursor < s.events.size() && s.events[cursor].frame <= frame) {
    const ScriptEvent& e = s.events[cursor++];
    switch (e.type) {
      case ScriptEvent::Type::press:
      case ScriptEvent::Type::release:
        // The runner has no real pointer: it is over the window from the
        // first event of the mouse on.
        if (e.device == 0) input.set_pointer_over(true);
        if (e.type == ScriptEvent::Type::press) input.press(e.device, e.x, e.y);
        else input.release(e.device, e.x, e.y);
        break;
      case ScriptEvent::Type::keydown: input.key_down(e.device); break;
      case ScriptEvent::Type::keyup: input.key_up(e.device); break;
      case ScriptEvent::Type::focus:
        // As in the window: losing focus cancels what is held, with no release.
        if (e.device == 0) input.lose_focus();
        else input.set_focus(true);
        break;
      case ScriptEvent::Type::start: out.start = true; break;
      case ScriptEvent::Type::ad_watch: out.ad_watch = true; break;
      case ScriptEvent::Type::ad_close: out.ad_close = true; break;
      case ScriptEvent::Type::network: out.network = e.device; break;
      case ScriptEvent::Type::pad:
        if (e.down) input.pad_down(e.device);
        else input.pad_up(e.device);
        break;
    }
  }
  return out;
}

}  // namespace cl
