/*
 * Paces logic frames from elapsed time and condenses timings into one report line. FramePacer
 * carries the unspent remainder between calls, while Durations answers quantiles by walking its
 * histogram. FrameStats joins three such histograms with plain counters that its owner fills in.
 */
#include "platform/sdl/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/catalogue.hpp"

namespace cl {

int FramePacer::advance(std::int64_t elapsed_ns) {
  // At 60 frames a second, 16,666,667 ns adds 1,000,000,020: one frame runs and 20 carries over. A
  // full second from zero owes 60, so 5 run and 55 are dropped.
  owed_ += std::clamp<std::int64_t>(elapsed_ns, 0, kSecondNs) * kFrameRate;
  const std::int64_t due = owed_ / kSecondNs;
  const int run = int(std::min<std::int64_t>(due, kMaxCatchUp));
  dropped_ += due - run;
  owed_ %= kSecondNs;
  return run;
}

// Rounds up, so that waiting this long is enough for a frame to be due.
std::int64_t FramePacer::until_next_ns() const { return (kSecondNs - owed_ + kFrameRate - 1) / kFrameRate; }

void Durations::add(double ms) {
  // The negated test catches NaN as well as negatives.
  if (!(ms >= 0)) ms = 0;
  // Capped while still a double, as a huge value would not fit the int.
  const int step = int(std::min<double>(std::floor(ms / kStepMs), kSteps - 1));
  ++steps_[std::size_t(step)];
  ++count_;
  max_ = std::max(max_, ms);
}

void Durations::clear() {
  steps_.fill(0);
  count_ = 0;
  max_ = 0;
}

double Durations::quantile(double q) const {
  if (count_ == 0) return 0;
  const auto need = std::int64_t(std::ceil(std::clamp(q, 0.0, 1.0) * double(count_)));
  std::int64_t seen = 0;
  for (int s = 0; s < kSteps; ++s) {
    seen += steps_[std::size_t(s)];
    // A lone 0.004 ms sample gives 0.004, not its step's upper edge 0.01. Needing at least one
    // sample keeps q = 0 from stopping at an empty step.
    if (seen >= std::max<std::int64_t>(need, 1)) return s == kSteps - 1 ? max_ : std::min((s + 1) * kStepMs, max_);
  }
  return max_;
}

std::string FrameStats::line(const std::string& label) const {
  char buf[512];
  auto part = [](const Durations& d, char* out, std::size_t n) {
    std::snprintf(out, n, "median %.3f p99 %.3f max %.3f", d.quantile(0.5), d.quantile(0.99), d.max());
  };
  char l[96], d[96], p[96];
  part(logic, l, sizeof l);
  part(draw, d, sizeof d);
  part(present, p, sizeof p);
  const auto mean = [&](std::int64_t total) { return (long long)(presented > 0 ? total / presented : 0); };
  std::snprintf(buf, sizeof buf,
                "%s: logic ms %s | draw ms %s | present ms %s | presented %lld logic %lld caught-up %lld "
                "dropped %lld repeated %lld | a frame: blended px %lld copied px %lld draw calls %lld",
                label.c_str(), l, d, p, (long long)presented, (long long)logic_frames, (long long)caught_up,
                (long long)dropped, (long long)repeated, mean(blended_px), mean(copied_px), mean(draw_calls));
  return buf;
}

void FrameStats::clear() {
  logic.clear();
  draw.clear();
  present.clear();
  presented = logic_frames = caught_up = dropped = repeated = 0;
  blended_px = copied_px = draw_calls = 0;
}

}  // namespace cl
