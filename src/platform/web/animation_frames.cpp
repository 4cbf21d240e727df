#include "platform/web/animation_frames.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace cl::web {

namespace {

struct Frames {
  std::function<bool(std::int64_t)> frame;
  double last_ms = -1;  // the time the browser gave the frame before
};

// The browser's time for the frame (milliseconds, the same for every
// callback of one frame), so the intervals are the display's and not the
// jitter of when the callback ran.
EM_BOOL on_frame(double now_ms, void* data) {
  auto* f = static_cast<Frames*>(data);
  const double ms = f->last_ms < 0 ? 0 : std::max(0.0, now_ms - f->last_ms);
  f->last_ms = now_ms;
  if (f->frame(std::int64_t(std::llround(ms * 1e6)))) return EM_TRUE;
  delete f;
  return EM_FALSE;
}

}  // namespace

void run_on_animation_frames(std::function<bool(std::int64_t elapsed_ns)> frame) {
  emscripten_request_animation_frame_loop(on_frame, new Frames{std::move(frame)});
}

}  // namespace cl::web
