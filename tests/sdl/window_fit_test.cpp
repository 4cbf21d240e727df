// The first window's size and place: the largest of the room's shape that fits
// the display's usable area with its frame, at most half the room, centred.
#include <gtest/gtest.h>

#include "platform/sdl/renderer.hpp"
#include "platform/sdl/window_fit.hpp"

namespace cl::test {
namespace {

struct FitCase {
  const char* screen;
  ScreenBox usable;
  WindowFrame frame;
  ScreenBox window;
};

TEST(WindowFit, TheLargestWindowOfTheRoomsShapeThatFitsCentred) {
  const WindowFrame windows_like{31, 8, 8, 8};
  const FitCase cases[] = {
      // A laptop, nothing reported by the window manager: the guessed frame.
      {"1366x768", {0, 0, 1366, 768}, kGuessedFrame, {480, 40, 405, 720}},
      // The same laptop with a top panel and a thin frame.
      {"1366x768 with a panel", {0, 32, 1366, 736}, {30, 1, 1, 1}, {485, 62, 396, 704}},
      // Full HD above a taskbar: half the room fits, centred with its frame.
      {"1920x1080 with a taskbar", {0, 0, 1920, 1040}, windows_like, {690, 51, 540, 960}},
      {"1280x1024", {0, 0, 1280, 1024}, kGuessedFrame, {370, 48, 540, 960}},
      // A big screen to the right of another: never larger than half the room.
      {"3840x2160 beside another", {1920, 0, 3840, 2160}, {60, 2, 2, 2}, {3570, 629, 540, 960}},
      {"320x240", {0, 0, 320, 240}, kGuessedFrame, {106, 40, 108, 192}},
      // Too small even for the smallest window: the title bar stays on screen.
      {"160x100", {0, 0, 160, 100}, kGuessedFrame, {35, 40, 90, 160}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.screen);
    const ScreenBox got = fit_window(c.usable, c.frame, kRoomWidth, kRoomHeight, kRoomWidth / 2);
    EXPECT_EQ(got, c.window) << got.x << "," << got.y << " " << got.w << "x" << got.h;
    // The room's shape, to the pixel below.
    EXPECT_EQ(got.h, got.w * 16 / 9);
    EXPECT_GE(got.x - c.frame.left, c.usable.x);
    EXPECT_GE(got.y - c.frame.top, c.usable.y);
    if (got.w > kRoomWidth / 12) {
      // Wholly visible, frame included.
      EXPECT_LE(got.x + got.w + c.frame.right, c.usable.x + c.usable.w);
      EXPECT_LE(got.y + got.h + c.frame.bottom, c.usable.y + c.usable.h);
    }
  }
}

TEST(WindowFit, TheFrameIsGuessedWhereTheWindowManagerReportsNone) {
  const WindowFrame real{37, 4, 4, 4};
  EXPECT_EQ(frame_or_guess(true, real), real);
  EXPECT_EQ(frame_or_guess(false, real), kGuessedFrame);  // the query failed
  EXPECT_EQ(frame_or_guess(true, WindowFrame{}), kGuessedFrame);  // no window manager
  EXPECT_EQ(frame_or_guess(true, WindowFrame{-1, 0, 0, 0}), kGuessedFrame);
}

}  // namespace
}  // namespace cl::test

namespace cl::test {
namespace {

// The splash centres the window again, at whatever size it has: on the usable
// area with its frame, the title bar under the panel, never above the screen.
TEST(WindowFit, CentringKeepsTheFrameOnTheUsableArea) {
  const struct {
    const char* what;
    ScreenBox usable;
    WindowFrame frame;
    int w, h;
    ScreenBox window;
  } cases[] = {
      {"1366x768 under a 32 px panel", {0, 32, 1366, 736}, {30, 1, 1, 1}, 396, 704, {485, 62, 396, 704}},
      {"a resized window on full HD", {0, 0, 1920, 1040}, {31, 8, 8, 8}, 300, 533, {810, 265, 300, 533}},
      {"taller than the screen", {0, 0, 1366, 768}, kGuessedFrame, 540, 960, {413, 40, 540, 960}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenBox got = centre_window(c.usable, c.frame, c.w, c.h);
    EXPECT_EQ(got, c.window) << got.x << "," << got.y;
  }
}

}  // namespace
}  // namespace cl::test
