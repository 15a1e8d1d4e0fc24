/*
 * Checks how atomic writes keep track of a folder sync that was put off. WriteDeferred leaves a
 * sync owed, and the test then runs several kinds of sync against a newly owed one to see which
 * settle it. A second folder shows that what is owed is tracked per folder.
 */
#include "backends/desktop/atomic_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace cw {
namespace {

const std::vector<std::uint8_t> kBytes = {1, 2, 3, 4};

// The error text is dropped, so a failed write shows up as false and nothing more.
bool WriteDeferred(const std::string& folder, const char* name) {
  AtomicWriteOptions options;
  options.deferFolderSync = true;
  std::string error;
  return WriteFileAtomically(folder, name, kBytes, options, error);
}

// A file written with its folder's sync owed is whole at once; the sync is owed until any sync of
// that folder, under any spelling and by any writer, has finished after it.
TEST(FolderSync, AnOwedSyncIsSettledByTheNextSyncOfItsFolder) {
  test::TempFolder dir;
  test::TempFolder other;
  ASSERT_FALSE(FolderSyncOwed(dir.Path()));
  ASSERT_TRUE(WriteDeferred(dir.Path(), "prefs.key"));
  EXPECT_EQ(test::ReadBytes(dir / "prefs.key"), kBytes);
  EXPECT_TRUE(FolderSyncOwed(dir.Path()));
  EXPECT_TRUE(FolderSyncOwed(dir.Path() + "/./"));
  EXPECT_FALSE(FolderSyncOwed(other.Path()));

  const auto syncBySpelling = [&] { return SyncFolder(dir.Path() + "/."); };
  const auto syncByWrite = [&] {
    std::string error;
    return WriteFileAtomically(dir.Path(), "cash.dat", kBytes, {}, error);
  };
  const auto settle = [&] { return SettleFolderSync(dir.Path()); };
  const auto syncOther = [&] { return SyncFolder(other.Path()); };
  struct Case {
    const char* what;
    std::function<bool()> sync;
    bool settles;
  };
  const Case cases[] = {
      {"another folder's sync", syncOther, false},
      {"the folder under another spelling", syncBySpelling, true},
      {"a write that syncs the folder", syncByWrite, true},
      {"settling", settle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case needs a sync owed of its own, because the case before ended with none.
    ASSERT_TRUE(WriteDeferred(dir.Path(), "prefs.key.2"));
    ASSERT_TRUE(FolderSyncOwed(dir.Path()));
    ASSERT_TRUE(c.sync());
    EXPECT_EQ(FolderSyncOwed(dir.Path()), !c.settles);
    // The other folder's sync leaves this one owed, so it is settled here before the next case
    // starts.
    ASSERT_TRUE(SettleFolderSync(dir.Path()));
    EXPECT_FALSE(FolderSyncOwed(dir.Path()));
  }
}

}  // namespace
}  // namespace cw
