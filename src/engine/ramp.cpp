/*
 * Sets a gain at once or starts a linear ramp, which repeated advance calls then carry to its
 * target.
 */
#include "engine/ramp.hpp"

#include <algorithm>

namespace cl {

void Ramp::set(double g, double ms) {
  if (ms <= 0) {
    value = from = target = g;
    duration_ms = elapsed_ms = 0;
    return;
  }
  // A ramp set midway starts from the gain reached so far.
  from = value;
  target = g;
  duration_ms = ms;
  elapsed_ms = 0;
}

void Ramp::advance(double ms) {
  if (duration_ms <= 0) return;
  elapsed_ms = std::min(duration_ms, elapsed_ms + ms);
  value = from + (target - from) * (elapsed_ms / duration_ms);
  if (elapsed_ms >= duration_ms) {
    value = target;
    duration_ms = elapsed_ms = 0;
  }
}

}  // namespace cl
