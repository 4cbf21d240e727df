#pragma once
// Input scripts of the headless runner: one event per line,
// "FRAME EVENT ARGS", with the events
//   press X Y [DEVICE]     release X Y [DEVICE]     tap X Y [DEVICE]
//   keydown CODE           keyup CODE               key CODE
//   focus 0|1              start
//   ad watch               ad close                 network 0|1
//   pad BUTTON 0|1         (a pad button down 1 or up 0: a, b, x, y, back,
//                          start, dpup, dpdown, dpleft, dpright, ...)
// X and Y in room pixels, DEVICE 0 to 5 (0 when left out). tap and key go down
// on FRAME and up on FRAME + 1. Events of frame 0 come before the first
// frame, with those of frame 1. Blank lines and lines starting with # are
// skipped. The mouse (device 0) counts as over the window from its first
// event on; before that the drawn cursor is not shown. "focus 0" cancels
// every held press and key without a release, as losing the window's focus
// does. "ad watch" plays the shown rewarded video to its end and "ad close"
// closes whatever advert is shown (simulated provider only); "network 0|1"
// is the network status the game sees from then on.
#include <cstdint>
#include <string>
#include <vector>

namespace cl {

class Input;

struct ScriptEvent {
  enum class Type { press, release, keydown, keyup, focus, start, ad_watch, ad_close, network, pad };
  std::int64_t frame;
  Type type;
  double x = 0, y = 0;
  int device = 0;  // or the key code, the focus or network flag, or the pad button
  bool down = false;  // pad: the button goes down
};

struct Script {
  std::vector<ScriptEvent> events;  // sorted by frame, stable
};

// Parses a whole number written as a real ("12", "1e3", "4.0") that fits in
// 64 bits; false for anything else, 2^63 and beyond included.
bool parse_whole(const std::string& s, std::int64_t& v);

// Parses a script; on a bad line returns false and sets `error` to a message
// naming the line.
bool parse_script(const std::string& text, Script& out, std::string& error);

// What a frame's events ask of the runner beyond the input.
struct ScriptActions {
  bool start = false;                    // a `start` event: press play
  bool ad_watch = false, ad_close = false;
  int network = -1;                      // 0 or 1 from a `network` event
};

// Feeds the events of `frame`, and those of earlier frames not fed yet, in
// order, into the input and returns what else they ask for, which the caller
// applies to the game. The runner's first frame is 1: it takes the events of
// frame 0 too, ahead of its own (a tap at frame 0 goes down and up in it).
ScriptActions feed_script(const Script& s, std::int64_t frame, Input& input, std::size_t& cursor);

}  // namespace cl
