#include "backends/web/synced_preferences.hpp"

namespace cw {

bool SyncedPreferences::Stored(bool ok) {
  if (!ok) return false;
  // Inside a batch the one sync comes at its end, with the whole batch on disk.
  if (_depth > 0) {
    _batchWrote = true;
  } else {
    _schedule.Written();
  }
  return true;
}

void SyncedPreferences::BeginBatch() {
  ++_depth;
  _inner.BeginBatch();
}

bool SyncedPreferences::EndBatch() {
  const bool ok = _inner.EndBatch();
  if (_depth > 0 && --_depth == 0) {
    if (ok && _batchWrote) _schedule.Written();
    _batchWrote = false;
  }
  return ok;
}

}  // namespace cw
