// What the game says of itself, in the six languages: each language has its
// own lines, and a value that names no language reads English.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "text/notices.hpp"

namespace cl {
namespace {

constexpr PauseHint kHows[] = {PauseHint::keys, PauseHint::pad, PauseHint::touch};

TEST(PauseHint, EveryLanguageAndWayHasTwoLinesOfItsOwn) {
  std::set<std::string> seen;
  for (double language = 0; language < 6; ++language)
    for (PauseHint how : kHows) {
      const PauseLines l = pause_hint(language, how);
      ASSERT_NE(l.resume, nullptr);
      ASSERT_NE(l.leave, nullptr);
      EXPECT_GT(std::string(l.resume).size(), 3u);
      EXPECT_GT(std::string(l.leave).size(), 3u);
      EXPECT_NE(std::string(l.resume), l.leave);
      seen.insert(l.resume);
      seen.insert(l.leave);
    }
  // A pad's and a keyboard's lines differ in every language; a phone's too.
  EXPECT_EQ(seen.size(), 6u * 3u * 2u);
}

TEST(PauseHint, AValueThatNamesNoLanguageReadsEnglish) {
  for (double odd : {-1.0, 6.0, 2.5, 1e9}) {
    SCOPED_TRACE(odd);
    for (PauseHint how : kHows) {
      EXPECT_STREQ(pause_hint(odd, how).resume, pause_hint(0, how).resume);
      EXPECT_STREQ(pause_hint(odd, how).leave, pause_hint(0, how).leave);
    }
  }
  EXPECT_STREQ(pause_hint(2.000001, PauseHint::keys).resume, pause_hint(2, PauseHint::keys).resume)
      << "within the comparison margin";
}

TEST(PauseHint, TheKeysLinesNameTheKeysThatDoIt) {
  EXPECT_NE(std::string(pause_hint(0, PauseHint::keys).resume).find("SPACE"), std::string::npos);
  EXPECT_NE(std::string(pause_hint(0, PauseHint::keys).leave).find("ESC"), std::string::npos);
  EXPECT_NE(std::string(pause_hint(0, PauseHint::pad).leave).find("START"), std::string::npos);
  EXPECT_NE(std::string(pause_hint(0, PauseHint::touch).leave).find("BACK"), std::string::npos);
}

}  // namespace
}  // namespace cl
