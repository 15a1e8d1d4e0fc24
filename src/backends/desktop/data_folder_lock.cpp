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
  const std::string path = folder + "/" + kFileName;
  // Close-on-exec: a started link opener must not go on holding the folder after the game ends.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = path + ": " + std::strerror(errno);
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
    error_ = path + ": " + std::strerror(errno);
  }
  ::close(fd_);
  fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
  // Closing the last descriptor lets go of the lock. The file stays: removing it would let a
  // third process lock a new file of the same name while a second still holds the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace cw
