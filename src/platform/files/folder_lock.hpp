#pragma once
// One running copy of the game per settings folder.
#include <string>

namespace cl {

// The lock of a settings folder: a file in the folder ("chromalane.lock")
// that the holder keeps locked for its run. The system lets go of it when the
// process ends, however it ends, so a crash leaves no lock behind. Where the
// lock file cannot be made at all (a folder nobody may write), nothing could
// be stored there either, and the run goes on without the lock.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder's lock for as long as this object lives (letting go of
  // one it held). False when another running copy holds it; `why` then says
  // so, naming the folder.
  bool take(const std::string& folder, std::string& why);
  void release();

  static constexpr const char* kFileName = "chromalane.lock";

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace cl
