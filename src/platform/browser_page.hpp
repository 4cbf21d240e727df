#pragma once
// What the browser build decides from what its page reports, kept apart from
// the browser so that it builds and is tested everywhere: the identity the
// game takes on the device, the flags a test puts in the page's address, and
// the time between animation frames.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/system.hpp"

namespace cl {

// The device's pointers as the page's media queries and navigator report
// them.
struct PointerFacts {
  bool coarse_primary = false;  // (pointer: coarse): the main pointer is a finger
  bool fine_any = false;        // (any-pointer: fine): a mouse, trackpad or pen is there
  int touch_points = 0;         // navigator.maxTouchPoints
};

// The flags of the page's address (location.search): "?test" turns on what
// only tests use, and with it "identity=android" or "identity=desktop"
// forces the identity. Anything else is left for the page.
struct PageFlags {
  bool test = false;
  std::optional<Platform> identity;
  // Said once on the console: an identity asked for without "test", or one
  // that is neither android nor desktop (and so not taken).
  std::string problem;
};
PageFlags parse_page_flags(const std::string& search);

// A touch-first device (a finger for its main pointer, or touch points and
// no fine pointer at all) plays as the phone game: touches, vibration, the
// network state, Back. Anything with a mouse or a trackpad plays as the
// desktop game, touch screen or not. A test's forced identity wins.
Platform choose_identity(const PointerFacts& facts, const PageFlags& flags);

// The time between the browser's animation frames, from the time it gives
// each frame (milliseconds). The first frame, and the first after the page
// was hidden (the browser gives a hidden page no frames), count no time:
// the game was not running meanwhile, so it has nothing to catch up.
class FrameClock {
 public:
  // Nanoseconds since the frame before; 0 for a first frame, and for a time
  // that runs backwards.
  std::int64_t elapsed_ns(double now_ms);
  // The page went out of view: the next frame is a first frame.
  void pause() { last_ms_ = -1; }

 private:
  double last_ms_ = -1;
};

// The name a picture is offered for download under: the proposed name, with
// ".png" where it has no such ending, and "screenshot.png" for none.
std::string download_name(const std::string& proposed);

}  // namespace cl
