// The settings reader on any file: the bytes become settings.ini, which the
// store opens; every value reads as a finite number or the default, and
// after a store every value reads back as it was, the ones written exactly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/files/file_storage.hpp"

namespace fs = std::filesystem;

namespace {

// In memory where the system has it: every input is written and stored.
fs::path folder() {
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path d = base / ("cl_fuzz_settings_" + std::to_string(getpid()));
  fs::create_directories(d);
  return d;
}

bool same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = folder();
  if (size > (1 << 20)) return 0;  // no settings file: left alone, read as defaults
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(dir / "settings.ini", std::ios::binary | std::ios::trunc) << text;

  const cl::IniData ini = cl::parse_ini(text);
  cl::FileStorage st(dir.string());
  st.open("settings.ini");
  // A number taken from the input, written under a key of its own.
  double extra = 0;
  if (size >= sizeof extra) std::memcpy(&extra, data + size - sizeof extra, sizeof extra);
  if (!std::isfinite(extra)) extra = 1;
  for (const auto& [section, keys] : ini)
    for (const auto& [key, value] : keys) {
      const double v = st.read(section, key, NAN);
      if (!std::isnan(v) && !std::isfinite(v)) std::abort();  // only finite numbers or the default
      if (!same(v, cl::ini_lookup(ini, section, key, NAN))) std::abort();
    }
  st.write("mydata", "fuzz.extra", extra);
  if (!st.close()) return 0;

  cl::FileStorage again(dir.string());
  again.open("settings.ini");
  if (again.read("mydata", "fuzz.extra", NAN) != extra) std::abort();
  for (const auto& [section, keys] : ini)
    for (const auto& [key, value] : keys) {
      if (section == "mydata" && key == "fuzz.extra") continue;
      if (!same(again.read(section, key, NAN), cl::ini_lookup(ini, section, key, NAN))) std::abort();
    }
  return 0;
}
