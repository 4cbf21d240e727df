#pragma once
// Comparisons between reals. Two values within kEpsilon of each other are
// equal; one is less (greater) than another only beyond that margin. Every
// rule of the game that compares reals goes through these helpers, because
// several end conditions (fades landing on 0, tween phase switches) rely on it.
#include <cmath>

namespace cl {

inline constexpr double kEpsilon = 0.00001;

inline bool req(double a, double b) { return std::fabs(a - b) <= kEpsilon; }
inline bool rne(double a, double b) { return !req(a, b); }
inline bool rlt(double a, double b) { return a < b - kEpsilon; }
inline bool rgt(double a, double b) { return a > b + kEpsilon; }
inline bool rle(double a, double b) { return !rgt(a, b); }
inline bool rge(double a, double b) { return !rlt(a, b); }

}  // namespace cl
