#pragma once
// Line breaking for drawn text: hard breaks at newlines, soft breaks between
// words when a wrapping width is given. Kept apart from the renderer so the
// rule can be checked without fonts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cl {

// Splits text into lines. Every '\n' ends a line (a '\r' before it is
// dropped). With wrap > 0, words separated by spaces are packed greedily so
// that no line measures wider than wrap; a single word wider than wrap keeps
// a line of its own, and the space at a soft break is dropped. `width`
// measures a candidate line in the same units as wrap.
std::vector<std::string> layout_lines(std::string_view text, double wrap,
                                      const std::function<double(const std::string&)>& width);

}  // namespace cl
