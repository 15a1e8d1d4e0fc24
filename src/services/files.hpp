#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

enum class Folder {
  Data,   // kept across runs: the cash file, the preference store
  Cache,  // may be cleared by the system: downloaded pictures
};

// The application's two folders. Every name is a plain file name inside the folder (see
// IsPlainFileName); any other name fails without touching the disk.
class IFiles {
 public:
  virtual ~IFiles() = default;

  // The folder's path, created on first use; empty when it cannot be created.
  [[nodiscard]] virtual std::string FolderPath(Folder folder) = 0;
  [[nodiscard]] virtual bool Exists(Folder folder, std::string_view name) = 0;
  // The whole content; empty when the file is missing or unreadable.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> ReadAll(Folder folder,
                                                                         std::string_view name) = 0;
  // As ReadAll, for a file that has a size limit: a longer one is refused from its size, unread
  // (`tooLarge`, with `size` its length).
  struct LimitedRead {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge = false;
    std::uint64_t size = 0;
  };
  [[nodiscard]] virtual LimitedRead ReadAtMost(Folder folder, std::string_view name,
                                               std::size_t maxBytes) {
    LimitedRead read;
    read.bytes = ReadAll(folder, name);
    if (read.bytes && read.bytes->size() > maxBytes) {
      read.tooLarge = true;
      read.size = read.bytes->size();
      read.bytes.reset();
    }
    return read;
  }
  // Creates or overwrites the file in one step: afterwards it holds either the old or the new
  // content, never a mix, even if the process dies midway. False: the old file is untouched.
  [[nodiscard]] virtual bool Replace(Folder folder, std::string_view name,
                                     std::span<const std::uint8_t> bytes) = 0;
  // Moves a file within the folder, replacing any file of the new name.
  [[nodiscard]] virtual bool Rename(Folder folder, std::string_view from, std::string_view to) = 0;
  [[nodiscard]] virtual bool Remove(Folder folder, std::string_view name) = 0;
  // Why the last Replace that failed did, in a few words for the player (the system's wording);
  // empty when it does not know.
  [[nodiscard]] virtual std::string LastWriteError() { return {}; }
  // As IPreferences: a Replace in the data folder that failed after it had returned true, the
  // first reason since the last take; and a wait until every handed-over write is done.
  [[nodiscard]] virtual std::string TakeLateFailure() { return {}; }
  virtual void Flush() {}
  // The names of the regular files in the folder, in no particular order; empty when it cannot
  // be read.
  [[nodiscard]] virtual std::vector<std::string> List(Folder folder) = 0;
};

// A name without a folder part: not empty, no '/', no "..", no NUL, at most 255 bytes.
[[nodiscard]] bool IsPlainFileName(std::string_view name);

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace cw
