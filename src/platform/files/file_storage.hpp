#pragma once
// The settings store on disk.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "platform/storage.hpp"

namespace cl {

// No settings file is larger: a larger one is not read, and left alone.
inline constexpr std::uintmax_t kLargestSettingsFile = 1 << 20;

// Files in one folder. Every store writes the file whole or not at all
// (`write_whole_file`: a temporary file of its own beside the target, created
// exclusively, never through a link, with the old file's permissions,
// renamed over the old one), so a crash or a full disk never leaves a
// half-written file. The rest of the file (comments,
// keys and sections the game does not know) is written back as it stood. A
// file that is a symbolic link is written through to the link's target. A
// file that exists but cannot be read (no permission, locked by another
// program, not a regular file, larger than a settings file can be) is never
// written over in this run: the game goes on with the values in memory and
// is told once on stderr. The temporary files left by a crash are removed
// when a file is first opened.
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
  std::string text_;  // the file as open() read it
  IniData data_;
  bool dirty_ = false;
  std::set<std::string> unreadable_;  // files kept untouched for the run
  std::set<std::string> opened_;      // files opened once already
};

}  // namespace cl
