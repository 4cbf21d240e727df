// Writing a file whole or not at all; see whole_file.hpp.
#include "platform/whole_file.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace cl {

namespace {

namespace fs = std::filesystem;

// Temporary files of this process are told apart by a count.
std::atomic<unsigned> next_temporary{0};

#ifdef _WIN32
using Handle = HANDLE;
const Handle kNoFile = INVALID_HANDLE_VALUE;
unsigned process_id() { return unsigned(GetCurrentProcessId()); }
std::string last_error() { return std::system_category().message(int(GetLastError())); }
// CREATE_NEW reports a taken name with this code; it has to be asked before another system call
// replaces the last error.
bool exists_already() { return GetLastError() == ERROR_FILE_EXISTS; }

// The zero share mode keeps others from opening the file until its handle is closed.
Handle create_new(const fs::path& p) {
  return CreateFileW(p.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write_all(Handle h, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile counts in 32 bits, so large data goes in parts of at most 1 GiB: 2.5 GiB takes
    // parts of 1, 1 and 0.5.
    const DWORD part = size > 0x40000000 ? 0x40000000 : DWORD(size);
    DWORD done = 0;
    // A write of no bytes counts as a failure, or the loop would never end.
    if (!WriteFile(h, at, part, &done, nullptr) || done == 0) return false;
    at += done;
    size -= done;
  }
  return true;
}

bool finish(Handle h) {
  const bool flushed = FlushFileBuffers(h) != 0;
  // CloseHandle stands first so that it runs even after a failed flush.
  return CloseHandle(h) != 0 && flushed;
}

void discard(Handle h) { CloseHandle(h); }

bool replace(const fs::path& from, const fs::path& to) {
  return MoveFileExW(from.wstring().c_str(), to.wstring().c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void keep_permissions(Handle, const fs::path&) {}
// MoveFileExW refuses to replace a read-only file by itself.
bool may_write(const fs::path&) { return true; }
#else
using Handle = int;
const Handle kNoFile = -1;
unsigned process_id() { return unsigned(getpid()); }
std::string last_error() { return std::strerror(errno); }
bool exists_already() { return errno == EEXIST; }

Handle create_new(const fs::path& p) {
  // O_EXCL: a file or a link already at this name is never opened.
  return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// One write may take only part of the bytes, so the loop goes on from where it stopped; a call
// interrupted by a signal is simply repeated.
bool write_all(Handle fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= std::size_t(n);
  }
  return true;
}

// Closes the file even when the sync failed, then puts the sync's errno back, since close may have
// changed it and last_error reads it next.
bool finish(Handle fd) {
  const bool synced = ::fsync(fd) == 0;
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!synced) errno = saved;
  return synced && closed;
}

void discard(Handle fd) { ::close(fd); }

// Renames and flushes the folder, so the new name survives a power cut too.
bool replace(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  // Flushing the folder cannot fail the write: after the rename the new file is already in place,
  // so false here would be untrue.
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool may_write(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

// The new file takes the permissions of the one it replaces.
void keep_permissions(Handle fd, const fs::path& old) {
  struct stat st {};
  // fchmod is not narrowed by the umask, as the mode given to open is, so the old permission bits
  // carry over exactly.
  if (::stat(old.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
}
#endif

// The name is the target's with a suffix, which keeps both in one folder and so lets the rename
// replace the target in one step.
fs::path temporary_path(const fs::path& target, unsigned n) {
  fs::path p = target;
  p += "." + std::to_string(process_id()) + "-" + std::to_string(n) + ".tmp";
  return p;
}

}  // namespace

std::vector<fs::path> next_temporary_paths(const fs::path& target, unsigned count) {
  std::vector<fs::path> names;
  // Reads the count without advancing it, so the names hold only until the next write takes a
  // number.
  const unsigned next = next_temporary.load();
  for (unsigned n = 0; n < count; ++n) names.push_back(temporary_path(target, next + n));
  return names;
}

bool is_temporary_of(const std::string& file, const std::string& name) {
  const std::string head = file + ".", tail = ".tmp";
  // The length is tested first because head and tail could share a dot: "a.tmp" begins with "a."
  // and ends with ".tmp", yet has no middle.
  if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
  const std::string middle = name.substr(head.size(), name.size() - head.size() - tail.size());
  const std::size_t dash = middle.find('-');
  auto digits = [](const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Splits at the first dash; in "12-3-4" the second one falls into the count, which then is not
  // all digits.
  return dash != std::string::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

bool write_whole_file(const std::string& path, const std::function<bool(const FileSink&)>& fill,
                      std::string& why) {
  std::error_code ec;
  fs::path target(path);
  const fs::file_status st = fs::status(target, ec);  // through links
  // A missing target sets ec as well, so ec counts as an error only when the type is something
  // other than not_found.
  const bool replacing = st.type() != fs::file_type::not_found;
  if (replacing) {
    if (ec) {
      why = ec.message();
      return false;
    }
    if (st.type() != fs::file_type::regular) {
      why = "it is not a regular file (left as it is)";
      return false;
    }
    target = fs::canonical(target, ec);  // the file the links lead to
    if (ec) {
      why = ec.message();
      return false;
    }
    if (!may_write(target)) {  // a file kept from being written stays so
      why = last_error();
      return false;
    }
  }
  fs::path temporary;
  Handle file = kNoFile;
  // Only a taken name leads to another try, with the next count; any other error ends the loop at
  // once, and so do 100 taken names.
  for (int attempt = 0; attempt < 100 && file == kNoFile; ++attempt) {
    temporary = temporary_path(target, next_temporary++);
    file = create_new(temporary);
    if (file == kNoFile && !exists_already()) break;
  }
  if (file == kNoFile) {
    why = last_error();
    return false;
  }
  if (replacing) keep_permissions(file, target);
  std::string failed;
  // After one failed write the sink refuses all further bytes, so nothing lands behind a gap and
  // the first reason is the one kept.
  const FileSink sink = [&](const void* data, std::size_t size) {
    if (!failed.empty()) return false;
    if (write_all(file, data, size)) return true;
    failed = last_error();
    return false;
  };
  // A fill that ignores the sink's false and returns true still fails, because failed is already
  // set.
  if (!fill(sink) && failed.empty()) failed = "the writing gave up";
  // Either branch closes the file, finish even when it fails, so the handle is released once and
  // before the rename.
  if (!failed.empty()) discard(file);
  else if (!finish(file)) failed = last_error();
  if (failed.empty() && !replace(temporary, target)) failed = last_error();
  if (!failed.empty()) {
    fs::remove(temporary, ec);
    why = failed;
    return false;
  }
  return true;
}

}  // namespace cl
