/*
 * Judges an address by its text alone: the scheme in either letter case, then each byte, then how
 * the host begins.
 */
#include "platform/web_address.hpp"

#include <cctype>
#include <string>

namespace cl {

bool is_web_address(const std::string& url) {
  std::size_t scheme = 0;
  auto starts = [&](const char* p) {
    const std::size_t n = std::char_traits<char>::length(p);
    if (url.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (starts("https://")) scheme = 8;
  else if (starts("http://")) scheme = 7;
  else return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  const std::size_t host_end = url.find_first_of("/?#", scheme);
  const std::string host = url.substr(scheme, host_end == std::string::npos ? std::string::npos : host_end - scheme);
  return !host.empty() && host.front() != '@' && host.front() != ':';
}

}  // namespace cl
