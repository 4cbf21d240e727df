#pragma once
// A settings store in memory, for tests and for the runner without --settings.
#include <map>
#include <string>

#include "platform/storage.hpp"

namespace cl {

// Files kept in memory, for tests.
class MemoryStorage : public Storage {
 public:
  void open(const std::string& file) override;
  double read(const std::string& section, const std::string& key, double fallback) override;
  void write(const std::string& section, const std::string& key, double value) override;
  bool close() override;

  std::map<std::string, IniData> files;
  int stores = 0;   // completed closes that stored something
  bool fail = false;  // when set, closes fail like a full disk

 private:
  std::string file_;
  IniData data_;
  bool dirty_ = false;
};

}  // namespace cl
