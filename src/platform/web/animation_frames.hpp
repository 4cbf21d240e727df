#pragma once
// The browser's animation frames (requestAnimationFrame): the page's own
// pace, the display's refresh rate while the page is shown and none while
// it is hidden.
#include <cstdint>
#include <functional>

namespace cl::web {

// Calls `frame` on every animation frame from the next on, with the
// nanoseconds since the frame before (0 on the first), until it returns
// false. Returns at once: the browser calls the frames after main has
// returned, so whatever `frame` uses must outlive main.
void run_on_animation_frames(std::function<bool(std::int64_t elapsed_ns)> frame);

}  // namespace cl::web
