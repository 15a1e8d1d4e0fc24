/*
 * Finds the data and cache folders and reads, writes, renames, removes and lists files in them.
 * Calls that take a file name pass through PathOf, which checks the name, makes the folder if
 * needed and returns an empty path as a refusal. Reads open the file, check its kind on the
 * descriptor and then collect it in chunks under a limit. Replace leaves the writing to
 * WriteFileAtomically, while Rename and Remove sync the folder themselves after the change.
 */
#include "backends/desktop/desktop_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "backends/desktop/atomic_file.hpp"

namespace cw {

namespace {

// The game's own variable is used as it stands, while the XDG one gets a subfolder:
// XDG_DATA_HOME=/x gives /x/cardwright. With only HOME=/home/u set, the data folder is
// /home/u/.local/share/cardwright.
std::string ResolveOne(const std::string& overridden, const EnvLookup& env, const char* ownVar,
                       const char* xdgVar, const char* homeRelative) {
  if (!overridden.empty()) return overridden;
  // A variable that is set but empty counts as not set, so the search goes on to the next source.
  const auto set = [&](const char* var) -> const char* {
    const char* value = env(var);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  if (const char* own = set(ownVar)) return own;
  if (const char* xdg = set(xdgVar); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/cardwright";
  }
  if (const char* home = set("HOME")) return std::string(home) + homeRelative;
  return {};
}

std::string NotRegularText(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

std::string_view FolderName(Folder folder) {
  return folder == Folder::Data ? "data" : "cache";
}

}  // namespace

FolderPaths ResolveFolders(const FolderOverrides& overrides, const EnvLookup& env) {
  return {
      ResolveOne(overrides.dataDir, env, "CARDWRIGHT_DATA_DIR", "XDG_DATA_HOME",
                 "/.local/share/cardwright"),
      ResolveOne(overrides.cacheDir, env, "CARDWRIGHT_CACHE_DIR", "XDG_CACHE_HOME",
                 "/.cache/cardwright"),
  };
}

FolderPaths ResolveFolders(const FolderOverrides& overrides) {
  // getenv returns a pointer into the environment, which is fine here because ResolveOne copies
  // the text into a string before it looks up the next variable.
  return ResolveFolders(overrides, [](const char* name) { return std::getenv(name); });
}

std::string DesktopFiles::FolderPath(Folder folder) {
  const std::string& path = folder == Folder::Data ? paths_.data : paths_.cache;
  // This runs on every call, so a folder deleted while the game runs is made again at the next
  // use.
  if (!EnsureFolder(path)) {
    log_.Error("files: no " + std::string(FolderName(folder)) + " folder" +
               (path.empty() ? std::string(" (no home folder)") : ": cannot create " + path));
    return {};
  }
  return path;
}

std::string DesktopFiles::PathOf(Folder folder, std::string_view name) {
  // The name is checked before the folder, so a refused name does not create anything.
  if (!IsPlainFileName(name)) {
    log_.Error("files: refused a name that is not a plain file name: \"" + std::string(name) +
               "\"");
    return {};
  }
  const std::string path = FolderPath(folder);
  if (path.empty()) return {};
  return path + "/" + std::string(name);
}

bool DesktopFiles::Exists(Folder folder, std::string_view name) {
  const std::string path = PathOf(folder, name);
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file exists here although List leaves it
  // out. A missing file is not logged.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  if (S_ISREG(info.st_mode)) return true;
  log_.Error("files: " + path + " is " + NotRegularText(info.st_mode) + ", not a file; not read");
  return false;
}

// On success the caller owns the descriptor and must close it or pass it to ReadOpen. The size is
// set only then.
int DesktopFiles::OpenRegular(const std::string& path, std::uint64_t& size) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) log_.Error("files: cannot open " + path + ": " + std::strerror(errno));
    return -1;
  }
  struct stat info {};
  // Asking the open descriptor rather than the path describes the very file that will be read,
  // even if the path is replaced in between.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    log_.Error("files: " + path + " is " + NotRegularText(info.st_mode) + ", not a file; not read");
    ::close(fd);
    // Set after the close, which may change errno, and kept different from ENOENT so that a
    // refused file does not look like a missing one.
    errno = EINVAL;
    return -1;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

// Takes over the descriptor and closes it on every return. A file of exactly maxBytes passes. With
// a limit of 20000, a first chunk of 16384 is kept, and a second of 16384 would make 32768, so the
// whole read is dropped.
std::optional<std::vector<std::uint8_t>> DesktopFiles::ReadOpen(int fd, const std::string& path,
                                                                std::uint64_t maxBytes) {
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      log_.Error("files: cannot read " + path + ": " + std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    // Zero means the end of the file. An empty file therefore gives an empty vector, which is not
    // the same as nullopt.
    if (got == 0) break;
    // A file that grows while it is read stops at the limit all the same.
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
      log_.Error("files: " + path + " grew past " + std::to_string(maxBytes) + " bytes; not read");
      ::close(fd);
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> DesktopFiles::ReadAll(Folder folder,
                                                               std::string_view name) {
  const std::string path = PathOf(folder, name);
  if (path.empty()) return std::nullopt;
  std::uint64_t size = 0;
  const int fd = OpenRegular(path, size);
  if (fd < 0) return std::nullopt;
  return ReadOpen(fd, path, SIZE_MAX);
}

IFiles::LimitedRead DesktopFiles::ReadAtMost(Folder folder, std::string_view name,
                                             std::size_t maxBytes) {
  // Returned untouched when the name is refused or the file cannot be opened, so tooLarge is what
  // tells an oversized file from an unreadable one.
  LimitedRead read;
  const std::string path = PathOf(folder, name);
  if (path.empty()) return read;
  std::uint64_t size = 0;
  const int fd = OpenRegular(path, size);
  if (fd < 0) return read;
  if (size > maxBytes) {
    // Told by its size: a file of gigabytes is never read to learn it is too long.
    ::close(fd);
    read.tooLarge = true;
    read.size = size;
    return read;
  }
  read.bytes = ReadOpen(fd, path, maxBytes);
  return read;
}

bool DesktopFiles::Replace(Folder folder, std::string_view name,
                           std::span<const std::uint8_t> bytes) {
  // WriteFileAtomically does not check the name it is given, so that has to happen here first.
  if (PathOf(folder, name).empty()) {
    lastWriteError_ = "the " + std::string(FolderName(folder)) + " folder cannot be made";
    return false;
  }
  std::string error;
  AtomicWriteOptions options;
  // The other options keep their defaults: mode 0600, an existing file is replaced, and the folder
  // is synced before the call returns.
  options.beforeCommit = beforeRename_;
  if (!WriteFileAtomically(FolderPath(folder), name, bytes, options, error)) {
    log_.Error("files: " + error);
    // The system's own words end the message ("...: No space left on device").
    const std::size_t colon = error.rfind(": ");
    // From "cannot sync /d: Input/output error" this keeps "Input/output error". Text without a
    // colon and space is kept whole.
    lastWriteError_ = colon == std::string::npos ? error : error.substr(colon + 2);
    return false;
  }
  return true;
}

bool DesktopFiles::Rename(Folder folder, std::string_view from, std::string_view to) {
  const std::string source = PathOf(folder, from);
  const std::string target = PathOf(folder, to);
  if (source.empty() || target.empty()) return false;
  // rename silently replaces a file that already has the target name.
  if (::rename(source.c_str(), target.c_str()) != 0) {
    log_.Error("files: cannot rename " + source + ": " + std::strerror(errno));
    return false;
  }
  // The new name is already in effect here, so false at this point means only that the folder sync
  // failed.
  return SyncFolder(FolderPath(folder));
}

bool DesktopFiles::Remove(Folder folder, std::string_view name) {
  const std::string path = PathOf(folder, name);
  if (path.empty()) return false;
  if (::unlink(path.c_str()) != 0) {
    // Removing a file that is not there also returns false, but without a log line.
    if (errno != ENOENT) log_.Error("files: cannot remove " + path + ": " + std::strerror(errno));
    return false;
  }
  return SyncFolder(FolderPath(folder));
}

std::vector<std::string> DesktopFiles::List(Folder folder) {
  std::vector<std::string> names;
  const std::string path = FolderPath(folder);
  if (path.empty()) return names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    log_.Error("files: cannot list " + path + ": " + std::strerror(errno));
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // The lookup is relative to the open folder and does not follow links. Links, subfolders and
    // entries that vanished since readdir are left out, and the names stay in the order the folder
    // gives them.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      names.push_back(name);
    }
  }
  ::closedir(dir);
  return names;
}

}  // namespace cw
