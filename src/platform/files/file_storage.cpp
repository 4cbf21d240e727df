#include "platform/files/file_storage.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The file a path stands for: the path itself, or, through any chain of
// symbolic links, the file the last one names (which need not exist yet).
std::filesystem::path through_links(std::filesystem::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(p, ec); ++hops) {
    const std::filesystem::path next = std::filesystem::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

enum class Read { ok, missing, unreadable };

// Reads a whole file. Missing means there is nothing at the path (a fresh
// install); anything else that stops the read makes it unreadable.
Read read_file(const std::filesystem::path& p, std::string& text, std::string& why) {
  std::error_code ec;
  const auto st = std::filesystem::status(p, ec);
  if (st.type() == std::filesystem::file_type::not_found) return Read::missing;
  if (ec) {
    why = ec.message();
    return Read::unreadable;
  }
  if (st.type() != std::filesystem::file_type::regular) {
    why = "not a regular file";
    return Read::unreadable;
  }
  std::ifstream f(p, std::ios::binary);
  if (!f) {
    why = std::strerror(errno);
    return Read::unreadable;
  }
  std::ostringstream out;
  out << f.rdbuf();
  if (f.bad() || (!out && f.peek() != std::char_traits<char>::eof())) {
    why = "a read failed";
    return Read::unreadable;
  }
  text = out.str();
  return Read::ok;
}

}  // namespace

void FileStorage::open(const std::string& file) {
  file_ = file;
  data_.clear();
  dirty_ = false;
  const std::filesystem::path path = through_links(std::filesystem::path(folder_) / file);
  if (opened_.insert(file).second) {
    std::error_code ec;  // a temporary file of a store cut short by a crash
    std::filesystem::remove(path.string() + ".tmp", ec);
  }
  if (unreadable_.count(file)) return;
  std::string text, why;
  switch (read_file(path, text, why)) {
    case Read::ok:
      data_ = parse_ini(text);
      break;
    case Read::missing:
      break;
    case Read::unreadable:
      unreadable_.insert(file);
      std::fprintf(stderr,
                   "chromalane: %s cannot be read (%s); the game goes on with the default settings and leaves "
                   "the file as it is\n",
                   path.string().c_str(), why.c_str());
      break;
  }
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
  if (unreadable_.count(file_)) return false;  // never over a file we could not read
  return store_atomically(through_links(std::filesystem::path(folder_) / file_), format_ini(data_));
}

}  // namespace cl
