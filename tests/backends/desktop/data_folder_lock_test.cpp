/*
 * Takes a folder's lock twice in one process, from a forked child and on a path that is a plain
 * file, and reads each attempt's State(). A lock lasts as long as its object or its process, so
 * the tests end holders by scope, reset() or a signal.
 */
#include "backends/desktop/data_folder_lock.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/temp_folder.hpp"

namespace cw {
namespace {

using Outcome = DataFolderLock::Outcome;

TEST(DataFolderLock, OneHolderAtATimeAndFreeOnceItGoes) {
  test::TempFolder dir;
  const std::string folder = dir / "data";  // made by the lock
  std::optional<DataFolderLock> first(std::in_place, folder);
  EXPECT_EQ(first->State(), Outcome::kHeld);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + DataFolderLock::kFileName));
  {
    const DataFolderLock second(folder);
    EXPECT_EQ(second.State(), Outcome::kInUse);
  }
  // Another folder is not held by it.
  EXPECT_EQ(DataFolderLock(dir / "other").State(), Outcome::kHeld);
  first.reset();
  EXPECT_EQ(DataFolderLock(folder).State(), Outcome::kHeld);
}

// The kernel lets go of a killed holder's lock: nothing is left to clear by hand.
TEST(DataFolderLock, AKilledHolderLeavesTheFolderFree) {
  test::TempFolder dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const DataFolderLock lock(dir.Path());
    const char held = lock.State() == Outcome::kHeld ? 'y' : 'n';
    // The byte goes out only after the lock attempt, so the parent's read cannot return before the
    // child has its answer. _exit leaves without running the test program's own exit handlers in
    // the child.
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(DataFolderLock(dir.Path()).State(), Outcome::kInUse);
  ::kill(child, SIGKILL);
  // kill only sends the signal. The wait makes sure the child is gone before the folder is tried
  // again.
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(DataFolderLock(dir.Path()).State(), Outcome::kHeld);
}

TEST(DataFolderLock, AFolderThatCannotHoldTheFileIsUnusable) {
  test::TempFolder dir;
  std::ofstream(dir / "file") << "x";
  const DataFolderLock lock(dir / "file");  // a file where the folder should be
  EXPECT_EQ(lock.State(), Outcome::kUnusable);
  EXPECT_NE(lock.Error().find("cardwright.lock"), std::string::npos) << lock.Error();
}

}  // namespace
}  // namespace cw
