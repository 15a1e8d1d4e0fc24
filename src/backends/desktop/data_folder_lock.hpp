#pragma once

#include <string>

namespace cw {

// One game per data folder: an advisory lock (flock) on the folder itself, held for as long as
// this object lives. No file in the folder stands for it, so deleting files cannot free it. The
// kernel lets go of it when the process ends in any way, a kill included, so a lock is never
// left behind.
class DataFolderLock {
 public:
  enum class Outcome {
    kHeld,      // this process holds it
    kInUse,     // another process holds it
    kUnusable,  // the folder cannot be made or opened: nobody can be kept out
  };

  // Makes the folder when it is missing, then tries the lock once, without waiting.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  [[nodiscard]] Outcome State() const { return outcome_; }
  // Why the folder could not be locked, for kUnusable.
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::kUnusable;
  std::string error_;
};

}  // namespace cw
