#pragma once
// The game's one random generator. Seeding "from the clock" takes the
// injectable platform clock, so that tests are repeatable.
#include <cstdint>
#include <initializer_list>
#include <random>

namespace cl {

class Random {
 public:
  void seed(std::uint64_t s) { engine_.seed(s); }
  // Uniform real in [lo, hi).
  double range(double lo, double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
  }
  // Uniform real in [0, n).
  double real(double n) { return range(0, n); }
  // Uniform whole number in [lo, hi].
  long long irange(long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(engine_);
  }
  template <class T>
  T choose(std::initializer_list<T> items) {
    const auto i = std::size_t(irange(0, (long long)items.size() - 1));
    return *(items.begin() + i);
  }

 private:
  std::mt19937_64 engine_{1};
};

}  // namespace cl
