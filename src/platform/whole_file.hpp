#pragma once
// Files written whole or not at all. The bytes go to a temporary file beside
// the target, made for this one write (created anew, never an existing file
// or a link), flushed to the disk and renamed over the target only once all
// of them are written (MoveFileExW on Windows). On any failure the temporary
// file is removed and whatever was at the target is left as it was.
#include <cstddef>
#include <functional>
#include <string>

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

}  // namespace cl
