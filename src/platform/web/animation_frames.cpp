#include "platform/web/animation_frames.hpp"

#include <emscripten/html5.h>

#include <utility>

#include "platform/browser_page.hpp"

namespace cl::web {

namespace {

struct Frames {
  std::function<bool(std::int64_t)> frame;
  FrameClock clock;
};

Frames* g_frames = nullptr;  // the running loop's

// The browser's time for the frame (milliseconds, the same for every
// callback of one frame), so the intervals are the display's and not the
// jitter of when the callback ran.
EM_BOOL on_frame(double now_ms, void* data) {
  auto* f = static_cast<Frames*>(data);
  if (f->frame(f->clock.elapsed_ns(now_ms))) return EM_TRUE;
  if (g_frames == f) g_frames = nullptr;
  delete f;
  return EM_FALSE;
}

}  // namespace

void run_on_animation_frames(std::function<bool(std::int64_t elapsed_ns)> frame) {
  g_frames = new Frames{std::move(frame), {}};
  emscripten_request_animation_frame_loop(on_frame, g_frames);
}

void pause_animation_frames() {
  if (g_frames) g_frames->clock.pause();
}

}  // namespace cl::web
