#pragma once

#include <sys/types.h>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace cw {

struct AtomicWriteOptions {
  mode_t mode = 0600;
  // False: fail (error "exists") rather than replace a file already there.
  bool replaceExisting = true;
  // Runs after the temp file is on disk and before it takes the target's name (tests kill the
  // process here to check that a crash leaves the old content).
  std::function<void()> beforeCommit;
  // True: the folder's sync is owed (see OweFolderSync) rather than made before returning. For a
  // file that only later writes depend on, and that settle it first.
  bool deferFolderSync = false;
};

// Writes the bytes to a temp file in the folder, syncs it, renames it over folder/name, then
// syncs the folder, so that after a crash the file holds the old or the new content. On failure
// the temp file is removed and `error` says why.
[[nodiscard]] bool WriteFileAtomically(const std::string& folder, std::string_view name,
                                       std::span<const std::uint8_t> bytes,
                                       const AtomicWriteOptions& options, std::string& error);

// Makes a rename or removal in the folder durable, and with it every entry owed a sync there.
[[nodiscard]] bool SyncFolder(const std::string& folder);

// Notes that the folder holds a new entry not yet durable. Whichever sync of that folder comes
// next, from any thread or store, makes it so; a write that depends on the entry settles it first.
void OweFolderSync(const std::string& folder);
// Syncs the folder when an entry there is still owed a sync; true when none is owed afterwards.
[[nodiscard]] bool SettleFolderSync(const std::string& folder);
// Whether an entry in the folder is owed a sync.
[[nodiscard]] bool FolderSyncOwed(const std::string& folder);

// Creates the folder and its parents; true when it exists as a folder afterwards.
[[nodiscard]] bool EnsureFolder(const std::string& folder);

}  // namespace cw
