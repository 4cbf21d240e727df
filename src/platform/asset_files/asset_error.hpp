#pragma once
// The fault of a file of the assets folder, worded for the player's message.
#include <stdexcept>
#include <string>

namespace cl {

// A file of the assets folder that is missing or cannot be read.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "cannot <doing> <path>: <why>", the path absolute where that means
// something, e.g. asset_error("read font", path, "no such file"); shown
// printable (platform/printable.hpp).
AssetError asset_error(const std::string& doing, const std::string& path, const std::string& why);

}  // namespace cl
