#include "platform/storage.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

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
  std::istringstream in(text);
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

namespace {

double lookup(const IniData& data, const std::string& section, const std::string& key,
              double fallback) {
  auto s = data.find(section);
  if (s == data.end()) return fallback;
  auto k = s->second.find(key);
  if (k == s->second.end()) return fallback;
  double v;
  return parse_real(k->second, v) ? v : fallback;
}

// Writes the whole text to a temporary file beside `target`, flushes it to
// the disk and renames it over the target.
bool store_atomically(const std::filesystem::path& target, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(target.parent_path(), ec);
  const std::filesystem::path tmp = target.string() + ".tmp";
#ifdef _WIN32
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(text.data(), std::streamsize(text.size()));
    f.flush();
    if (!f) {
      f.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  if (!MoveFileExW(tmp.wstring().c_str(), target.wstring().c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
#else
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += std::size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
#endif
}

}  // namespace

void FileStorage::open(const std::string& file) {
  file_ = file;
  data_.clear();
  dirty_ = false;
  std::ifstream f(std::filesystem::path(folder_) / file, std::ios::binary);
  if (!f) return;
  std::ostringstream text;
  text << f.rdbuf();
  data_ = parse_ini(text.str());
}

double FileStorage::read(const std::string& section, const std::string& key, double fallback) {
  return lookup(data_, section, key, fallback);
}

void FileStorage::write(const std::string& section, const std::string& key, double value) {
  data_[section][key] = format_real(value);
  dirty_ = true;
}

bool FileStorage::close() {
  if (!dirty_) return true;
  dirty_ = false;
  return store_atomically(std::filesystem::path(folder_) / file_, format_ini(data_));
}

void MemoryStorage::open(const std::string& file) {
  file_ = file;
  auto it = files.find(file);
  data_ = it == files.end() ? IniData{} : it->second;
  dirty_ = false;
}

double MemoryStorage::read(const std::string& section, const std::string& key, double fallback) {
  return lookup(data_, section, key, fallback);
}

void MemoryStorage::write(const std::string& section, const std::string& key, double value) {
  data_[section][key] = format_real(value);
  dirty_ = true;
}

bool MemoryStorage::close() {
  if (!dirty_) return true;
  dirty_ = false;
  if (fail) return false;
  files[file_] = data_;
  ++stores;
  return true;
}

}  // namespace cl
