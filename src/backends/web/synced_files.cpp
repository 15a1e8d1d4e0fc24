/*
 * Changing calls go to the inner store first and their result then passes through Changed, so the
 * schedule counts a write only once it has succeeded, and callers get the inner store's answer
 * unaltered.
 */
#include "backends/web/synced_files.hpp"

namespace cw {

bool SyncedFiles::Changed(Folder folder, bool done) {
  // The cache folder is not kept across visits.
  if (done && folder == Folder::Data) _schedule.Written();
  return done;
}

bool SyncedFiles::Replace(Folder folder, std::string_view name,
                          std::span<const std::uint8_t> bytes) {
  return Changed(folder, _inner.Replace(folder, name, bytes));
}

bool SyncedFiles::Rename(Folder folder, std::string_view from, std::string_view to) {
  return Changed(folder, _inner.Rename(folder, from, to));
}

bool SyncedFiles::Remove(Folder folder, std::string_view name) {
  return Changed(folder, _inner.Remove(folder, name));
}

}  // namespace cw
