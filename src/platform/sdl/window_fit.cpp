#include "platform/sdl/window_fit.hpp"

#include <algorithm>

namespace cl {

WindowFrame frame_or_guess(bool reported, WindowFrame frame) {
  const bool negative = frame.top < 0 || frame.left < 0 || frame.bottom < 0 || frame.right < 0;
  if (!reported || negative || frame == WindowFrame{}) return kGuessedFrame;
  return frame;
}

ScreenBox fit_window(const ScreenBox& usable, const WindowFrame& frame, int room_w, int room_h, int largest_w) {
  const int space_w = usable.w - frame.left - frame.right;
  const int space_h = usable.h - frame.top - frame.bottom;
  // Widths in whole pixels; the height follows rounded down, so the window
  // never grows past the space (the letterbox takes up the part pixel).
  const int by_height = space_h * room_w / room_h;
  const int w = std::max(room_w / 12, std::min({largest_w, space_w, by_height}));
  const int h = w * room_h / room_w;
  return centre_window(usable, frame, w, h);
}

ScreenBox centre_window(const ScreenBox& usable, const WindowFrame& frame, int w, int h) {
  // Centre the whole window, frame included; where it is too big, keep its
  // top-left corner on the screen.
  const int spare_w = std::max(usable.w - frame.left - frame.right - w, 0);
  const int spare_h = std::max(usable.h - frame.top - frame.bottom - h, 0);
  return {usable.x + frame.left + spare_w / 2, usable.y + frame.top + spare_h / 2, w, h};
}

}  // namespace cl
