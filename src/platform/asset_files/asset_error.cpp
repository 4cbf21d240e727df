// Wording the faults of asset files; see asset_error.hpp.
#include "platform/asset_files/asset_error.hpp"

#include <filesystem>
#include <system_error>

#include "platform/printable.hpp"

namespace cl {

namespace {

// How a path is named in messages: absolute where that means something.
std::string shown_path(const std::string& path) {
#ifdef __ANDROID__
  return path;  // inside the package, relative to its assets
#else
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  return p.lexically_normal().string();
#endif
}

}  // namespace

AssetError asset_error(const std::string& doing, const std::string& path, const std::string& why) {
  // Paths and causes may carry bytes of a damaged folder or file.
  return AssetError(printable("cannot " + doing + " " + shown_path(path) + ": " + why));
}

}  // namespace cl
