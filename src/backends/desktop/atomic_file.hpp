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
};

// Writes the bytes to a temp file in the folder, syncs it, renames it over folder/name, then
// syncs the folder, so that after a crash the file holds the old or the new content. On failure
// the temp file is removed and `error` says why.
[[nodiscard]] bool WriteFileAtomically(const std::string& folder, std::string_view name,
                                       std::span<const std::uint8_t> bytes,
                                       const AtomicWriteOptions& options, std::string& error);

// Makes a rename or removal in the folder durable.
[[nodiscard]] bool SyncFolder(const std::string& folder);

// Creates the folder and its parents; true when it exists as a folder afterwards.
[[nodiscard]] bool EnsureFolder(const std::string& folder);

}  // namespace cw
