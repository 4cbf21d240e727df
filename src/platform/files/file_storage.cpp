#include "platform/files/file_storage.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/printable.hpp"
#include "platform/whole_file.hpp"

namespace cl {

namespace fs = std::filesystem;

namespace {

// The file a path stands for: the path itself, or, through any chain of
// symbolic links, the file the last one names (which need not exist yet).
fs::path through_links(fs::path p) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) break;
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  return p;
}

// Whether `name` is a temporary file of a store of `file`: the name a store
// gives it ("settings.ini.1234-0.tmp"), or the one stores used to give it
// ("settings.ini.tmp").
bool temporary_of(const std::string& file, const std::string& name) {
  return name == file + ".tmp" || is_temporary_of(file, name);
}

// Removes the temporary files that stores cut short by a crash left beside
// the file. Only one copy of the game runs on a settings folder, so none of
// them is being written.
void remove_leftovers(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename().string();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (temporary_of(name, it->path().filename().string())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
}

enum class Read { ok, missing, unreadable };

// Reads a whole file. Missing means there is nothing at the path (a fresh
// install); anything else that stops the read makes it unreadable, and so
// does a file too large to be a settings file, which is not read at all.
Read read_file(const fs::path& p, std::string& text, std::string& why) {
  std::error_code ec;
  const auto st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) return Read::missing;
  if (ec) {
    why = ec.message();
    return Read::unreadable;
  }
  if (st.type() != fs::file_type::regular) {
    why = "not a regular file";
    return Read::unreadable;
  }
  const std::string too_large = "larger than " + std::to_string(kLargestSettingsFile / (1 << 20)) +
                                " MB, too large for a settings file";
  if (const auto size = fs::file_size(p, ec); !ec && size > kLargestSettingsFile) {
    why = too_large;
    return Read::unreadable;
  }
  std::ifstream f(p, std::ios::binary);
  if (!f) {
    why = std::strerror(errno);
    return Read::unreadable;
  }
  // Never more than a byte beyond what a settings file may hold, should the
  // file grow while it is read.
  std::string buf;
  char chunk[16384];
  while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
    buf.append(chunk, std::size_t(f.gcount()));
    if (buf.size() > kLargestSettingsFile) {
      why = too_large;
      return Read::unreadable;
    }
  }
  if (f.bad()) {
    why = "a read failed";
    return Read::unreadable;
  }
  text = std::move(buf);
  return Read::ok;
}

}  // namespace

void FileStorage::open(const std::string& file) {
  file_ = file;
  data_.clear();
  text_.clear();
  dirty_ = false;
  const fs::path path = through_links(fs::path(folder_) / file);
  if (opened_.insert(file).second) remove_leftovers(path);
  if (unreadable_.count(file)) return;
  std::string why;
  switch (read_file(path, text_, why)) {
    case Read::ok:
      data_ = parse_ini(text_);
      break;
    case Read::missing:
      break;
    case Read::unreadable:
      unreadable_.insert(file);
      std::fprintf(stderr,
                   "chromalane: %s cannot be read (%s); the game goes on with the default settings and leaves "
                   "the file as it is\n",
                   printable(path.string()).c_str(), why.c_str());
      break;
  }
}

double FileStorage::read(const std::string& section, const std::string& key, double fallback) {
  return ini_lookup(data_, section, key, fallback);
}

void FileStorage::write(const std::string& section, const std::string& key, double value) {
  data_[section][key] = format_real(value);
  dirty_ = true;
}

bool FileStorage::close() {
  if (!dirty_) return true;
  dirty_ = false;
  if (unreadable_.count(file_)) return false;  // never over a file we could not read
  const fs::path target = through_links(fs::path(folder_) / file_);
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  const std::string text = update_ini(text_, data_);
  std::string why;  // the game says a failed store once, on screen
  return write_whole_file(
      target.string(), [&](const FileSink& sink) { return sink(text.data(), text.size()); }, why);
}

}  // namespace cl
