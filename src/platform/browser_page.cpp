/*
 * Turns what the page reports into the game's own terms. The flags parsed from the address feed
 * choose_identity(), where they outrank the pointer facts; FrameClock and download_name() stand
 * apart from both.
 */
#include "platform/browser_page.hpp"

#include <cmath>
#include <cstddef>

namespace cl {

PageFlags parse_page_flags(const std::string& search) {
  PageFlags flags;
  std::string identity;
  bool identity_given = false;
  std::size_t at = !search.empty() && search.front() == '?' ? 1 : 0;
  // After the last item `at` is one past the size, which ends the loop; a trailing "&" only yields
  // one more empty item.
  while (at <= search.size()) {
    std::size_t end = search.find('&', at);
    if (end == std::string::npos) end = search.size();
    const std::string item = search.substr(at, end - at);
    const std::size_t eq = item.find('=');
    const std::string name = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    // The name alone counts, so "test=0" turns the flag on too.
    if (name == "test") {
      flags.test = true;
    } else if (name == "identity") {
      identity = value;
      // Kept apart from the text so that an empty "identity=" still gets its message.
      identity_given = true;
    }
    at = end + 1;
  }
  if (!identity_given) return flags;
  if (!flags.test) {
    flags.problem = "identity=" + identity + " is only taken with the test flag (?test&identity=...)";
  } else if (identity == "android") {
    flags.identity = Platform::android;
  } else if (identity == "desktop") {
    flags.identity = Platform::desktop;
  } else {
    flags.problem = "identity=" + identity + " is neither android nor desktop; the device decides";
  }
  return flags;
}

Platform choose_identity(const PointerFacts& facts, const PageFlags& flags) {
  if (flags.test && flags.identity) return *flags.identity;
  if (facts.fine_any) return Platform::desktop;
  return facts.coarse_primary || facts.touch_points > 0 ? Platform::android : Platform::desktop;
}

std::int64_t FrameClock::elapsed_ns(double now_ms) {
  const double before = last_ms_;
  last_ms_ = now_ms;
  // The new time is already stored, so a step back costs one 0 and counting resumes from there.
  // From 1000 to 1016.5 ms gives 16500000 ns.
  if (before < 0 || !(now_ms > before)) return 0;
  return std::int64_t(std::llround((now_ms - before) * 1e6));
}

std::string download_name(const std::string& proposed) {
  if (proposed.empty()) return "screenshot.png";
  const std::string end = ".png";
  if (proposed.size() >= end.size() && proposed.compare(proposed.size() - end.size(), end.size(), end) == 0)
    return proposed;
  return proposed + end;
}

}  // namespace cl
