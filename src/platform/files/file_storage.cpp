#include "platform/files/file_storage.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cl {

namespace fs = std::filesystem;

namespace {

unsigned long this_process() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(::getpid());
#endif
}

// Tries so many names before a store gives up: each one taken means another
// store is writing there, or a crash left it.
constexpr unsigned kNameAttempts = 64;

#ifdef _WIN32

// Creates the temporary file, never over anything that is already there
// (CREATE_NEW does not follow a link either), writes the text, flushes it
// to the disk and moves it over the target.
bool store_atomically(const fs::path& target, const std::string& text, unsigned& counter) {
  HANDLE h = INVALID_HANDLE_VALUE;
  fs::path tmp;
  for (unsigned attempt = 0; attempt < kNameAttempts && h == INVALID_HANDLE_VALUE; ++attempt) {
    tmp = temporary_path(target, this_process(), counter++);
    h = CreateFileW(tmp.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < text.size();) {
    DWORD wrote = 0;
    const DWORD chunk = DWORD(std::min<std::size_t>(text.size() - done, 1u << 20));
    ok = WriteFile(h, text.data() + done, chunk, &wrote, nullptr) && wrote > 0;
    done += wrote;
  }
  if (ok && !FlushFileBuffers(h)) ok = false;
  if (!CloseHandle(h)) ok = false;
  if (!ok || !MoveFileExW(tmp.wstring().c_str(), target.wstring().c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(tmp.wstring().c_str());
    return false;
  }
  return true;
}

#else

bool write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Creates the temporary file exclusively and never through a link, gives it
// the old file's permissions, writes the text, flushes it to the disk,
// renames it over the target and flushes the folder, so the new name
// survives a power cut too.
bool store_atomically(const fs::path& target, const std::string& text, unsigned& counter) {
  struct stat old {};
  const bool had = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  int fd = -1;
  fs::path tmp;
  for (unsigned attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tmp = temporary_path(target, this_process(), counter++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // A file kept private stays private; one the player opened to others stays so.
  if (had) (void)::fchmod(fd, old.st_mode & 07777);
  bool ok = write_all(fd, text) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

#endif

// The file a path stands for: the path itself, or, through any chain of
// symbolic links, the file the last one names (which need not exist yet).
fs::path through_links(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

// Whether `name` is a temporary file of a store of `file`: the name a store
// gives it ("settings.ini.1234-0.tmp"), or the one stores used to give it
// ("settings.ini.tmp").
bool temporary_of(const std::string& file, const std::string& name) {
  if (name == file + ".tmp") return true;
  const std::string head = file + ".", tail = ".tmp";
  if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
  const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
  const std::size_t dash = middle.find('-');
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

// Removes the temporary files that stores cut short by a crash left beside
// the file. Only one copy of the game runs on a settings folder, so none of
// them is being written.
void remove_leftovers(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (temporary_of(name, it->path().filename().string())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
}

enum class Read { ok, missing, unreadable };

// Reads a whole file. Missing means there is nothing at the path (a fresh
// install); anything else that stops the read makes it unreadable, and so
// does a file too large to be a settings file, which is not read at all.
Read read_file(const fs::path& p, std::string& text, std::string& why) {
  std::error_code ec;
  const auto st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) return Read::missing;
  if (ec) {
    why = ec.message();
    return Read::unreadable;
  }
  if (st.type() != fs::file_type::regular) {
    why = "not a regular file";
    return Read::unreadable;
  }
  const std::string too_large = "larger than " + std::to_string(kLargestSettingsFile / (1 << 20)) +
                                " MB, too large for a settings file";
  if (const auto size = fs::file_size(p, ec); !ec && size > kLargestSettingsFile) {
    why = too_large;
    return Read::unreadable;
  }
  std::ifstream f(p, std::ios::binary);
  if (!f) {
    why = std::strerror(errno);
    return Read::unreadable;
  }
  // Never more than a byte beyond what a settings file may hold, should the
  // file grow while it is read.
  std::string buf;
  char chunk[16384];
  while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
    buf.append(chunk, std::size_t(f.gcount()));
    if (buf.size() > kLargestSettingsFile) {
      why = too_large;
      return Read::unreadable;
    }
  }
  if (f.bad()) {
    why = "a read failed";
    return Read::unreadable;
  }
  text = std::move(buf);
  return Read::ok;
}

}  // namespace

fs::path temporary_path(const fs::path& target, unsigned long process, unsigned attempt) {
  return target.string() + "." + std::to_string(process) + "-" + std::to_string(attempt) + ".tmp";
}

void FileStorage::open(const std::string& file) {
  file_ = file;
  data_.clear();
  text_.clear();
  dirty_ = false;
  const fs::path path = through_links(fs::path(folder_) / file);
  if (opened_.insert(file).second) remove_leftovers(path);
  if (unreadable_.count(file)) return;
  std::string why;
  switch (read_file(path, text_, why)) {
    case Read::ok:
      data_ = parse_ini(text_);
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
  const fs::path target = through_links(fs::path(folder_) / file_);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  return store_atomically(target, update_ini(text_, data_), next_name_);
}

}  // namespace cl
