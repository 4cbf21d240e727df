/*
 * Reads config.ini into a Config, or falls back to the defaults as a whole. load_config deals with
 * the file itself, then parse_config has every line checked before it takes a value, so one bad
 * line discards the rest too. Each refusal becomes one line of text for the caller.
 */
#include "core/config.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/printable.hpp"
#include "platform/storage.hpp"

namespace cl {

namespace {

// Why a line of a config.ini is none of its kinds of line, or "".
std::string line_fault(std::string_view line) {
  // Text, tabs and a Windows line end aside: printable() leaves it as it is.
  std::string plain(line);
  // Only a carriage return at the very end is forgiven. Turning it and the tabs into spaces also
  // lets the trimming below look for spaces alone.
  if (!plain.empty() && plain.back() == '\r') plain.back() = ' ';
  for (char& c : plain)
    if (c == '\t') c = ' ';
  if (printable(plain) != plain) return "is not text";
  const std::size_t b = plain.find_first_not_of(' '), e = plain.find_last_not_of(' ');
  if (b == std::string::npos || plain[b] == ';' || plain[b] == '#') return "";
  // The bracket must be the last thing on the line: "[ads] ; main" is no section and, having no
  // equals sign, is refused.
  if (plain[b] == '[' && plain[e] == ']') return "";
  if (plain.find('=') != std::string::npos) return "";
  return "is not a setting";
}

// What keeps a text from being a config.ini, said after its name, or "".
std::string text_fault(const std::string& text) {
  std::string_view rest(text);
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);  // an editor's byte-order mark
  bool settings = false;
  for (int n = 1; !rest.empty(); ++n) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The last line may lack its newline; the rest is then used up whole, which ends the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    const std::string why = line_fault(line);
    if (!why.empty()) {
      // A long line is shown by its start.
      const std::string shown = printable(line.substr(0, 80)) + (line.size() > 80 ? "..." : "");
      return "is damaged (line " + std::to_string(n) + " " + why + ": " + shown + ")";
    }
    // This looks at the raw line, so tabs and the carriage return are skipped here as well.
    // Sections and comments alone do not count as settings.
    const std::size_t b = line.find_first_not_of(" \t\r");
    settings = settings || (b != std::string_view::npos && line[b] != ';' && line[b] != '#' && line[b] != '[');
  }
  return settings ? "" : "holds no settings";
}

}  // namespace

// On success fault is left untouched, so a caller that tests it must pass it in empty.
Config parse_config(const std::string& text, std::string* fault) {
  Config c;
  if (const std::string why = text_fault(text); !why.empty()) {
    if (fault) *fault = why;
    return c;
  }
  const IniData ini = parse_ini(text);
  // An absent section or key leaves the field alone, so without a provider key ads_provider stays
  // "none".
  auto take = [&](const char* section, const char* key, std::string& into) {
    auto s = ini.find(section);
    if (s == ini.end()) return;
    auto k = s->second.find(key);
    if (k != s->second.end()) into = k->second;
  };
  take("ads", "provider", c.ads_provider);
  take("ads", "app_id", c.app_id);
  take("ads", "banner_id", c.banner_id);
  take("ads", "interstitial_id", c.interstitial_id);
  take("ads", "rewarded_id", c.rewarded_id);
  take("store", "page", c.store_page);
  return c;
}

Config load_config(const std::string& folder, std::string* problem) {
  if (folder.empty()) return Config{};
  const std::filesystem::path path = std::filesystem::path(folder) / kConfigFile;
  auto refuse = [&](const std::string& why) {
    if (problem)
      *problem = printable(path.string()) + " " + why + "; the defaults are used (advertising off, no store page)";
    return Config{};
  };
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  // A missing file can set ec as well, so its type is tested first to get the plainer message.
  if (st.type() == std::filesystem::file_type::not_found) return refuse("is missing");
  if (ec) return refuse("cannot be read (" + ec.message() + ")");
  if (st.type() != std::filesystem::file_type::regular) return refuse("is not a regular file");
  std::ifstream in(path, std::ios::binary);
  // One byte over the limit is enough to tell a file that is too large from one of exactly 1048576
  // bytes, without asking for its size.
  std::string text(kMaxConfigBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // A file shorter than the buffer ends in eof and fail together, which is the normal case. Fail
  // without eof also covers a file that did not open.
  if (in.bad() || (!in && !in.eof())) return refuse(std::string("cannot be read (") + std::strerror(errno) + ")");
  text.resize(std::size_t(in.gcount()));
  if (text.size() > kMaxConfigBytes) return refuse("is larger than a config.ini can be (1 MB)");
  if (text.empty()) return refuse("is empty");
  std::string fault;
  const Config c = parse_config(text, &fault);
  if (!fault.empty()) return refuse(fault);
  return c;
}

}  // namespace cl
