#include "platform/storage.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

namespace cl {

namespace {

// The text parse_real reads a number from: blanks and quotes around it and
// a leading '+' left out. Empty when nothing is left.
std::string_view number_text(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '"')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '"')) --e;
  if (b < e && s[b] == '+') ++b;
  return std::string_view(s).substr(b, e - b);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is a finite decimal as from_chars reads one whole: an
// optional '-', digits with an optional point (at least one digit), an
// optional exponent. What else it reads whole (infinities, NaNs) is not
// finite.
bool decimal(std::string_view t) {
  std::size_t i = 0, n = t.size();
  if (i < n && t[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && is_digit(t[i])) ++i, ++digits;
  if (i < n && t[i] == '.') ++i;
  while (i < n && is_digit(t[i])) ++i, ++digits;
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t exp = 0;
    while (i < n && is_digit(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == n;
}

}  // namespace

namespace {

// v (finite, not zero) as its sign, the fewest significant digits that read
// back as v and the exponent of the first: the digits closest to v, as the
// standard's formatting finds them. Where v is a power of two the numbers
// that read back as v reach twice as far above it as below, so the closest
// digits of a length may miss while the next ones up hit.
void shortest_digits(double v, bool& negative, std::string& digits, int& exp) {
  negative = std::signbit(v);
  char sci[40];
  for (int n = 1; n <= 17; ++n) {
    std::snprintf(sci, sizeof sci, "%.*e", n - 1, std::fabs(v));
    const std::string_view t = sci;
    const std::size_t e = t.find('e');
    digits.clear();
    for (char c : t.substr(0, e))
      if (c != '.') digits += c;
    exp = std::atoi(sci + e + 1);
    auto reads_back = [&](const std::string& d) {
      const std::string text = d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(exp);
      return std::strtod(text.c_str(), nullptr) == std::fabs(v);
    };
    if (reads_back(digits)) return;
    std::string up = digits;
    std::size_t i = up.size();
    while (i > 0 && up[i - 1] == '9') up[--i] = '0';
    if (i > 0 && n < 17) {
      ++up[i - 1];
      if (reads_back(up)) {
        digits = up;
        return;
      }
    }
  }
}

}  // namespace

std::string format_real_c(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  bool negative = false;
  std::string digits;
  int exp = 0;
  shortest_digits(v, negative, digits, exp);
  const int n = int(digits.size());
  const std::string sign = negative ? "-" : "";
  // As to_chars writes it: in the shorter of the two notations, the fixed
  // one on a tie; a whole number in fixed notation has its exact digits.
  std::string fixed;
  if (exp >= n - 1) {
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", v);
    fixed = whole;
  } else if (exp >= 0) {
    fixed = sign + digits.substr(0, std::size_t(exp) + 1) + "." + digits.substr(std::size_t(exp) + 1);
  } else {
    fixed = sign + "0." + std::string(std::size_t(-exp - 1), '0') + digits;
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  const std::string scientific = sign + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + exponent;
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

bool parse_real_c(const std::string& s, double& out) {
  const std::string t(number_text(s));
  if (!decimal(t)) return false;
  const double v = std::strtod(t.c_str(), nullptr);
  // Out of range as from_chars has it: too large, or too small to be told
  // from zero.
  const bool zero_digits = t.substr(0, t.find_first_of("eE")).find_first_of("123456789") == std::string::npos;
  if (!std::isfinite(v) || (v == 0 && !zero_digits)) return false;
  out = v;
  return true;
}

#if defined(__cpp_lib_to_chars)
std::string format_real(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool parse_real(const std::string& s, double& out) {
  const std::string_view t = number_text(s);
  if (t.empty()) return false;
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
#else
std::string format_real(double v) { return format_real_c(v); }
bool parse_real(const std::string& s, double& out) { return parse_real_c(s, out); }
#endif

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string trim(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  const std::size_t e = s.find_last_not_of(" \t\r");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// One line of INI text as the reader takes it.
struct IniLine {
  enum class Type { other, section, key } type = Type::other;  // other: blank, comment or noise
  std::string name;   // the section's or the key's
  std::string value;  // a key's value, as text
};

IniLine classify(std::string_view raw) {
  const std::string line = trim(raw);
  if (line.empty() || line[0] == ';' || line[0] == '#') return {};
  if (line.front() == '[' && line.back() == ']')
    return {IniLine::Type::section, trim(std::string_view(line).substr(1, line.size() - 2)), {}};
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return {};
  return {IniLine::Type::key, trim(std::string_view(line).substr(0, eq)), trim(std::string_view(line).substr(eq + 1))};
}

// The lines of a text, without their '\n'; a leading UTF-8 byte-order mark,
// which editors put in front of the first section, is left out.
std::vector<std::string_view> lines_of(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    lines.push_back(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return lines;
}

}  // namespace

IniData parse_ini(const std::string& text) {
  IniData data;
  std::string section;
  for (std::string_view raw : lines_of(text)) {
    IniLine l = classify(raw);
    if (l.type == IniLine::Type::section) section = std::move(l.name);
    else if (l.type == IniLine::Type::key) data[section][std::move(l.name)] = std::move(l.value);
  }
  return data;
}

std::string update_ini(const std::string& original, const IniData& data) {
  const std::vector<std::string_view> lines = lines_of(original);
  const std::string eol = !lines.empty() && lines[0].ends_with('\r') ? "\r\n" : "\n";

  // Where each section's new keys go: after its last key line, or after its
  // last header when it has no key yet; and the keys the text has.
  std::map<std::string, std::size_t> after_key, after_header;
  std::map<std::string, std::set<std::string>> present;
  std::vector<IniLine> parsed;
  std::vector<std::string> section_of;
  std::string section;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    IniLine l = classify(lines[i]);
    if (l.type == IniLine::Type::section) {
      section = l.name;
      after_header[section] = i;
    } else if (l.type == IniLine::Type::key) {
      after_key[section] = i;
      present[section].insert(l.name);
    }
    parsed.push_back(std::move(l));
    section_of.push_back(section);
  }
  auto new_keys = [&](const std::string& sec, std::string& out) {
    auto d = data.find(sec);
    if (d == data.end()) return;
    for (const auto& [k, v] : d->second)
      if (!present[sec].count(k)) out += k + "=" + v + eol;
  };

  auto value_of = [&](const std::string& sec, const std::string& key) -> const std::string* {
    auto d = data.find(sec);
    if (d == data.end()) return nullptr;
    auto k = d->second.find(key);
    return k == d->second.end() ? nullptr : &k->second;
  };

  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const IniLine& l = parsed[i];
    const std::string& sec = section_of[i];
    const std::string_view raw = lines[i];
    const std::string* value = l.type == IniLine::Type::key ? value_of(sec, l.name) : nullptr;
    if (value && *value != l.value) {
      // The key as written, the '=' and the blanks after it, then the value.
      const std::size_t value_at = raw.find_first_not_of(" \t", raw.find('=') + 1);
      out += raw.substr(0, value_at == std::string_view::npos ? raw.size() : value_at);
      if (out.ends_with('\r')) out.pop_back();
      out += *value;
      if (raw.ends_with('\r')) out += '\r';
    } else {
      out += raw;
    }
    out += '\n';
    const bool anchor = after_key.count(sec) ? after_key[sec] == i
                                             : l.type == IniLine::Type::section && after_header[sec] == i;
    if (anchor) new_keys(sec, out);
  }
  for (const auto& [sec, keys] : data) {
    if (after_key.count(sec) || after_header.count(sec)) continue;
    out += "[" + sec + "]" + eol;
    new_keys(sec, out);
  }
  // A mark that belongs to the first line (there were two) keeps one before it.
  if (out.starts_with(kByteOrderMark)) out.insert(0, kByteOrderMark);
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
