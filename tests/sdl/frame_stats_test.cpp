// The desktop loop's pacing and its statistics.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/frame_stats.hpp"

namespace cl {
namespace {

// Checks the pacer that turns elapsed time into game frames, and the timing statistics the loop
// reports. A pacer is given each turn's length and answers how many frames to run, carrying
// leftover time over to the next turn. Durations collects samples for quantiles, and FrameStats
// joins three of them with counters into one line of text.
constexpr std::int64_t kFrameNs = FramePacer::kSecondNs / 60;
// n frames' time, rounded up to the nanosecond.
constexpr std::int64_t frames_ns(int n) { return (n * FramePacer::kSecondNs + 59) / 60; }

TEST(FramePacer, SixtyFramesASecondWhateverTheDisplay) {
  struct Case {
    const char* name;
    std::int64_t turn_ns;  // the loop's turn
  };
  for (const Case& c : {Case{"144 Hz", FramePacer::kSecondNs / 144}, Case{"60 Hz", kFrameNs},
                        Case{"30 Hz", FramePacer::kSecondNs / 30}, Case{"uneven", 7'000'000}}) {
    SCOPED_TRACE(c.name);
    FramePacer p;
    int frames = p.advance(0);
    EXPECT_EQ(frames, 1) << "a frame at once";
    for (std::int64_t t = 0; t + c.turn_ns <= 10 * FramePacer::kSecondNs; t += c.turn_ns) frames += p.advance(c.turn_ns);
    // Ten seconds owe 600 frames, plus the one given at once. Turn lengths are truncated, so the
    // 60 Hz case ends 400 ns short and gives 600.
    EXPECT_NEAR(frames, 601, 1);
    EXPECT_EQ(p.dropped(), 0);
  }
}

TEST(FramePacer, AStallCatchesUpFiveFramesAndDropsTheRest) {
  FramePacer p;
  p.advance(0);
  // Twenty frames are owed: five run and fifteen are dropped, not kept for later turns.
  EXPECT_EQ(p.advance(frames_ns(20)), FramePacer::kMaxCatchUp);
  EXPECT_EQ(p.dropped(), 15);
  // A stall of minutes counts as a second.
  EXPECT_EQ(p.advance(300 * FramePacer::kSecondNs), FramePacer::kMaxCatchUp);
  // The count accumulates: a second owes 60 frames, five run and 55 add to the earlier 15.
  EXPECT_EQ(p.dropped(), 15 + 55);
}

TEST(FramePacer, TheNextFrameIsDueWhenItsTimeIsOwed) {
  FramePacer p;
  p.advance(0);
  EXPECT_EQ(p.until_next_ns(), kFrameNs + 1);  // rounded up: never early
  // One nanosecond short of a whole frame; the remainder is kept, so the short wait that follows
  // completes it.
  EXPECT_EQ(p.advance(p.until_next_ns() - 2), 0);
  EXPECT_EQ(p.advance(p.until_next_ns()), 1);
}

TEST(Durations, MedianNinetyNinthAndMaximum) {
  Durations d;
  EXPECT_EQ(d.quantile(0.5), 0);
  for (int i = 1; i <= 100; ++i) d.add(i * 0.1);  // 0.1 to 10 ms
  // Quantiles are read from a histogram, hence the tolerance, while the maximum is exact.
  EXPECT_NEAR(d.quantile(0.5), 5.0, 0.011);
  EXPECT_NEAR(d.quantile(0.99), 9.9, 0.011);
  EXPECT_DOUBLE_EQ(d.max(), 10.0);
  d.add(400);  // beyond the histogram: the maximum tells it
  EXPECT_DOUBLE_EQ(d.quantile(1), 400);
  EXPECT_DOUBLE_EQ(d.max(), 400);
  d.clear();
  EXPECT_EQ(d.count(), 0);
  EXPECT_EQ(d.max(), 0);
}

TEST(FrameStats, OneLineWithEveryFigure) {
  FrameStats s;
  s.logic.add(0.05);
  s.draw.add(1.5);
  s.present.add(16);
  s.logic_frames = 3;
  s.caught_up = 2;
  s.dropped = 4;
  s.presented = 2;
  // Pixel and draw call totals are divided by the frames presented: 1000 / 2 gives 500.
  s.blended_px = 1000;
  s.copied_px = 600;
  s.draw_calls = 50;
  const std::string line = s.line("last 10 s");
  EXPECT_EQ(line,
            "last 10 s: logic ms median 0.050 p99 0.050 max 0.050 | draw ms median 1.500 p99 1.500 max 1.500 | "
            "present ms median 16.000 p99 16.000 max 16.000 | presented 2 logic 3 caught-up 2 dropped 4 repeated 0 | "
            "a frame: blended px 500 copied px 300 draw calls 25");
  s.clear();
  // With nothing presented, the averages read 0 instead of dividing by zero.
  EXPECT_EQ(s.line("x").substr(s.line("x").find("| a frame")), "| a frame: blended px 0 copied px 0 draw calls 0");
}

}  // namespace
}  // namespace cl
