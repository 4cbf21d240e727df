/*
 * Closes the file store first, then starts a sync; synced() records its answer in refused_ for
 * later closes to report.
 */
#include "platform/files/synced_storage.hpp"

namespace cl {

bool SyncedStorage::close() {
  const bool wrote = wrote_;
  wrote_ = false;
  const bool ok = files_.close();
  if (!wrote) return ok;
  if (ok && sync_) sync_();
  return ok && !refused_;
}

bool SyncedStorage::synced(bool ok) {
  const bool starts = !ok && !refused_;
  refused_ = !ok;
  return starts;
}

}  // namespace cl
