#pragma once
// The settings store on disk.
#include <set>
#include <string>

#include "platform/storage.hpp"

namespace cl {

// Files in one folder. Every store writes a temporary file beside the target
// and renames it over the old one, so a crash or a full disk never leaves a
// half-written file. A file that is a symbolic link is written through to
// the link's target. A file that exists but cannot be read (no permission,
// locked by another program, not a regular file) is never written over in
// this run: the game goes on with the values in memory and is told once on
// stderr. A temporary file left by a crash is removed when a file is first
// opened.
class FileStorage : public Storage {
 public:
  explicit FileStorage(std::string folder) : folder_(std::move(folder)) {}
  void open(const std::string& file) override;
  double read(const std::string& section, const std::string& key, double fallback) override;
  void write(const std::string& section, const std::string& key, double value) override;
  bool close() override;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string file_;
  IniData data_;
  bool dirty_ = false;
  std::set<std::string> unreadable_;  // files kept untouched for the run
  std::set<std::string> opened_;      // files opened once already
};

}  // namespace cl
