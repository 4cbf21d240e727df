// Line breaking of drawn texts, measured here in characters.
#include <gtest/gtest.h>

#include "platform/sdl/text_layout.hpp"

namespace cl {
namespace {

TEST(LayoutLines, BreaksAtNewlinesAndBetweenWords) {
  // A `wrap` of zero or below means no width limit, so only newlines break the text.
  struct Case {
    const char* text;
    double wrap;
    std::vector<std::string> lines;
  };
  // A line may fill the width exactly: "the quick" is 9 characters and stays whole at 9. A word
  // wider than the limit is never split, and a trailing newline leaves an empty last line.
  const Case cases[] = {
      {"", -1, {""}},
      {"one line", -1, {"one line"}},
      {"a\nb", -1, {"a", "b"}},
      {"a\r\nb\n", -1, {"a", "b", ""}},
      {"the quick brown fox", -1, {"the quick brown fox"}},
      {"the quick brown fox", 9, {"the quick", "brown fox"}},
      {"the quick brown fox", 10, {"the quick", "brown fox"}},
      {"the quick brown fox", 15, {"the quick brown", "fox"}},
      {"the quick brown fox", 1, {"the", "quick", "brown", "fox"}},
      {"unbreakable", 3, {"unbreakable"}},
      {"ab cd\nef gh", 2, {"ab", "cd", "ef", "gh"}},
      {"ab cd", 0, {"ab cd"}},
  };
  // Counting one unit per byte makes the expected breaks independent of any font.
  const auto chars = [](const std::string& s) { return double(s.size()); };
  for (const Case& c : cases) EXPECT_EQ(layout_lines(c.text, c.wrap, chars), c.lines) << c.text << " / " << c.wrap;
}

}  // namespace
}  // namespace cl
