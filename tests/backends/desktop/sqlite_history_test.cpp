#include "backends/desktop/sqlite_history.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "backends/headless/memory_history.hpp"
#include "backends/headless/recording_log.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

RoundRecord Round(int n) {
  RoundRecord round;
  round.variant = n % 2 == 0 ? "jacks_or_better" : "deuces_n_joker_poker";
  round.time = 638'400'000'000'000'000 + n;
  round.denom = 5'000'000'000LL + n;  // beyond 32 bits
  round.bet = 1 + n % 5;
  round.hands = 50;
  round.dealt = {0, 101, 314, 213, 412};
  round.held = {n % 2 == 0, false, true, false, true};
  round.drawn = {0, 109, 314, 208, 412};
  round.counts = {{17, 2}, {41, 48}};
  round.payout = 9'000'000'000LL;
  round.cashAfter = 123'456'789'012LL + n;
  return round;
}

class SqliteHistoryTest : public ::testing::Test {
 protected:
  SqliteHistory& Open() {
    store.reset();
    store = std::make_unique<SqliteHistory>(folder.Path(), log);
    return *store;
  }
  fs::path StorePath() const { return fs::path(folder.Path()) / SqliteHistory::kFileName; }

  test::TempFolder folder;
  RecordingLog log;
  std::unique_ptr<SqliteHistory> store;
};

TEST_F(SqliteHistoryTest, RoundsAndPicksComeBackAsTheyWereAfterAReopening) {
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  const auto first = history.Append(Round(0));
  const auto second = history.Append(Round(1));
  ASSERT_TRUE(first && second);
  EXPECT_LT(*first, *second);
  ASSERT_TRUE(history.AddPick(*first, {106, 210, true, 4'000'000'000LL}, 77));
  ASSERT_TRUE(history.AddPick(*first, {312, 404, false, 8'000'000'000LL}, 66));
  EXPECT_FALSE(history.AddPick(*second + 100, {106, 210, true, 1}, 1));

  RoundRecord one = Round(0);
  one.id = *first;
  one.picks = {{106, 210, true, 4'000'000'000LL}, {312, 404, false, 8'000'000'000LL}};
  one.cashAfter = 66;
  RoundRecord two = Round(1);
  two.id = *second;
  EXPECT_EQ(Open().ReadLast(10), (std::vector<RoundRecord>{one, two}));
  EXPECT_EQ(store->ReadLast(1), (std::vector<RoundRecord>{two}));
  EXPECT_TRUE(store->ReadLast(0).empty());
  ASSERT_TRUE(store->Clear());
  EXPECT_TRUE(Open().ReadLast(10).empty());
  EXPECT_EQ(log.Entries().size(), 0u);
}

// The real store and the test one keep the same rounds: the newest, up to the kept number.
TEST_F(SqliteHistoryTest, OnlyTheLastRoundsAreKeptByBothStores) {
  SqliteHistory& sqlite = Open();
  MemoryHistory memory;
  constexpr int kRounds = static_cast<int>(IHistory::kKeptRounds) + 3;
  for (int n = 0; n < kRounds; ++n) {
    ASSERT_TRUE(sqlite.Append(Round(n)));
    ASSERT_TRUE(memory.Append(Round(n)));
  }
  for (IHistory* history : {static_cast<IHistory*>(&sqlite), static_cast<IHistory*>(&memory)}) {
    const std::vector<RoundRecord> kept = history->ReadLast(2 * IHistory::kKeptRounds);
    ASSERT_EQ(kept.size(), IHistory::kKeptRounds);
    EXPECT_EQ(kept.front().time, Round(3).time);
    EXPECT_EQ(kept.back().time, Round(kRounds - 1).time);
    // A pick for a round already dropped is not stored.
    EXPECT_FALSE(history->AddPick(kept.front().id - 1, {106, 210, true, 1}, 1));
  }
}

TEST_F(SqliteHistoryTest, ADamagedStoreIsSetAsideWithALogLineAndANewOneStarted) {
  fs::create_directories(folder.Path());
  const std::string garbage(3000, 'Z');
  {
    std::ofstream out(StorePath(), std::ios::binary);
    out << garbage;
  }
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  fs::path aside = StorePath();
  aside += ".corrupt";
  EXPECT_EQ(history.MovedAsidePath(), aside);
  EXPECT_EQ(test::ReadText(aside.string()), garbage);
  EXPECT_EQ(
      log.Count("history: " + StorePath().string() + " was damaged; moved to " + aside.string()),
      1u);
  EXPECT_TRUE(history.ReadLast(10).empty());
  ASSERT_TRUE(history.Append(Round(4)));
  EXPECT_EQ(Open().ReadLast(10).size(), 1u);
}

TEST_F(SqliteHistoryTest, DamageFoundAfterOpeningIsSetAsideToo) {
  {
    SqliteHistory& history = Open();
    for (int n = 0; n < 200; ++n) ASSERT_TRUE(history.Append(Round(n)));
  }
  // Pages behind a good header: the next open's check finds them, or the first read does.
  store.reset();
  {
    std::fstream file(StorePath(), std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file);
    file.seekp(4096 * 2);
    const std::string damage(4096 * 4, '\xA5');
    file.write(damage.data(), static_cast<std::streamsize>(damage.size()));
  }
  SqliteHistory& history = Open();
  (void)history.ReadLast(IHistory::kKeptRounds);
  EXPECT_FALSE(history.MovedAsidePath().empty());
  EXPECT_EQ(log.Count("was damaged"), 1u);
  ASSERT_TRUE(history.IsOpen());
  ASSERT_TRUE(history.Append(Round(1)));
  EXPECT_EQ(history.ReadLast(10).size(), 1u);
}

// A FIFO where the store should be is set aside unopened, as damage is, and a new store started.
TEST_F(SqliteHistoryTest, AFifoInPlaceOfTheStoreIsNotWaitedOn) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  const std::string path = folder / SqliteHistory::kFileName;
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  EXPECT_EQ(log.Count("is a FIFO, not a file"), 1u);
  EXPECT_TRUE(fs::is_fifo(history.MovedAsidePath()));
  EXPECT_TRUE(history.Append(Round(1)).has_value());
  EXPECT_EQ(history.ReadLast(5).size(), 1u);
  ::alarm(0);
}

// So is a FIFO in place of a side file SQLite would read (its write-ahead log): the store moves
// aside with it, and the rounds start afresh.
TEST_F(SqliteHistoryTest, AFifoInPlaceOfTheLogIsNotWaitedOn) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  ASSERT_TRUE(Open().Append(Round(1)).has_value());
  store.reset();
  const std::string wal = folder / (std::string(SqliteHistory::kFileName) + "-wal");
  fs::remove(wal);
  ASSERT_EQ(::mkfifo(wal.c_str(), 0600), 0);
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  EXPECT_EQ(log.Count("history.sqlite-wal is a FIFO, not a file"), 1u);
  EXPECT_TRUE(fs::is_fifo(history.MovedAsidePath().string() + "-wal"));
  EXPECT_TRUE(history.Append(Round(2)).has_value());
  EXPECT_EQ(history.ReadLast(5).size(), 1u);
  ::alarm(0);
}

// A store that could not be opened (its folder could not be made) is opened again at the next
// write once it can be, with one line for the failure and one for the return.
TEST_F(SqliteHistoryTest, AStoreThatCouldNotBeWrittenIsOpenedAgainOnceItCan) {
  const std::string data = folder / "data";
  { std::ofstream(data) << "not a folder"; }
  SqliteHistory history(data, log);
  EXPECT_FALSE(history.IsOpen());
  EXPECT_FALSE(history.Append(Round(1)).has_value());
  EXPECT_FALSE(history.Append(Round(2)).has_value());
  EXPECT_EQ(log.Count("cannot be opened"), 1u);
  ASSERT_TRUE(fs::remove(data));
  const std::optional<std::int64_t> id = history.Append(Round(3));
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(log.Count("can be written again"), 1u);
  const std::vector<RoundRecord> rounds = history.ReadLast(5);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].time, Round(3).time);
}

TEST_F(SqliteHistoryTest, MemoryStoreRefusesWritesWhenToldTo) {
  MemoryHistory memory;
  const auto id = memory.Append(Round(0));
  ASSERT_TRUE(id);
  memory.SetFailing(true);
  EXPECT_FALSE(memory.Append(Round(1)));
  EXPECT_FALSE(memory.AddPick(*id, {106, 210, true, 1}, 1));
  EXPECT_FALSE(memory.Clear());
  EXPECT_EQ(memory.ReadLast(10).size(), 1u);
  EXPECT_TRUE(memory.ReadLast(10)[0].picks.empty());
}

}  // namespace
}  // namespace cw
