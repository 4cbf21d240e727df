#pragma once
// The INI store (the interface; FileStorage and MemoryStorage are its
// backends). open() reads the file as it is now; reads and writes act on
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
// The same two through the C library (snprintf and strtod in the C locale,
// which the game never changes), for a C++ library without floating-point
// to_chars and from_chars (the browser build's, LLVM 14's): there they are
// what format_real and parse_real do. Tests hold them to the same results.
std::string format_real_c(double v);
bool parse_real_c(const std::string& s, double& out);

// INI text: [section] lines and key=value lines; values kept as text. Lines
// that begin with ';' or '#' are comments.
using IniData = std::map<std::string, std::map<std::string, std::string>>;
IniData parse_ini(const std::string& text);
// The text of the data, written into the text it was read from: the key
// lines whose value changed get the new value, keys the text lacks go after
// the last key of their section (a section the text lacks goes at the end),
// and every other line (comments, blank lines, other keys and sections)
// stays as it stood. From an empty text, the data alone.
std::string update_ini(const std::string& original, const IniData& data);

// The value of a key of INI data as a real; the fallback when the key is
// missing or its value does not read as a finite number.
double ini_lookup(const IniData& data, const std::string& section, const std::string& key, double fallback);

}  // namespace cl
