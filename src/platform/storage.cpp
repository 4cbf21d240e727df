#include "platform/storage.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace cl {

std::string format_real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool parse_real(const std::string& s, double& out) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '"')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '"')) --e;
  if (b == e) return false;
  if (s[b] == '+') ++b;
  double v = 0;
  auto r = std::from_chars(s.data() + b, s.data() + e, v);
  if (r.ec != std::errc() || r.ptr != s.data() + e || !std::isfinite(v)) return false;
  out = v;
  return true;
}

IniData parse_ini(const std::string& text) {
  IniData data;
  std::string section;
  // Editors may put a UTF-8 byte-order mark in front of the first section.
  const std::string_view bom = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(bom) ? text.substr(bom.size()) : text);
  std::string line;
  auto trim = [](std::string s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    std::size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = trim(line.substr(1, line.size() - 2));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    data[section][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return data;
}

std::string format_ini(const IniData& data) {
  std::string out;
  for (const auto& [section, keys] : data) {
    out += "[" + section + "]\n";
    for (const auto& [k, v] : keys) out += k + "=" + v + "\n";
  }
  return out;
}

double ini_lookup(const IniData& data, const std::string& section, const std::string& key,
                  double fallback) {
  auto s = data.find(section);
  if (s == data.end()) return fallback;
  auto k = s->second.find(key);
  if (k == s->second.end()) return fallback;
  double v;
  return parse_real(k->second, v) ? v : fallback;
}

}  // namespace cl
