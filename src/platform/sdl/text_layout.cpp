/*
 * Cuts text into paragraphs at newlines, then packs each paragraph's words into lines, measuring
 * through the caller's function and appending to one shared list in reading order.
 */
#include "platform/sdl/text_layout.hpp"

namespace cl {

namespace {

void wrap_paragraph(std::string_view para, double wrap,
                    const std::function<double(const std::string&)>& width,
                    std::vector<std::string>& out) {
  if (wrap <= 0 || para.find(' ') == std::string_view::npos) {
    out.emplace_back(para);
    return;
  }
  std::string line;
  // A flag rather than a test for an empty line: a leading space makes the first word empty, and
  // that space must still be kept.
  bool started = false;
  std::size_t pos = 0;
  // Reaching size() itself lets a trailing space yield one last empty word.
  while (pos <= para.size()) {
    std::size_t space = para.find(' ', pos);
    if (space == std::string_view::npos) space = para.size();
    const std::string_view word = para.substr(pos, space - pos);
    if (!started) {
      line.assign(word);
      started = true;
    } else {
      std::string candidate = line;
      candidate += ' ';
      candidate += word;
      // The whole candidate is measured, spaces included. At one unit a character and wrap 5, "ab
      // cd ef" gives "ab cd" (5 fits, 8 does not), then "ef".
      if (width(candidate) <= wrap) {
        line = std::move(candidate);
      } else {
        out.push_back(std::move(line));
        line.assign(word);
      }
    }
    pos = space + 1;
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> layout_lines(std::string_view text, double wrap,
                                      const std::function<double(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (true) {
    std::size_t nl = text.find('\n', pos);
    std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    wrap_paragraph(para, wrap, width, lines);
    // Tested after the paragraph is added, so empty text gives one empty line and a final newline
    // adds another.
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return lines;
}

}  // namespace cl
