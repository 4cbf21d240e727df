#include "platform/files/file_storage.hpp"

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

namespace {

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
  return ini_lookup(data_, section, key, fallback);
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

}  // namespace cl
