// Opening asset files; see asset_file.hpp.
#include "platform/asset_files/asset_file.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/asset_files/asset_error.hpp"

namespace cl {

namespace {

std::string bytes_text(std::int64_t n) { return std::to_string(n) + " bytes"; }

std::string too_large(std::int64_t size, std::int64_t max_bytes) {
  return "it is " + bytes_text(size) + ", more than the " + bytes_text(max_bytes) + " an asset may be";
}

// What is wrong with the path as a file to read, or nothing. A path that
// does not exist is left to the open, which says so.
std::string fault(const std::string& path, std::int64_t max_bytes) {
#ifdef __ANDROID__
  (void)path;  // inside the package: the asset manager opens files only
  (void)max_bytes;
  // No fault found here; on this platform the size limit is left to the check open_asset makes on
  // the opened file.
  return {};
#else
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Tested before ec, since a missing path may set ec too, and the open is meant to word that
  // case.
  if (st.type() == fs::file_type::not_found) return {};
  if (ec) return ec.message();
  if (st.type() == fs::file_type::directory) return "it is a folder, not a file";
  if (st.type() != fs::file_type::regular) return "it is not a regular file";
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return ec.message();
  if (size > std::uintmax_t(max_bytes)) return too_large(std::int64_t(size), max_bytes);
  return {};
#endif
}

}  // namespace

// The path is checked before the open, because opening a pipe could wait for a writer. The size is
// then asked of the opened file as well, which also covers a file that changed in between.
SDL_RWops* open_asset(const std::string& doing, const std::string& path, std::int64_t max_bytes) {
  if (const std::string why = fault(path, max_bytes); !why.empty()) throw asset_error(doing, path, why);
  // Cleared so that an old errno is not reported as this failure; if the open leaves it at 0,
  // SDL's own message is used.
  errno = 0;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) throw asset_error(doing, path, errno ? std::strerror(errno) : SDL_GetError());
  const Sint64 size = SDL_RWsize(rw);
  if (size < 0 || size > max_bytes) {
    SDL_RWclose(rw);
    throw asset_error(doing, path, size < 0 ? std::string("its size cannot be read") : too_large(size, max_bytes));
  }
  return rw;
}

std::vector<std::uint8_t> read_asset(const std::string& doing, const std::string& path, std::int64_t max_bytes) {
  SDL_RWops* rw = open_asset(doing, path, max_bytes);
  // The size is neither negative nor above max_bytes here, since open_asset has refused both, so
  // the cast keeps its value.
  std::vector<std::uint8_t> bytes(std::size_t(SDL_RWsize(rw)));
  std::size_t got = 0;
  // One read may bring less than asked, so reading goes on until the buffer is full or a read
  // brings nothing. A 100-byte file that gives 60 and then 0 fails with "read 60 bytes of 100
  // bytes"; an empty file skips the loop and gives an empty vector.
  while (got < bytes.size()) {
    const std::size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  SDL_RWclose(rw);
  if (got != bytes.size())
    throw asset_error(doing, path, "read " + bytes_text(std::int64_t(got)) + " of " + bytes_text(std::int64_t(bytes.size())));
  return bytes;
}

}  // namespace cl
