// The runner's input scripts on any text: a script that parses has its
// events in frame order within their ranges, and feeding every frame that
// has events into the input takes each event once.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input.hpp"
#include "runner/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cl::Script s;
  std::string error;
  if (!cl::parse_script(std::string(reinterpret_cast<const char*>(data), size), s, error)) {
    if (error.find("line ") != 0) std::abort();  // a refusal names its line
    return 0;
  }
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    const cl::ScriptEvent& e = s.events[i];
    if (e.frame < 0 || (i > 0 && e.frame < s.events[i - 1].frame)) std::abort();
    if (e.device < 0 || e.device > 255) std::abort();
  }
  cl::Input input;
  std::size_t cursor = 0;
  for (std::size_t i = 0; i < s.events.size(); ++i) {
    if (i > 0 && s.events[i].frame == s.events[i - 1].frame) continue;
    cl::feed_script(s, s.events[i].frame, input, cursor);
    input.end_frame();
  }
  if (cursor != s.events.size()) std::abort();
  return 0;
}
