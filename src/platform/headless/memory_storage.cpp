/*
 * Works on a copy of one file's data: open() takes it from the map, write() changes only the copy,
 * and close() puts it back if anything was written.
 */
#include "platform/headless/memory_storage.hpp"

namespace cl {

void MemoryStorage::open(const std::string& file) {
  file_ = file;
  auto it = files.find(file);
  data_ = it == files.end() ? IniData{} : it->second;
  dirty_ = false;
}

double MemoryStorage::read(const std::string& section, const std::string& key, double fallback) {
  return ini_lookup(data_, section, key, fallback);
}

void MemoryStorage::write(const std::string& section, const std::string& key, double value) {
  data_[section][key] = format_real(value);
  dirty_ = true;
}

bool MemoryStorage::close() {
  if (!dirty_) return true;
  dirty_ = false;
  // dirty_ is already cleared, so a repeated close without a new write returns true.
  if (fail) return false;
  files[file_] = data_;
  ++stores;
  return true;
}

}  // namespace cl
