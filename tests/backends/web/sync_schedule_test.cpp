/*
 * Drives a SyncSchedule by hand, with the test playing the storage that answers its syncs. Written
 * may start a sync by calling the callback with a ticket, and Completed hands that ticket back
 * with success or failure. One sync runs at a time, and its success makes durable just the writes
 * made before it started.
 */
#include "backends/web/sync_schedule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cw {
namespace {

// A schedule whose syncs are answered by the test, in any order.
struct Harness {
  // Declared before schedule so that it is built before the callback that fills it.
  std::vector<std::uint64_t> started;
  SyncSchedule schedule;
  // The callback keeps the address of this Harness, so a copied or moved one would still record
  // into the old object.
  explicit Harness(bool loaded = true)
      : schedule(loaded, [this](std::uint64_t ticket) { started.push_back(ticket); }) {}
};

TEST(SyncSchedule, AWriteIsDurableOnlyOnceASyncStartedAfterItCompletes) {
  Harness h;
  h.schedule.Written();
  ASSERT_EQ(h.started.size(), 1u);
  EXPECT_EQ(h.schedule.DurableCount(), 0u);
  EXPECT_TRUE(h.schedule.SyncRunning());
  h.schedule.Completed(h.started[0], true);
  EXPECT_EQ(h.schedule.DurableCount(), 1u);
  EXPECT_FALSE(h.schedule.SyncRunning());
  EXPECT_FALSE(h.schedule.Failed());
}

TEST(SyncSchedule, WritesDuringASyncAreCoveredByOneMoreSync) {
  Harness h;
  h.schedule.Written();
  h.schedule.Written();  // while the first sync runs
  h.schedule.Written();
  ASSERT_EQ(h.started.size(), 1u) << "one sync at a time";
  h.schedule.Completed(h.started[0], true);
  // The first sync began before the later writes, so only the first is durable.
  EXPECT_EQ(h.schedule.DurableCount(), 1u);
  ASSERT_EQ(h.started.size(), 2u);
  h.schedule.Completed(h.started[1], true);
  EXPECT_EQ(h.schedule.DurableCount(), 3u);
  EXPECT_EQ(h.started.size(), 2u) << "nothing left to sync";
}

TEST(SyncSchedule, StaleRepeatedAndUnknownAnswersChangeNothing) {
  Harness h;
  h.schedule.Written();
  h.schedule.Written();
  h.schedule.Completed(h.started[0], true);
  const std::uint64_t first = h.started[0];
  h.schedule.Completed(first, true);  // repeated
  h.schedule.Completed(0, true);
  // The second sync is still running under started[1], so a failure reported for a ticket that is
  // not its own must neither end it nor set Failed.
  h.schedule.Completed(999, false);
  EXPECT_EQ(h.schedule.DurableCount(), 1u);
  EXPECT_TRUE(h.schedule.SyncRunning());
  EXPECT_FALSE(h.schedule.Failed());
}

TEST(SyncSchedule, ARefusedSyncFailsAndTheNextWriteTriesAgain) {
  Harness h;
  h.schedule.Written();
  h.schedule.Completed(h.started[0], false);
  EXPECT_TRUE(h.schedule.Failed());
  EXPECT_EQ(h.schedule.DurableCount(), 0u);
  // Not retried in a loop on its own...
  EXPECT_EQ(h.started.size(), 1u);
  // ...but a later write tries again, and then both writes are durable.
  h.schedule.Written();
  ASSERT_EQ(h.started.size(), 2u);
  // This sync started after both writes, so its success also covers the one whose own sync was
  // refused.
  h.schedule.Completed(h.started[1], true);
  EXPECT_EQ(h.schedule.DurableCount(), 2u);
  EXPECT_TRUE(h.schedule.Failed()) << "the player was told once; it stays told";
}

TEST(SyncSchedule, StorageThatNeverLoadedNeverSyncsAndReportsFailure) {
  Harness h(false);
  EXPECT_TRUE(h.schedule.Failed());
  h.schedule.Written();
  h.schedule.Written();
  EXPECT_TRUE(h.started.empty());
  EXPECT_EQ(h.schedule.WrittenCount(), 2u);
  EXPECT_EQ(h.schedule.DurableCount(), 0u);
}

TEST(SyncSchedule, ASyncAnsweredAtOnceIsAccepted) {
  std::vector<std::uint64_t> started;
  // The callback needs the schedule before it exists, so it goes through a pointer set right after
  // construction. No sync may start inside the constructor.
  SyncSchedule* self = nullptr;
  SyncSchedule schedule(true, [&](std::uint64_t ticket) {
    started.push_back(ticket);
    // This runs inside Written, before the callback returns, so the schedule must already know the
    // ticket as the running one when it calls out.
    self->Completed(ticket, true);
  });
  self = &schedule;
  schedule.Written();
  schedule.Written();
  EXPECT_EQ(schedule.DurableCount(), 2u);
  EXPECT_EQ(started.size(), 2u);
  EXPECT_FALSE(schedule.SyncRunning());
}

}  // namespace
}  // namespace cw
