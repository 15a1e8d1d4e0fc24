/*
 * Puts a file's new content in place in one step, and keeps a tally of folders whose new entries
 * are not yet synced. A write goes to a temp file, is synced, and then takes the target's name by
 * rename or link. After that the folder is either synced at once or noted in a process-wide table
 * behind one mutex. Noting raises one counter of the folder and a finished sync raises the other,
 * so a gap between them means a sync is still owed.
 */
#include "backends/desktop/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace cw {

namespace {

std::string ErrnoText(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A write may take fewer bytes than asked, so the span shrinks by what was taken until nothing is
// left. Empty input succeeds without a call. On false, errno still holds the reason.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// Folders are told apart by device and inode, so two spellings of one path share their debt.
using FolderId = std::pair<dev_t, ino_t>;

// Both counters only grow, and settled never passes owed because it is only ever set from an
// earlier reading of owed.
struct FolderDebt {
  std::uint64_t owed = 0;     // entries noted so far
  std::uint64_t settled = 0;  // of those, how many a finished sync covers
};

struct FolderDebts {
  std::mutex mutex;
  std::map<FolderId, FolderDebt> folders;
};

FolderDebts& Debts() {
  static FolderDebts debts;
  return debts;
}

bool IdOf(const std::string& folder, FolderId& id) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

}  // namespace

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  const FolderId id{info.st_dev, info.st_ino};
  std::uint64_t covered = 0;
  FolderDebts& debts = Debts();
  if (known) {
    std::lock_guard lock(debts.mutex);
    const auto found = debts.folders.find(id);
    if (found != debts.folders.end()) covered = found->second.owed;
  }
  // Only what was noted before the sync began is covered by it.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  // The mutex is free during the fsync, so other threads can note entries meanwhile. If owed was 3
  // before the sync and a fourth entry came during it, settled becomes 3 and the folder still
  // counts as owed.
  if (synced && known && covered > 0) {
    std::lock_guard lock(debts.mutex);
    FolderDebt& debt = debts.folders[id];
    // Two syncs can finish out of order, and the one that read the smaller count must not lower
    // the mark.
    if (debt.settled < covered) debt.settled = covered;
  }
  return synced;
}

void OweFolderSync(const std::string& folder) {
  FolderId id;
  FolderDebts& debts = Debts();
  if (!IdOf(folder, id)) return;
  std::lock_guard lock(debts.mutex);
  ++debts.folders[id].owed;
}

bool FolderSyncOwed(const std::string& folder) {
  FolderId id;
  if (!IdOf(folder, id)) return false;
  FolderDebts& debts = Debts();
  std::lock_guard lock(debts.mutex);
  const auto found = debts.folders.find(id);
  return found != debts.folders.end() && found->second.settled < found->second.owed;
}

bool SettleFolderSync(const std::string& folder) {
  return !FolderSyncOwed(folder) || SyncFolder(folder);
}

bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The folder's state decides, not the result of create_directories, which is also false when the
  // folder was already there.
  return std::filesystem::is_directory(folder, ec);
}

bool WriteFileAtomically(const std::string& folder, std::string_view name,
                         std::span<const std::uint8_t> bytes, const AtomicWriteOptions& options,
                         std::string& error) {
  const std::string target = folder + "/" + std::string(name);
  // The temp file lives in the target's own folder because rename and link cannot cross file
  // systems.
  std::string pattern = folder + "/." + std::string(name) + ".tmp-XXXXXX";
  // mkostemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> tempPath(pattern.begin(), pattern.end());
  tempPath.push_back('\0');
  const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot create a temp file in " + folder);
    return false;
  }
  const std::string temp(tempPath.data());
  const auto fail = [&](std::string_view what) {
    error = ErrnoText(what);
    ::unlink(temp.c_str());
    return false;
  };
  // The content must be on disk before the rename, or a crash could leave the target's name on
  // incomplete data.
  if (::fchmod(fd, options.mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    // close may change errno, which fail still has to turn into text.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("cannot write " + temp);
  }
  if (::close(fd) != 0) return fail("cannot write " + temp);
  if (options.beforeCommit) options.beforeCommit();
  if (options.replaceExisting) {
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot rename over " + target);
  } else {
    // link() refuses an existing target, so a file made meanwhile by someone else is kept.
    if (::link(temp.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) {
        ::unlink(temp.c_str());
        error = "exists";
        return false;
      }
      // A file system without hard links (the browser's) has one process only: a target that
      // is not there now cannot appear before the rename.
      const bool noLinks = errno == EMLINK || errno == EPERM || errno == ENOTSUP || errno == ENOSYS;
      if (!noLinks) return fail("cannot create " + target);
      if (::access(target.c_str(), F_OK) == 0) {
        ::unlink(temp.c_str());
        error = "exists";
        return false;
      }
      if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot create " + target);
    } else {
      ::unlink(temp.c_str());
    }
  }
  // The target already has its new content here, so a failed folder sync returns false without
  // bringing the old content back.
  if (options.deferFolderSync) {
    OweFolderSync(folder);
    return true;
  }
  if (!SyncFolder(folder)) {
    error = ErrnoText("cannot sync " + folder);
    return false;
  }
  return true;
}

}  // namespace cw
