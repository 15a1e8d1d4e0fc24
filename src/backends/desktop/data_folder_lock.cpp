#include "backends/desktop/data_folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace cw {

DataFolderLock::DataFolderLock(const std::string& folder) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  // The folder itself is locked, not a file in it: a file can be deleted and made again under a
  // running game, and a second game would then lock the new one. Close-on-exec: a started link
  // opener must not go on holding the folder after the game ends.
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = folder + ": " + std::strerror(errno);
    return;
  }
  int rc = 0;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    outcome_ = Outcome::kHeld;
    return;
  }
  if (errno == EWOULDBLOCK) {
    outcome_ = Outcome::kInUse;
  } else {
    error_ = folder + ": " + std::strerror(errno);
  }
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  // Closing the last descriptor lets go of the lock.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace cw
