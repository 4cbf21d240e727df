#pragma once
// The settings file kept in the browser: the file store on the page's
// folder mounted on IndexedDB (platform/web/page.hpp), each store written
// whole and renamed as on a disk, then the folder synced to IndexedDB. The
// sync answers later; a store refused by the browser (a store that is
// full, blocked or missing: a private window) makes every store after it
// count as failed until a sync works again, so the game's notice that
// progress is not being saved shows once, and the game plays on with what
// it has in memory.
#include <functional>
#include <string>

#include "platform/files/file_storage.hpp"

namespace cl {

class SyncedStorage : public Storage {
 public:
  // `sync` starts a sync of the folder (web::sync_store); its answer comes
  // to synced().
  SyncedStorage(std::string folder, std::function<void()> sync)
      : files_(std::move(folder)), sync_(std::move(sync)) {}

  void open(const std::string& file) override { files_.open(file); }
  double read(const std::string& section, const std::string& key, double fallback) override {
    return files_.read(section, key, fallback);
  }
  void write(const std::string& section, const std::string& key, double value) override {
    files_.write(section, key, value);
    wrote_ = true;
  }
  // Writes the file as FileStorage does and starts a sync when it wrote.
  // False when the file was not written, or while the browser refuses the
  // store (written to the page's memory meanwhile, and synced again).
  bool close() override;

  // The answer of the load or of a sync: true once one works, false while
  // they fail. Returns true when this answer starts a run of failures (the
  // first failure, or the first after one that worked), so that the caller
  // says it once.
  bool synced(bool ok);
  bool refused() const { return refused_; }
  const std::string& folder() const { return files_.folder(); }

 private:
  FileStorage files_;
  std::function<void()> sync_;
  bool wrote_ = false;
  bool refused_ = false;
};

}  // namespace cl
