/*
 * Exercises a store of rounds and deals kept in a SQLite file, in several tests side by side with
 * an in-memory one through the shared IHistory interface. Round and Deal build records from a
 * number, so a test can build the same record again and compare it with what was read. The audit's
 * kept counts are held against FreshCounts, which recounts the stored deals. The fixture's folder
 * outlives the store, so calling Open again shows what reached the disk, while raw file writes and
 * ChangeStore alter it from outside.
 */
#include "backends/desktop/sqlite_history.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "backends/headless/memory_history.hpp"
#include "backends/headless/recording_log.hpp"
#include "controller/deal_history.hpp"
#include "rules/round_dealer.hpp"
#include "rules/round_seed.hpp"
#include "support/temp_folder.hpp"

namespace cw {
namespace {

namespace fs = std::filesystem;

// The same n gives the same record, and time, denom and cashAfter differ for each n. Round(3), for
// one, is a deuces_n_joker_poker round with a bet of 4. The id and picks stay unset, as the store
// gives the id and AddPick the picks.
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
  // The second numbers, 2 and 48, add up to the 50 hands.
  round.counts = {{17, 2}, {41, 48}};
  round.payout = 9'000'000'000LL;
  round.cashAfter = 123'456'789'012LL + n;
  return round;
}

// A round's deal as the game records it: what a fair dealer gives from the round's seed, some
// cards held.
DealRecord Deal(std::int64_t roundId, rules::DeckKind kind, int hands) {
  rules::RoundSeed seed{};
  // One byte of the id goes into the seed, so ids 256 apart would deal the same cards. The tests
  // stay far below that.
  seed[0] = static_cast<std::uint8_t>(roundId);
  // Tells the deck kinds apart for the same id: the three in kDecks give 0, 4 and 3.
  seed[1] = static_cast<std::uint8_t>(kind.isJoker * 2 + (kind.isDeuce ? 1 : 0));
  rules::RoundDealer dealer(seed);
  std::vector<int> deck;
  const rules::Hand dealt = dealer.DealFirst(kind, deck);
  std::vector<rules::Hand> cards(1, dealt);
  // One entry per hand, each holding the first and fourth cards. `cards` starts with the dealt
  // hand alone and is recorded after DrawAll has had it.
  const std::vector<std::array<bool, 5>> held(static_cast<std::size_t>(hands),
                                              {true, false, false, true, false});
  dealer.DrawAll(deck, cards, held);
  DealRecord deal;
  deal.roundId = roundId;
  deal.isJoker = kind.isJoker;
  deal.isDeuce = kind.isDeuce;
  deal.commitment = rules::CommitmentHex(seed);
  deal.cards = rules::PackDeckRound(kind, rules::RecordDeckRound(kind, dealt, cards, held));
  return deal;
}

// Tests pick from these with n % 3, so any three deals in a row cover all the kinds.
constexpr rules::DeckKind kDecks[] = {{0, false}, {2, false}, {1, true}};

// The counts as they should be: made afresh from every deal the store still keeps.
std::vector<std::uint8_t> FreshCounts(IHistory& history) {
  // The limit of 1000 is far above what these tests store, so no kept deal is missed. A recount
  // that fails gives an empty vector, which then differs from any real counts.
  return AuditTally{}.Update({}, history.ReadDeals(1000), {}).value_or(std::vector<std::uint8_t>{});
}

// One SQL statement on the store from outside the game, as a player or a damaged disk could.
void ChangeStore(const fs::path& store, const char* sql) {
  // A connection of its own, so it works while the store under test still has the file open. The
  // ASSERT ends this helper alone; the calling test runs on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Members are destroyed in reverse order: the store goes first, then the log it was given, and the
// folder last.
class SqliteHistoryTest : public ::testing::Test {
 protected:
  SqliteHistory& Open() {
    // The old store must close before the new one opens; assigning alone would build the new one
    // first. Any reference from an earlier Open dangles from here on.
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
  // No round has this id, so the pick is refused.
  EXPECT_FALSE(history.AddPick(*second + 100, {106, 210, true, 1}, 1));

  RoundRecord one = Round(0);
  one.id = *first;
  one.picks = {{106, 210, true, 4'000'000'000LL}, {312, 404, false, 8'000'000'000LL}};
  // The last argument of AddPick replaces the round's cashAfter, so the second pick's 66 stands
  // and not the first one's 77.
  one.cashAfter = 66;
  RoundRecord two = Round(1);
  two.id = *second;
  // Rounds come back oldest first. `history` refers to the closed store after this, so the checks
  // below go through `store`.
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
  // Three more than are kept, so rounds 0, 1 and 2 drop out and Round(3) is the oldest left.
  constexpr int kRounds = static_cast<int>(IHistory::kKeptRounds) + 3;
  for (int n = 0; n < kRounds; ++n) {
    ASSERT_TRUE(sqlite.Append(Round(n)));
    ASSERT_TRUE(memory.Append(Round(n)));
  }
  for (IHistory* history : {static_cast<IHistory*>(&sqlite), static_cast<IHistory*>(&memory)}) {
    // Asking for twice the kept number would bring to light a store that holds on to too many.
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
  // `+=` extends the file name itself, where `/=` would add a path component.
  aside += ".corrupt";
  EXPECT_EQ(history.MovedAsidePath(), aside);
  EXPECT_EQ(test::ReadText(aside.string()), garbage);
  EXPECT_EQ(
      log.Count("history: " + StorePath().string() + " was damaged; moved to " + aside.string()),
      1u);
  EXPECT_TRUE(history.ReadLast(10).empty());
  ASSERT_TRUE(history.Append(Round(4)));
  // Reopening shows that the new store was written in the old one's place and is not taken for
  // damaged in turn.
  EXPECT_EQ(Open().ReadLast(10).size(), 1u);
}

TEST_F(SqliteHistoryTest, DamageFoundAfterOpeningIsSetAsideToo) {
  {
    SqliteHistory& history = Open();
    // Enough rounds to make the file reach past the stretch overwritten below.
    for (int n = 0; n < 200; ++n) ASSERT_TRUE(history.Append(Round(n)));
  }
  // Pages behind a good header: the next open's check finds them, or the first read does.
  store.reset();
  {
    // Opening for both reading and writing keeps the contents; an output-only stream would
    // truncate the file.
    std::fstream file(StorePath(), std::ios::binary | std::ios::in | std::ios::out);
    ASSERT_TRUE(file);
    // Overwrites bytes 8192 to 24575 and leaves the file's start, with its header, as it was.
    file.seekp(4096 * 2);
    const std::string damage(4096 * 4, '\xA5');
    file.write(damage.data(), static_cast<std::streamsize>(damage.size()));
  }
  SqliteHistory& history = Open();
  (void)history.ReadLast(IHistory::kKeptRounds);
  EXPECT_FALSE(history.MovedAsidePath().empty());
  // One line in the log, whether the open or the read came upon the damage.
  EXPECT_EQ(log.Count("was damaged"), 1u);
  ASSERT_TRUE(history.IsOpen());
  ASSERT_TRUE(history.Append(Round(1)));
  EXPECT_EQ(history.ReadLast(10).size(), 1u);
}

// A FIFO where the store should be is set aside unopened, as damage is, and a new store started.
TEST_F(SqliteHistoryTest, AFifoInPlaceOfTheStoreIsNotWaitedOn) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  const std::string path = folder / SqliteHistory::kFileName;
  // Opening a FIFO for reading normally blocks until a writer comes, and here none does.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  EXPECT_EQ(log.Count("is a FIFO, not a file"), 1u);
  // The FIFO itself was moved, not a copy of what it holds.
  EXPECT_TRUE(fs::is_fifo(history.MovedAsidePath()));
  EXPECT_TRUE(history.Append(Round(1)).has_value());
  EXPECT_EQ(history.ReadLast(5).size(), 1u);
  ::alarm(0);
}

// So is a FIFO in place of a side file SQLite would read (its write-ahead log): the store moves
// aside with it, and the rounds start afresh.
TEST_F(SqliteHistoryTest, AFifoInPlaceOfTheLogIsNotWaitedOn) {
  ::alarm(60);  // a read that waits ends the test program instead of hanging it
  // The store must exist and be closed before its side file is replaced; otherwise there would be
  // no earlier round to set aside.
  ASSERT_TRUE(Open().Append(Round(1)).has_value());
  store.reset();
  const std::string wal = folder / (std::string(SqliteHistory::kFileName) + "-wal");
  // SQLite usually deletes the log itself on a clean close. Removing a file that is not there is
  // no error, so both cases work.
  fs::remove(wal);
  ASSERT_EQ(::mkfifo(wal.c_str(), 0600), 0);
  SqliteHistory& history = Open();
  ASSERT_TRUE(history.IsOpen());
  EXPECT_EQ(log.Count("history.sqlite-wal is a FIFO, not a file"), 1u);
  EXPECT_TRUE(fs::is_fifo(history.MovedAsidePath().string() + "-wal"));
  EXPECT_TRUE(history.Append(Round(2)).has_value());
  // Round(1) went aside with the old store, which leaves Round(2) alone.
  EXPECT_EQ(history.ReadLast(5).size(), 1u);
  ::alarm(0);
}

// A store that could not be opened (its folder could not be made) is opened again at the next
// write once it can be, with one line for the failure and one for the return.
TEST_F(SqliteHistoryTest, AStoreThatCouldNotBeWrittenIsOpenedAgainOnceItCan) {
  const std::string data = folder / "data";
  { std::ofstream(data) << "not a folder"; }
  // Built directly, since Open uses the fixture's folder and this path is blocked by a plain file.
  SqliteHistory history(data, log);
  EXPECT_FALSE(history.IsOpen());
  EXPECT_FALSE(history.Append(Round(1)).has_value());
  EXPECT_FALSE(history.Append(Round(2)).has_value());
  // The opening and both appends failed, yet the log has a single line for it.
  EXPECT_EQ(log.Count("cannot be opened"), 1u);
  ASSERT_TRUE(fs::remove(data));
  // No reopening by hand: this append finds the path free and opens the store itself.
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
  // Reads go on while writes fail, and the refused Clear has removed nothing.
  EXPECT_EQ(memory.ReadLast(10).size(), 1u);
  EXPECT_TRUE(memory.ReadLast(10)[0].picks.empty());
}

TEST_F(SqliteHistoryTest, TheAuditsCountsFollowEveryDealInAndOutOfBothStores) {
  // Both stores keep 12 deals, so of the 30 added, 19 to 30 are left at the end.
  SqliteHistory sqlite(folder.Path(), log, 12);
  MemoryHistory memory(12);
  const AuditTally tally;
  for (IHistory* history : {static_cast<IHistory*>(&sqlite), static_cast<IHistory*>(&memory)}) {
    std::int64_t deals = 0;
    for (int n = 1; n <= 30; ++n) {
      DealRecord deal = Deal(n, kDecks[n % 3], 1 + n % 5);
      // A record that cannot be read is counted apart, and goes when it drops out.
      if (n == 7) deal.cards.resize(3);
      ASSERT_TRUE(history->AppendDeal(deal, tally));
      const std::optional<DealTallyRead> read = history->ReadDealTally(tally);
      ASSERT_TRUE(read);
      // Checked after each append: the counts must follow by steps, not by a full recount.
      EXPECT_FALSE(read->rebuilt) << n;
      EXPECT_EQ(read->counts, FreshCounts(*history)) << n;
      // The audit counts hands, not records: the last 12 deals have 1 + n % 5 hands each, 36 in
      // all.
      if (n > 18) deals += 1 + n % 5;
    }
    EXPECT_EQ(history->ReadDeals(100).size(), 12u);
    const DealAudit audit = AuditStore(*history);
    EXPECT_EQ(audit.verdict.deals, deals);
    EXPECT_EQ(audit.unreadable, 0);
    EXPECT_EQ(audit.verdict.decks.size(), 3u);
  }
}

TEST_F(SqliteHistoryTest, TheAuditsCountsAreMadeAfreshWhenTheDealsChangeBehindThem) {
  SqliteHistory& sqlite = Open();
  const AuditTally tally;
  struct Change {
    const char* what;
    const char* sql;
  };
  // In the first change substr counts from 1, so bytes 1 to 6 and 8 onward stay and byte 7 becomes
  // 05, with the length unchanged.
  const std::vector<Change> changes{
      {"a card changed",
       "UPDATE deals SET cards = substr(cards, 1, 6) || x'05' ||"
       " substr(cards, 8) WHERE round_id = 3"},
      {"a deal deleted", "DELETE FROM deals WHERE round_id = 5"},
      {"the counts damaged", "UPDATE deal_tally SET counts = x'0102'"},
      {"the counts of one deal more", "UPDATE deal_tally SET deals = deals + 1"},
      {"the counts gone, as in a store from before they were kept", "DELETE FROM deal_tally"},
  };
  std::int64_t id = 0;
  // Gives the deals ids 1 to 8, so the statements naming rounds 3 and 5 have a row to hit.
  for (int n = 0; n < 8; ++n) ASSERT_TRUE(sqlite.AppendDeal(Deal(++id, kDecks[n % 3], 4), tally));
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    ChangeStore(StorePath(), change.sql);
    // A deal added on top does not count from the changed counts.
    ASSERT_TRUE(sqlite.AppendDeal(Deal(id + 1, kDecks[(id + 1) % 3], 3), tally));
    // Raised in a statement of its own because the call above uses `id` twice, and the order in
    // which arguments are evaluated is not fixed.
    ++id;
    std::optional<DealTallyRead> read = sqlite.ReadDealTally(tally);
    ASSERT_TRUE(read);
    // The append in between must not hide the change by storing counts that look right.
    EXPECT_TRUE(read->rebuilt);
    EXPECT_EQ(read->counts, FreshCounts(sqlite));
    // Kept from then on.
    ASSERT_TRUE(sqlite.AppendDeal(Deal(id + 1, kDecks[(id + 1) % 3], 2), tally));
    ++id;
    read = sqlite.ReadDealTally(tally);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->rebuilt);
    EXPECT_EQ(read->counts, FreshCounts(sqlite));
  }
  // Cleared: counted from nothing again.
  ASSERT_TRUE(sqlite.Clear());
  ASSERT_TRUE(sqlite.AppendDeal(Deal(++id, kDecks[0], 2), tally));
  const std::optional<DealTallyRead> read = sqlite.ReadDealTally(tally);
  ASSERT_TRUE(read);
  // An emptied store has no earlier deals to count, so its first append already leaves counts that
  // hold.
  EXPECT_FALSE(read->rebuilt);
  EXPECT_EQ(read->counts, FreshCounts(sqlite));
}

TEST_F(SqliteHistoryTest, TheMemoryStoresCountsAreMadeAfreshWhenChangedToo) {
  MemoryHistory memory;
  const AuditTally tally;
  // Each entry changes the store's own data through a reference. Flipping a bit with `^= 1` alters
  // the byte whatever it held, where a set value might equal the old one.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"a card changed", [&] { memory.Deals()[2].cards[6] ^= 1; }},
      {"the counts damaged",
       [&] {
         memory.KeptTally() = std::vector<std::uint8_t>{1, 2};
       }},
      {"the counts gone", [&] { memory.KeptTally().reset(); }},
  };
  std::int64_t id = 0;
  for (int n = 0; n < 8; ++n) ASSERT_TRUE(memory.AppendDeal(Deal(++id, kDecks[n % 3], 4), tally));
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    ASSERT_TRUE(memory.AppendDeal(Deal(id + 1, kDecks[(id + 1) % 3], 3), tally));
    ++id;
    std::optional<DealTallyRead> read = memory.ReadDealTally(tally);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->rebuilt);
    EXPECT_EQ(read->counts, FreshCounts(memory));
    // A second read with no append between: the first one must have kept its recount, not just
    // returned it.
    read = memory.ReadDealTally(tally);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->rebuilt);
  }
}

TEST_F(SqliteHistoryTest, DealsKeepTheirDoubleUpCardsUntilTheyDropOut) {
  SqliteHistory& sqlite = Open();
  MemoryHistory memory(3);
  fs::create_directories(folder.Path() + "/small");
  // Has a subfolder of its own, as the file name is fixed and `sqlite` already uses it in the
  // folder above.
  SqliteHistory small(folder.Path() + "/small", log, 3);
  const AuditTally tally;
  for (IHistory* history : {static_cast<IHistory*>(&small), static_cast<IHistory*>(&memory)}) {
    const std::optional<std::int64_t> id = history->Append(Round(0));
    ASSERT_TRUE(id);
    ASSERT_TRUE(history->AppendDeal(Deal(*id, kDecks[0], 5), tally));
    ASSERT_TRUE(history->AddPick(*id, {106, 210, true, 5}, 1));
    ASSERT_TRUE(history->AddPick(*id, {301, 412, false, 10}, 2));
    std::vector<DealRecord> deals = history->ReadDeals(10);
    ASSERT_EQ(deals.size(), 1u);
    // A deal keeps the two cards of each pick, in the order added, without the other fields.
    EXPECT_EQ(deals[0].picks, (std::vector<std::array<int, 2>>{{106, 210}, {301, 412}}));
    // Three more deals push the first one out of a store of three. None of them gets a pick, so
    // any pick found afterwards is a leftover.
    for (int n = 1; n <= 3; ++n) {
      const std::optional<std::int64_t> next = history->Append(Round(n));
      ASSERT_TRUE(next);
      ASSERT_TRUE(history->AppendDeal(Deal(*next, kDecks[0], 5), tally));
    }
    deals = history->ReadDeals(10);
    ASSERT_EQ(deals.size(), 3u);
    for (const DealRecord& deal : deals) EXPECT_TRUE(deal.picks.empty());
  }
  // Kept across a reopening, and nothing of a dropped deal left behind.
  const std::optional<std::int64_t> id = sqlite.Append(Round(0));
  ASSERT_TRUE(id);
  ASSERT_TRUE(sqlite.AppendDeal(Deal(*id, kDecks[1], 5), tally));
  ASSERT_TRUE(sqlite.AddPick(*id, {106, 210, true, 5}, 1));
  EXPECT_EQ(Open().ReadDeals(10).at(0).picks, (std::vector<std::array<int, 2>>{{106, 210}}));
  // ReadDeals cannot show picks whose deal is gone, so the table is counted directly. The first
  // deal's two picks must have left with it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder.Path() + "/small/" + SqliteHistory::kFileName).c_str(), &db),
            SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM deal_picks", -1, &count, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0);
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one.
  sqlite3_finalize(count);
  sqlite3_close(db);
}

}  // namespace
}  // namespace cw
