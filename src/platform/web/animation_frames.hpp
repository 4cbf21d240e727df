#pragma once
// The browser's animation frames (requestAnimationFrame): the page's own
// pace, the display's refresh rate while the page is shown and none while
// it is hidden.
#include <cstdint>
#include <functional>

namespace cl::web {

// Calls `frame` on every animation frame from the next on, with the
// nanoseconds since the frame before (0 on the first, and on the first
// after pause_animation_frames), until it returns false. Returns at once:
// the browser calls the frames after main has returned, so whatever `frame`
// uses must outlive main.
void run_on_animation_frames(std::function<bool(std::int64_t elapsed_ns)> frame);
// The page went out of view: the time until the next frame is not the
// game's to catch up (see FrameClock).
void pause_animation_frames();

}  // namespace cl::web
