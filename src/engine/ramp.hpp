#pragma once
// A gain that is set at once or moves linearly to a target over a number of
// milliseconds: playback, sound and group gains of every audio backend.
namespace cl {

struct Ramp {
  double value = 1;
  double from = 1;
  double target = 1;
  double duration_ms = 0;  // of the running ramp; 0 when none runs
  double elapsed_ms = 0;

  void set(double g, double ms);
  void advance(double ms);
  bool ramping() const { return duration_ms > 0 && elapsed_ms < duration_ms; }
  double left_ms() const { return ramping() ? duration_ms - elapsed_ms : 0; }
  static Ramp silent() { return {0, 0, 0, 0, 0}; }
};

}  // namespace cl
