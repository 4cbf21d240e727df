#pragma once
// The desktop loop's pacing and its statistics. No SDL here: the loop feeds
// them times, so tests can too.
#include <array>
#include <cstdint>
#include <string>

namespace cl {

// Logic at a fixed kFrameRate (60) frames a second whatever the display
// does. Time owed to the logic is kept in nanoseconds times the rate, so one
// frame is due for every whole second of it and no rounding drifts.
class FramePacer {
 public:
  static constexpr std::int64_t kSecondNs = 1'000'000'000;
  // After a stall the game catches up at most this many frames; the rest of
  // the lost time is dropped rather than played fast.
  static constexpr int kMaxCatchUp = 5;

  // Time has passed (a stall counts as a second at most): the logic frames
  // to run now, at most kMaxCatchUp. The first call owes a frame at once,
  // so the window shows the game from the start.
  int advance(std::int64_t elapsed_ns);
  // Frames given up by advance, so far.
  std::int64_t dropped() const { return dropped_; }
  // Nanoseconds until the next logic frame is due.
  std::int64_t until_next_ns() const;

 private:
  std::int64_t owed_ = kSecondNs;
  std::int64_t dropped_ = 0;
};

// Durations, in milliseconds, kept as a histogram of 10-microsecond steps up
// to 50 ms (longer ones count in the last step, whose quantile is the
// maximum), and their maximum.
class Durations {
 public:
  void add(double ms);
  void clear();
  std::int64_t count() const { return count_; }
  // The duration that `q` (0 to 1) of the samples do not exceed, to the step
  // above; 0 without samples.
  double quantile(double q) const;
  double max() const { return max_; }

 private:
  static constexpr int kSteps = 5000;
  static constexpr double kStepMs = 0.01;
  std::array<std::uint32_t, kSteps> steps_{};
  std::int64_t count_ = 0;
  double max_ = 0;
};

// What --stats reports: logic, drawing (building and submitting the frame)
// and presenting (waiting for the display), each as median, 99th percentile
// and maximum; frames presented; logic frames run, caught up (run beyond the
// first in one turn of the loop) and dropped; and frames drawn again with no
// new logic frame since the last (the loop never does: it is counted to
// prove it); and what the frames presented cost the renderer, added up:
// target pixels blended, pixels written without blending, draw calls.
struct FrameStats {
  Durations logic, draw, present;
  std::int64_t presented = 0, logic_frames = 0, caught_up = 0, dropped = 0, repeated = 0;
  std::int64_t blended_px = 0, copied_px = 0, draw_calls = 0;

  // One line: "<label>: logic ms median .. p99 .. max .. | draw ms ... |
  // present ms ... | presented N logic N caught-up N dropped N repeated N |
  // a frame: blended px N copied px N draw calls N" (the last three the
  // means over the frames presented).
  std::string line(const std::string& label) const;
  void clear();
};

}  // namespace cl
