#pragma once
// Opening and reading a file of the assets folder. Every asset must be a
// readable regular file of a sane size: a folder, a device, a pipe or a file
// larger than any asset is refused with an AssetError naming it, as a
// missing file is, before anything reads from it.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cl {

// No asset comes near this; the largest, the grid's strip, is under 2 MB.
inline constexpr std::int64_t kMaxAssetBytes = std::int64_t(64) << 20;

// Opens the file for reading. `doing` words the error, as for asset_error
// ("read sprite"). The caller closes what it is given.
SDL_RWops* open_asset(const std::string& doing, const std::string& path, std::int64_t max_bytes = kMaxAssetBytes);

// The whole file.
std::vector<std::uint8_t> read_asset(const std::string& doing, const std::string& path,
                                     std::int64_t max_bytes = kMaxAssetBytes);

}  // namespace cl
