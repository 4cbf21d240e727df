#pragma once
// Files written whole or not at all. The bytes go to a temporary file beside
// the target, made for this one write (created anew, never an existing file
// or a link), flushed to the disk and renamed over the target only once all
// of them are written (MoveFileExW on Windows). On any failure the temporary
// file is removed and whatever was at the target is left as it was.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cl {

// Takes the next bytes of the file; false when they could not be written.
using FileSink = std::function<bool(const void* data, std::size_t size)>;

// Writes the file at `path`: `fill` hands all of its bytes to the sink it is
// given and returns false to give up. A target that exists and is not a
// regular file (a folder, a device, a pipe), itself or where its links lead,
// is refused and left alone, and so is a file that may not be written. A link
// to a file is written through: the new file goes beside the one it names,
// and takes that one's permissions. False,
// with `why` saying what went wrong, when the file was not written.
bool write_whole_file(const std::string& path, const std::function<bool(const FileSink&)>& fill,
                      std::string& why);

// The names the next writes of this process try, in order, for the
// temporary file of `target` ("settings.ini.1234-0.tmp": the process and a
// count), `count` of them.
std::vector<std::filesystem::path> next_temporary_paths(const std::filesystem::path& target, unsigned count);

// Whether `name` is a temporary file of a write of the file named `file` by
// any process: "<file>.<process>-<count>.tmp".
bool is_temporary_of(const std::string& file, const std::string& name);

}  // namespace cl
