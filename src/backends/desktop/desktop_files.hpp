#pragma once

#include <functional>
#include <string>

#include "services/files.hpp"
#include "services/log.hpp"

namespace cw {

// Empty: not given.
struct FolderOverrides {
  std::string dataDir;
  std::string cacheDir;
};

struct FolderPaths {
  std::string data;
  std::string cache;
};

using EnvLookup = std::function<const char*(const char*)>;

// Each folder, first found: the override (--data-dir, --cache-dir), $CARDWRIGHT_DATA_DIR or
// $CARDWRIGHT_CACHE_DIR, $XDG_DATA_HOME/cardwright or $XDG_CACHE_HOME/cardwright (absolute only,
// as XDG asks), ~/.local/share/cardwright or ~/.cache/cardwright. Empty when none applies.
FolderPaths ResolveFolders(const FolderOverrides& overrides, const EnvLookup& env);
FolderPaths ResolveFolders(const FolderOverrides& overrides);

class DesktopFiles final : public IFiles {
 public:
  DesktopFiles(ILog& log, FolderPaths paths) : log_(log), paths_(std::move(paths)) {}

  [[nodiscard]] std::string FolderPath(Folder folder) override;
  [[nodiscard]] bool Exists(Folder folder, std::string_view name) override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder,
                                                                 std::string_view name) override;
  [[nodiscard]] LimitedRead ReadAtMost(Folder folder, std::string_view name,
                                       std::size_t maxBytes) override;
  [[nodiscard]] bool Replace(Folder folder, std::string_view name,
                             std::span<const std::uint8_t> bytes) override;
  [[nodiscard]] bool Rename(Folder folder, std::string_view from, std::string_view to) override;
  [[nodiscard]] bool Remove(Folder folder, std::string_view name) override;
  [[nodiscard]] std::string LastWriteError() override { return lastWriteError_; }
  [[nodiscard]] std::vector<std::string> List(Folder folder) override;

  // Runs inside Replace between writing the temp file and renaming it (crash tests).
  void SetBeforeRenameHook(std::function<void()> hook) { beforeRename_ = std::move(hook); }

 private:
  // The full path of a plain name in the folder (the folder made if needed); empty otherwise.
  std::string PathOf(Folder folder, std::string_view name);
  // Opens a regular file for reading, never waiting: a FIFO, device or folder at the path is
  // refused with a log line. -1 when it cannot be read (missing: errno ENOENT, not logged).
  int OpenRegular(const std::string& path, std::uint64_t& size);
  // Reads at most `maxBytes` of an open file; empty (logged) on a read error or a longer file.
  std::optional<std::vector<std::uint8_t>> ReadOpen(int fd, const std::string& path,
                                                    std::uint64_t maxBytes);

  ILog& log_;
  FolderPaths paths_;
  std::function<void()> beforeRename_;
  std::string lastWriteError_;
};

}  // namespace cw
