/*
 * Replaces or creates a file through a temp file in the same folder, so that a reader of the
 * target's name finds complete content. The order is what protects the data: write, fsync, close,
 * then take the name, then sync the folder. A small set of helpers on POSIX calls reports failure
 * through errno, which is turned into text before cleanup can change it.
 */
#include "backends/desktop/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace cw {

namespace {

std::string ErrnoText(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// write() may take fewer bytes than given, so the rest is tried again: of 10 bytes with 4 written,
// the last 6 go into the next call. An interrupted call is repeated.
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

}  // namespace

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The result of the creation is not used: a folder that already exists gives true, a plain file
  // of that name false.
  return std::filesystem::is_directory(folder, ec);
}

bool WriteFileAtomically(const std::string& folder, std::string_view name,
                         std::span<const std::uint8_t> bytes, const AtomicWriteOptions& options,
                         std::string& error) {
  const std::string target = folder + "/" + std::string(name);
  std::string pattern = folder + "/." + std::string(name) + ".tmp-XXXXXX";
  // mkostemp replaces the six X characters in place, so it needs a writable, null-terminated
  // buffer.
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
  // The mode is set explicitly because mkostemp creates the file for its owner alone. Without the
  // fsync, a crash after the rename could leave the new name on incomplete content.
  if (::fchmod(fd, options.mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    // close() may overwrite errno, which fail() still has to report.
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
  // The target already has its new content here, so a failure means that its durability is
  // unconfirmed, not that the old file is back.
  if (!SyncFolder(folder)) {
    error = ErrnoText("cannot sync " + folder);
    return false;
  }
  return true;
}

}  // namespace cw
