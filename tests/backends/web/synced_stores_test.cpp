/*
 * Checks the wrappers that pass file and preference changes on to an in-memory store and tell a
 * SyncSchedule about those that must be kept. A change counts only once the store has accepted it.
 * For preferences, an open batch holds the request back until the outermost EndBatch. The tests
 * compare the number of syncs started with the number of changes made.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/headless/memory_files.hpp"
#include "backends/headless/memory_preferences.hpp"
#include "backends/web/synced_files.hpp"
#include "backends/web/synced_preferences.hpp"

namespace cw {
namespace {

// Counts the syncs the stores ask for; each is answered at once.
struct Syncs {
  int started = 0;
  // Set once schedule is built. Answering inside the callback ends each sync before the next
  // write, so no two changes share one and started equals the number of requests.
  SyncSchedule* self = nullptr;
  SyncSchedule schedule{true, [this](std::uint64_t ticket) {
                          ++started;
                          self->Completed(ticket, true);
                        }};
  Syncs() { self = &schedule; }
};

TEST(SyncedFiles, EveryChangeToTheDataFolderIsSyncedAndNothingElse) {
  Syncs syncs;
  MemoryFiles memory;
  SyncedFiles files(memory, syncs.schedule);
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  ASSERT_TRUE(files.Replace(Folder::Data, "playerinfolong.dat", bytes));
  EXPECT_EQ(syncs.started, 1);
  ASSERT_TRUE(files.Rename(Folder::Data, "playerinfolong.dat", "moved.dat"));
  EXPECT_EQ(syncs.started, 2);
  ASSERT_TRUE(files.Remove(Folder::Data, "moved.dat"));
  EXPECT_EQ(syncs.started, 3);
  // Reads, and the cache folder, are not kept across visits and need no sync.
  EXPECT_FALSE(files.Exists(Folder::Data, "moved.dat"));
  (void)files.ReadAll(Folder::Data, "moved.dat");
  // This write succeeds like the first one, so the folder alone decides that no sync follows.
  ASSERT_TRUE(files.Replace(Folder::Cache, "banner.png", bytes));
  EXPECT_EQ(syncs.started, 3);
  EXPECT_EQ(memory.ReadAll(Folder::Cache, "banner.png"), bytes) << "passed through";
}

TEST(SyncedFiles, AFailedWriteAsksForNoSync) {
  Syncs syncs;
  MemoryFiles memory;
  memory.SetFailWrites(true);
  SyncedFiles files(memory, syncs.schedule);
  EXPECT_FALSE(files.Replace(Folder::Data, "playerinfolong.dat", std::vector<std::uint8_t>{1}));
  EXPECT_EQ(syncs.started, 0);
  // A zero here shows that the schedule was never told of the write, not merely that it held a
  // sync back.
  EXPECT_EQ(syncs.schedule.WrittenCount(), 0u);
}

TEST(SyncedPreferences, ASetOutsideABatchIsSyncedAtOnce) {
  Syncs syncs;
  MemoryPreferences memory;
  SyncedPreferences prefs(memory, syncs.schedule);
  ASSERT_TRUE(prefs.SetLong("Cash", 30000));
  ASSERT_TRUE(prefs.SetInt("Bet", 5));
  ASSERT_TRUE(prefs.SetString("isSound", "True"));
  EXPECT_EQ(syncs.started, 3);
  EXPECT_EQ(prefs.GetLong("Cash", 0), 30000);
  EXPECT_EQ(prefs.GetInt("Bet", 0), 5);
  EXPECT_EQ(prefs.GetString("isSound", ""), "True");
  EXPECT_TRUE(prefs.HasKey("Cash"));
}

TEST(SyncedPreferences, ABatchIsOneSyncAtItsEndAndAJoinedBatchDoesNotEndIt) {
  Syncs syncs;
  MemoryPreferences memory;
  SyncedPreferences prefs(memory, syncs.schedule);
  prefs.BeginBatch();
  ASSERT_TRUE(prefs.SetLong("Cash", 1));
  prefs.BeginBatch();  // joins
  ASSERT_TRUE(prefs.SetLong("WinTotal", 2));
  // The inner EndBatch reports success but only closes its own level, so true here does not mean
  // that a sync was asked for.
  EXPECT_TRUE(prefs.EndBatch());
  EXPECT_EQ(syncs.started, 0) << "the outer batch is still open";
  ASSERT_TRUE(prefs.SetString("GamePlayed", "1|"));
  EXPECT_TRUE(prefs.EndBatch());
  // Three sets over both levels end in a single sync.
  EXPECT_EQ(syncs.started, 1);
  // An empty batch writes nothing.
  prefs.BeginBatch();
  EXPECT_TRUE(prefs.EndBatch());
  EXPECT_EQ(syncs.started, 1);
}

TEST(SyncedPreferences, FailedSetsAndFailedBatchesAskForNoSync) {
  Syncs syncs;
  MemoryPreferences memory;
  memory.SetFailWrites(true);
  SyncedPreferences prefs(memory, syncs.schedule);
  EXPECT_FALSE(prefs.SetLong("Cash", 1));
  prefs.BeginBatch();
  (void)prefs.SetLong("Cash", 2);
  // The result of the set was dropped, yet the batch remembers the failure, so a caller can check
  // once at the end.
  EXPECT_FALSE(prefs.EndBatch());
  EXPECT_EQ(syncs.started, 0);
  // Getting the fallback 7 shows that neither failed value, 1 or 2, can be read back.
  EXPECT_EQ(prefs.GetLong("Cash", 7), 7);
}

}  // namespace
}  // namespace cw
