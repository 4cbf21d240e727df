#include "platform/files/folder_lock.hpp"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace cl {

namespace {

std::string busy_message(const std::string& folder) {
  // In lines short enough for a message box.
  return "Another copy of the game is already running with the settings in\n'" + folder +
         "'.\nOnly one copy may run at a time, so that neither loses what the other saves:\nclose it and start again.";
}

}  // namespace

bool FolderLock::take(const std::string& folder, std::string& why) {
  release();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = std::filesystem::path(folder) / kFileName;
#ifdef _WIN32
  // Opened with no sharing: a second open fails while this handle lives.
  HANDLE h = CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_SHARING_VIOLATION) return true;  // no lock to be had here
    why = busy_message(folder);
    return false;
  }
  handle_ = h;
  return true;
#else
  // Never through a link planted at the name; read-only where the folder
  // lets nobody write, which locks all the same.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;  // no lock to be had here
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held) return true;  // a file system without locks
    why = busy_message(folder);
    return false;
  }
  fd_ = fd;
  return true;
#endif
}

void FolderLock::release() {
#ifdef _WIN32
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
#else
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
#endif
}

}  // namespace cl
