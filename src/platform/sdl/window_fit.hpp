#pragma once
// The size and place of the first window on a screen: plain arithmetic, so
// it is tested without a display.

namespace cl {

// A rectangle in screen pixels.
struct ScreenBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenBox&) const = default;
};

// What the window manager adds around the window: title bar and borders.
struct WindowFrame {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const WindowFrame&) const = default;
};

// The frame assumed where the window manager reports none (or none yet): a
// title bar and thin borders, a little more than most desktops draw.
inline constexpr WindowFrame kGuessedFrame{40, 8, 8, 8};

// The frame the window manager reported, or the guess when the report failed
// or is all zero (no window manager, or none that says).
WindowFrame frame_or_guess(bool reported, WindowFrame frame);

// The inside of the window (x, y its top-left corner on the screen): the
// largest window of the room's shape, room_w : room_h, whose frame fits in
// `usable` (the display less its panels and docks), at most `largest_w` wide,
// with the frame centred in `usable`. Where not even the smallest window
// (a twelfth of the room's width) fits, the window keeps that size and its
// title bar stays on the screen.
ScreenBox fit_window(const ScreenBox& usable, const WindowFrame& frame, int room_w, int room_h, int largest_w);

// A window of inside size w x h placed with its frame centred in `usable`;
// where it is too big, its top-left corner (title bar) stays on the screen.
ScreenBox centre_window(const ScreenBox& usable, const WindowFrame& frame, int w, int h);

}  // namespace cl
