#pragma once
// The settings store on disk.
#include <string>

#include "platform/storage.hpp"

namespace cl {

// Files in one folder. Every store writes a temporary file beside the target
// and renames it over the old one, so a crash or a full disk never leaves a
// half-written file.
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
};

}  // namespace cl
