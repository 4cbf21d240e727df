#pragma once
// The INI store. open() reads the file as it is now; reads and writes act on
// that copy; close() stores it when something was written. Each value is a
// real; a key that is missing, or whose value does not read as a finite
// number, yields the default given.
#include <map>
#include <string>

namespace cl {

class Storage {
 public:
  virtual ~Storage() = default;
  virtual void open(const std::string& file) = 0;
  virtual double read(const std::string& section, const std::string& key, double fallback) = 0;
  virtual void write(const std::string& section, const std::string& key, double value) = 0;
  // Returns false when the file could not be stored; the values stay in memory.
  virtual bool close() = 0;
};

// Formats a real so that it reads back as exactly the same number, in its
// shortest form (0, 1, 9.5, 0.1).
std::string format_real(double v);
// Parses a whole string as a finite real; false when it is not one.
bool parse_real(const std::string& s, double& out);

// INI text: [section] lines and key=value lines; values kept as text.
using IniData = std::map<std::string, std::map<std::string, std::string>>;
IniData parse_ini(const std::string& text);
std::string format_ini(const IniData& data);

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
