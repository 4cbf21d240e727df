// Hardcore Mode is skin 13 chosen and owned, both read by the reals' rule.
#include <gtest/gtest.h>

#include "core/hardcore.hpp"

namespace cl::test {
namespace {

struct HardcoreCase {
  double skin, sbuy13;
  bool on;
};

TEST(Hardcore, IsSkin13ChosenAndOwned) {
  const HardcoreCase cases[] = {
      {13, 1, true},        {13, 0, false},        {12, 1, false},   {0, 1, false}, {14, 1, false},
      {13.000001, 1, true}, {13, 0.999999, true}, {13.1, 1, false}, {13, 2, false},
  };
  for (const HardcoreCase& c : cases) {
    SCOPED_TRACE("skin " + std::to_string(c.skin) + ", sbuy13 " + std::to_string(c.sbuy13));
    GameState s;
    s.skin = c.skin;
    s.sbuy13 = c.sbuy13;
    EXPECT_EQ(is_hardcore(s), c.on);
  }
}

}  // namespace
}  // namespace cl::test
