/*
 * Stores rounds, deals, double-up picks and the audit's counts in one SQLite file, turning records
 * into rows and back through small text codecs. Append, AddPick, Clear and AppendDeal take the
 * same path: EnsureWritable, then a lambda that syncs a new store's header, opens a Transaction,
 * runs its statements and commits, yielding one SQLite code. Any code but SQLITE_OK goes to
 * OnFailure after the lambda has ended, so the rollback is done before the connection may be
 * closed. The reads open a closed store first. A null `_db` is the shared sign that the store has
 * to be opened again.
 */
#include "backends/desktop/sqlite_history.hpp"

#include <sqlite3.h>

#include <charconv>
#include <string_view>
#include <utility>

#include "backends/desktop/sqlite_store.hpp"

namespace cw {

namespace {

// A write-ahead log without a sync at every commit: a round costs well under a millisecond on the
// frame that ends it. A power cut may lose the last rounds written, never the store itself; the
// money is kept by its own stores.
// The journal mode cannot change inside the transaction that makes a new store's tables, so it is
// set on each connection after the open.
constexpr const char* kConnection = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
// A new store takes its journal mode as it is made, not as a write of its own.
constexpr const char* kNewStoreSetup = "PRAGMA journal_mode = WAL";
// The triggers dictate the order in AppendDeal: adding or trimming deals empties deal_tally, so
// the counts are read before the insert and written back last. The update trigger leaves out the
// seed, so RevealSeed keeps the counts. AUTOINCREMENT never gives an id twice, not even after
// Clear, which lets the trims work by id alone.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS rounds("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, variant TEXT NOT NULL, time INTEGER NOT NULL,"
    " denom INTEGER NOT NULL, bet INTEGER NOT NULL, hands INTEGER NOT NULL,"
    " dealt TEXT NOT NULL, held INTEGER NOT NULL, drawn TEXT NOT NULL, counts TEXT NOT NULL,"
    " payout INTEGER NOT NULL, cash_after INTEGER NOT NULL, picks TEXT NOT NULL);"
    // Every card of many more rounds, two bytes a card, for the audit and the seeds' check.
    "CREATE TABLE IF NOT EXISTS deals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, round_id INTEGER NOT NULL, jokers INTEGER NOT NULL,"
    " deuces INTEGER NOT NULL, commitment TEXT NOT NULL, seed TEXT NOT NULL, cards BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS deals_round ON deals(round_id);"
    // The double-up picks' cards of each deal, "dealer,picked,...", dropped with the deal.
    "CREATE TABLE IF NOT EXISTS deal_picks(round_id INTEGER PRIMARY KEY, cards TEXT NOT NULL);"
    // The audit's counts of every deal kept, one row, written in the step that adds a deal. Any
    // other change to the deals' cards drops it, so that it is made afresh from them.
    "CREATE TABLE IF NOT EXISTS deal_tally("
    " id INTEGER PRIMARY KEY CHECK (id = 1), counts BLOB NOT NULL, deals INTEGER NOT NULL);"
    "CREATE TRIGGER IF NOT EXISTS deals_added AFTER INSERT ON deals"
    " BEGIN DELETE FROM deal_tally; END;"
    "CREATE TRIGGER IF NOT EXISTS deals_dropped AFTER DELETE ON deals"
    " BEGIN DELETE FROM deal_tally; END;"
    "CREATE TRIGGER IF NOT EXISTS deals_changed AFTER UPDATE OF round_id, jokers, deuces, cards"
    " ON deals BEGIN DELETE FROM deal_tally; END";
// A rebuild of the counts reads the deals this many at a time.
constexpr std::size_t kTallyChunk = 4096;

// Numbers in a text column: values joined by `separator`, parsed back leniently (a value that
// does not parse reads as 0, so one bad row cannot stop a read).
std::string Join(const std::vector<std::int64_t>& values, char separator) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += separator;
    text += std::to_string(values[i]);
  }
  return text;
}

// An empty text gives no values, and a separator at the very end adds none. from_chars leaves
// `value` untouched when it fails or overflows, hence the 0, and stops at the first character that
// is no digit: "5,,7x" gives 5, 0, 7.
std::vector<std::int64_t> Split(std::string_view text, char separator) {
  std::vector<std::int64_t> values;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    const std::string_view part = text.substr(0, end);
    std::int64_t value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return values;
}

// The braces pick the vector's range constructor, which widens each int to 64 bits.
std::string CardsText(const std::array<int, 5>& cards) {
  return Join({cards.begin(), cards.end()}, ',');
}

// Five cards come out whatever the text holds: missing ones stay 0, extra ones are ignored.
std::array<int, 5> CardsFrom(std::string_view text) {
  std::array<int, 5> cards{};
  const std::vector<std::int64_t> values = Split(text, ',');
  for (std::size_t i = 0; i < cards.size() && i < values.size(); ++i)
    cards[i] = static_cast<int>(values[i]);
  return cards;
}

// Flat pairs of type and count: type 3 twice and type 7 once become "3,2,7,1". CountsFrom must
// read them in the same order.
std::string CountsText(const std::vector<HandTypeCount>& counts) {
  std::vector<std::int64_t> values;
  for (const HandTypeCount& count : counts) {
    values.push_back(count.type);
    values.push_back(count.count);
  }
  return Join(values, ',');
}

std::vector<HandTypeCount> CountsFrom(std::string_view text) {
  const std::vector<std::int64_t> values = Split(text, ',');
  std::vector<HandTypeCount> counts;
  // A type left without its count at the end is dropped. The test adds to `i` because size() - 1
  // would wrap round on an empty list.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2)
    counts.push_back({static_cast<int>(values[i]), static_cast<int>(values[i + 1])});
  return counts;
}

// Four numbers a pick, in the order dealer, picked, won, stake: a won pick of 12 and 30 at stake
// 50 is "12,30,1,50". PicksFrom steps by the same four and drops an incomplete group at the end.
std::string PicksText(const std::vector<DoublePick>& picks) {
  std::vector<std::int64_t> values;
  for (const DoublePick& pick : picks) {
    values.insert(values.end(), {pick.dealer, pick.picked, pick.won ? 1 : 0, pick.stake});
  }
  return Join(values, ',');
}

std::vector<DoublePick> PicksFrom(std::string_view text) {
  const std::vector<std::int64_t> values = Split(text, ',');
  std::vector<DoublePick> picks;
  for (std::size_t i = 0; i + 3 < values.size(); i += 4) {
    picks.push_back({static_cast<int>(values[i]), static_cast<int>(values[i + 1]),
                     values[i + 2] != 0, values[i + 3]});
  }
  return picks;
}

// Bit i stands for position i: holding the first and third cards gives 1 + 4 = 5. ReadLast takes
// the bits apart in the same order.
std::int64_t HeldMask(const std::array<bool, 5>& held) {
  std::int64_t mask = 0;
  for (std::size_t i = 0; i < held.size(); ++i)
    if (held[i]) mask |= std::int64_t{1} << i;
  return mask;
}

// Rolls back unless committed, so a failure half-way leaves the store as it was.
class Transaction {
 public:
  // IMMEDIATE takes the write lock at once, so a store locked by another writer shows here and not
  // half-way through the statements. A constructor cannot return the code, so it is kept for
  // Begun.
  explicit Transaction(sqlite3* db) : _db(db) {
    _code = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  // Statements declared after the transaction are destroyed before it, so they are gone when this
  // rolls back.
  ~Transaction() {
    if (_open) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // Must be called right after construction: it both reports whether BEGIN worked and arms the
  // rollback. A failed BEGIN leaves nothing to roll back.
  int Begun() {
    _open = _code == SQLITE_OK;
    return _code;
  }
  // A failed commit keeps `_open` set, so the destructor still rolls back.
  int Commit() {
    const int code = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) _open = false;
    return code;
  }

 private:
  sqlite3* _db;
  int _code;
  bool _open = false;
};

}  // namespace

// A store that will not open is logged, not thrown: the object stays usable with a null `_db`, and
// later calls try again.
SqliteHistory::SqliteHistory(std::filesystem::path dataFolder, ILog& log, std::size_t keptDeals)
    : _path(std::move(dataFolder) / kFileName), _log(log), _keptDeals(keptDeals) {
  Open();
}

SqliteHistory::~SqliteHistory() {
  Close();
}

// Overwrites `_db` without closing it, so it may be called only while `_db` is null. After it
// `_db` may still be null, or a connection that can only read.
void SqliteHistory::Open() {
  SqliteStoreResult opened = OpenSqliteStore(_path, kSchema, 0, kNewStoreSetup);
  _db = opened.db;
  // Kept across a reopen of the same file: it is owed until a sync succeeds.
  _headerOwed = _headerOwed || opened.headerOwed;
  Configure();
  if (!opened.movedAside.empty()) {
    _movedAside = opened.movedAside;
    _log.Error("history: " + _path.string() + " was damaged; moved to " + _movedAside.string() +
               " and a new one started (" + opened.damage + ")");
  }
  const bool usable = _db != nullptr && sqlite3_db_readonly(_db, "main") != 1;
  // Said once until it can be written again, not at every round.
  if (!usable && !_unusableReported) {
    _log.Error("history: " + _path.string() +
               (_db == nullptr ? " cannot be opened: " + opened.error
                               : std::string(" can only be read; rounds are not recorded")));
    _unusableReported = true;
  } else if (usable && _unusableReported) {
    _log.Info("history: " + _path.string() + " can be written again");
    _unusableReported = false;
  }
}

bool SqliteHistory::EnsureWritable() {
  // A store opened read-only (its folder or file was, then) stays so on its own: it is opened
  // again, so rounds are recorded once the folder can be written.
  if (_db != nullptr && sqlite3_db_readonly(_db, "main") != 1) return true;
  // Open would otherwise lose the old connection. While the folder stays read-only, each write
  // pays for this close and reopen; `_unusableReported` keeps the log to one line.
  Close();
  Open();
  return _db != nullptr && sqlite3_db_readonly(_db, "main") != 1;
}

// sqlite3_close_v2 accepts statements that are not finalized yet and frees the connection with the
// last of them. That is needed because ReadLast, ReadDeals and RevealSeed report a failure while
// their own statement is still in scope.
void SqliteHistory::Close() {
  if (_db != nullptr) sqlite3_close_v2(_db);
  _db = nullptr;
}

// Afterwards `_db` may be the same connection, null or a fresh store, so callers must return
// without touching it or their statements. The failed call is not repeated: a round that met the
// damage is not in the new store.
void SqliteHistory::OnFailure(int code, std::string_view what) {
  if (!IsSqliteDamage(code)) {
    _log.Error("history: " + std::string(what) + " failed: " + sqlite3_errstr(code));
    // A folder that could not be written (read-only, gone, out of room) may come back: the next
    // write opens the store afresh.
    const int primary = code & 0xFF;
    // Extended codes carry the primary one in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xFF is 10, SQLITE_IOERR. Other failures, such as a busy store, keep the connection.
    if (primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)
      Close();
    return;
  }
  // Closed first, so that this connection does not hold the file while it is moved.
  Close();
  SqliteMoveResult moved = MoveDatabaseAside(_path);
  // `_db` stays null here, so the next call goes through Open again.
  if (!moved.ok) {
    _log.Error("history: " + _path.string() + " is damaged and stays: " + moved.error);
    return;
  }
  _movedAside = moved.movedTo;
  _log.Error("history: " + _path.string() + " was damaged; moved to " + _movedAside.string() +
             " and a new one started");
  SqliteOpenResult reopened = OpenCheckedDatabase(_path, kSchema, 0, kNewStoreSetup);
  _db = reopened.db;
  _headerOwed = _headerOwed || reopened.headerOwed;
  Configure();
}

bool SqliteHistory::HeaderDurable() {
  if (!_headerOwed) return true;
  // A failed sync leaves the debt standing. Callers then return SQLITE_IOERR before they begin a
  // transaction, so nothing is committed and the next write tries the sync again.
  _headerOwed = !SyncFileData(_path);
  return !_headerOwed;
}

// A failure is only logged, as the store works with the journal it has. sqlite3_exec stops at the
// first error, so if the journal mode fails, the sync setting is not reached either.
void SqliteHistory::Configure() {
  if (_db == nullptr) return;
  const int code = sqlite3_exec(_db, kConnection, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK)
    _log.Error("history: " + _path.string() + " keeps its journal: " + sqlite3_errstr(code));
}

std::optional<std::int64_t> SqliteHistory::Append(const RoundRecord& round) {
  if (!EnsureWritable()) return std::nullopt;
  std::int64_t id = 0;
  // Each step hands back its own code unless it is SQLITE_DONE. That value must not leave the
  // lambda as a success, since the check below knows only SQLITE_OK, which comes from the commit.
  const int code = [&] {
    if (!HeaderDurable()) return SQLITE_IOERR;
    Transaction transaction(_db);
    if (const int begun = transaction.Begun(); begun != SQLITE_OK) return begun;
    SqliteStatement insert(
        _db,
        "INSERT INTO rounds(variant, time, denom, bet, hands, dealt, held, drawn, counts, payout,"
        " cash_after, picks) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    insert.Bind(1, round.variant)
        .Bind(2, round.time)
        .Bind(3, round.denom)
        .Bind(4, static_cast<std::int64_t>(round.bet))
        .Bind(5, static_cast<std::int64_t>(round.hands))
        .Bind(6, CardsText(round.dealt))
        .Bind(7, HeldMask(round.held))
        .Bind(8, CardsText(round.drawn))
        .Bind(9, CountsText(round.counts))
        .Bind(10, round.payout)
        .Bind(11, round.cashAfter)
        .Bind(12, PicksText(round.picks));
    if (const int step = insert.Step(); step != SQLITE_DONE) return step;
    id = sqlite3_last_insert_rowid(_db);
    SqliteStatement trim(_db, "DELETE FROM rounds WHERE id <= ?1");
    // Trims by id, not by counting rows: if 1000 were kept, new id 1500 would delete up to 500 and
    // leave 501 to 1500. In a young store the limit is zero or negative and nothing matches.
    trim.Bind(1, id - static_cast<std::int64_t>(kKeptRounds));
    if (const int step = trim.Step(); step != SQLITE_DONE) return step;
    return transaction.Commit();
  }();
  if (code != SQLITE_OK) {
    OnFailure(code, "appending a round");
    return std::nullopt;
  }
  return id;
}

// True only when the round was still stored and both tables were committed. The round's picks and
// cash and the deal's cards change together or not at all.
bool SqliteHistory::AddPick(std::int64_t id, const DoublePick& pick, std::int64_t cashAfter) {
  if (!EnsureWritable()) return false;
  bool found = false;
  const int code = [&] {
    if (!HeaderDurable()) return SQLITE_IOERR;
    Transaction transaction(_db);
    if (const int begun = transaction.Begun(); begun != SQLITE_OK) return begun;
    std::vector<DoublePick> picks;
    {
      // The inner block ends this read before the same row is updated; `picks` holds parsed
      // numbers and outlives it.
      SqliteStatement read(_db, "SELECT picks FROM rounds WHERE id = ?1");
      read.Bind(1, id);
      const int step = read.Step();
      // Not a failure: `found` stays false, the empty transaction is rolled back and the store
      // stays open.
      if (step == SQLITE_DONE) return SQLITE_OK;  // dropped already: nothing to add to
      if (step != SQLITE_ROW) return step;
      picks = PicksFrom(read.Text(0));
    }
    picks.push_back(pick);
    SqliteStatement update(_db, "UPDATE rounds SET picks = ?1, cash_after = ?2 WHERE id = ?3");
    update.Bind(1, PicksText(picks)).Bind(2, cashAfter).Bind(3, id);
    if (const int written = update.Step(); written != SQLITE_DONE) return written;
    // The first pick inserts "12,30"; a second one appends to give "12,30,5,41". Without a stored
    // deal for the round the SELECT yields no row and nothing is written. SQLite also needs a
    // WHERE on that SELECT, or it could take ON CONFLICT for a join's ON.
    SqliteStatement cards(_db,
                          "INSERT INTO deal_picks(round_id, cards) SELECT ?1, ?2"
                          " WHERE EXISTS(SELECT 1 FROM deals WHERE round_id = ?1)"
                          " ON CONFLICT(round_id) DO UPDATE SET cards = cards || ',' || ?2");
    cards.Bind(1, id).Bind(2, Join({pick.dealer, pick.picked}, ','));
    if (const int written = cards.Step(); written != SQLITE_DONE) return written;
    found = true;
    return transaction.Commit();
  }();
  if (code != SQLITE_OK) {
    OnFailure(code, "adding a pick");
    return false;
  }
  return found;
}

// Returns the newest `count` rounds, oldest first. No store, a zero count and a failed read all
// give an empty list.
std::vector<RoundRecord> SqliteHistory::ReadLast(std::size_t count) {
  std::vector<RoundRecord> rounds;
  if (_db == nullptr) Open();
  if (_db == nullptr || count == 0) return rounds;
  // The inner query picks the newest rows and the outer one turns them round: with ids 1 to 10 and
  // a count of 3, it finds 10, 9, 8 and returns 8, 9, 10.
  SqliteStatement read(_db,
                       "SELECT id, variant, time, denom, bet, hands, dealt, held, drawn, counts,"
                       " payout, cash_after, picks FROM"
                       " (SELECT * FROM rounds ORDER BY id DESC LIMIT ?1) ORDER BY id");
  read.Bind(1, static_cast<std::int64_t>(count));
  int step = SQLITE_OK;
  while ((step = read.Step()) == SQLITE_ROW) {
    RoundRecord& round = rounds.emplace_back();
    round.id = read.Int(0);
    round.variant = read.Text(1);
    round.time = read.Int(2);
    round.denom = read.Int(3);
    round.bet = static_cast<int>(read.Int(4));
    round.hands = static_cast<int>(read.Int(5));
    round.dealt = CardsFrom(read.Text(6));
    const std::int64_t mask = read.Int(7);
    for (std::size_t i = 0; i < round.held.size(); ++i) round.held[i] = (mask >> i & 1) != 0;
    round.drawn = CardsFrom(read.Text(8));
    round.counts = CountsFrom(read.Text(9));
    round.payout = read.Int(10);
    round.cashAfter = read.Int(11);
    round.picks = PicksFrom(read.Text(12));
  }
  if (step != SQLITE_DONE) {
    OnFailure(step, "reading the rounds");
    // Rows read before the failure are given up, so a caller never takes a part for the whole.
    return {};
  }
  return rounds;
}

bool SqliteHistory::Clear() {
  if (!EnsureWritable()) return false;
  const int code = [&] {
    if (!HeaderDurable()) return SQLITE_IOERR;
    Transaction transaction(_db);
    if (const int begun = transaction.Begun(); begun != SQLITE_OK) return begun;
    SqliteStatement rounds(_db, "DELETE FROM rounds");
    if (const int step = rounds.Step(); step != SQLITE_DONE) return step;
    // deal_tally is cleared by name because its trigger fires per deleted deal: with no deals
    // stored, a row that ReadDealTally wrote for zero deals would stay.
    for (const char* sql :
         {"DELETE FROM deals", "DELETE FROM deal_picks", "DELETE FROM deal_tally"}) {
      SqliteStatement clear(_db, sql);
      if (const int step = clear.Step(); step != SQLITE_DONE) return step;
    }
    return transaction.Commit();
  }();
  if (code != SQLITE_OK) {
    OnFailure(code, "clearing");
    return false;
  }
  return true;
}

// Adds the deal, drops those beyond the kept number and carries the counts forward without reading
// the other deals again. All of it is one transaction, so the counts cannot disagree with the
// deals they describe.
bool SqliteHistory::AppendDeal(const DealRecord& deal, const IDealTally& tally) {
  if (!EnsureWritable()) return false;
  const int code = [&] {
    if (!HeaderDurable()) return SQLITE_IOERR;
    Transaction transaction(_db);
    if (const int begun = transaction.Begun(); begun != SQLITE_OK) return begun;
    // The counts as they stand: kept on only when they are there, or when there is no deal yet.
    std::optional<std::vector<std::uint8_t>> before;
    std::int64_t counted = 0;
    {
      // Three cases: a stored row is returned as it is; a store without deals or counts gives NULL
      // and 0, a start from nothing; deals without counts give no row, so `before` stays empty and
      // the counts are left for ReadDealTally to rebuild. This must precede the insert, whose
      // trigger deletes the row.
      SqliteStatement read(
          _db,
          "SELECT counts, deals FROM deal_tally UNION ALL SELECT NULL, 0 WHERE NOT EXISTS"
          " (SELECT 1 FROM deals) AND NOT EXISTS (SELECT 1 FROM deal_tally)");
      const int step = read.Step();
      if (step == SQLITE_ROW) {
        before = read.Blob(0);
        counted = read.Int(1);
      }
      if (step != SQLITE_ROW && step != SQLITE_DONE) return step;
    }
    SqliteStatement insert(_db,
                           "INSERT INTO deals(round_id, jokers, deuces, commitment, seed, cards)"
                           " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, deal.roundId)
        .Bind(2, static_cast<std::int64_t>(deal.isJoker))
        .Bind(3, static_cast<std::int64_t>(deal.isDeuce ? 1 : 0))
        .Bind(4, deal.commitment)
        .Bind(5, deal.seed)
        .BindBlob(6, deal.cards);
    if (const int step = insert.Step(); step != SQLITE_DONE) return step;
    // With 4 deals kept and new id 10 this is 6: deals up to 6 go, 7 to 10 stay.
    const std::int64_t oldest = static_cast<std::int64_t>(sqlite3_last_insert_rowid(_db)) -
                                static_cast<std::int64_t>(_keptDeals);
    // The deals that drop out, taken out of the counts in the same step.
    std::vector<DealRecord> removed;
    {
      // Read before the DELETE, as the tally needs their cards to subtract them. Commitment and
      // seed are not fetched.
      SqliteStatement read(_db, "SELECT round_id, jokers, deuces, cards FROM deals WHERE id <= ?1");
      read.Bind(1, oldest);
      int step = SQLITE_OK;
      while ((step = read.Step()) == SQLITE_ROW) {
        DealRecord& gone = removed.emplace_back();
        gone.roundId = read.Int(0);
        gone.isJoker = static_cast<int>(read.Int(1));
        gone.isDeuce = read.Int(2) != 0;
        gone.cards = read.Blob(3);
      }
      if (step != SQLITE_DONE) return step;
    }
    SqliteStatement trim(_db, "DELETE FROM deals WHERE id <= ?1");
    trim.Bind(1, oldest);
    if (const int step = trim.Step(); step != SQLITE_DONE) return step;
    // No stored deal has a round id below the minimum, so these picks have lost theirs.
    SqliteStatement trimPicks(
        _db, "DELETE FROM deal_picks WHERE round_id < (SELECT MIN(round_id) FROM deals)");
    if (const int step = trimPicks.Step(); step != SQLITE_DONE) return step;
    if (before) {
      // If the tally returns nothing, no counts are written but the deal is still committed; the
      // next ReadDealTally makes them afresh.
      const std::optional<std::vector<std::uint8_t>> after =
          tally.Update(*before, std::span(&deal, 1), removed);
      if (after) {
        // Has to come after the insert and the trim, whose triggers would wipe it. They have
        // emptied the table, so a plain INSERT meets no row with id 1.
        SqliteStatement write(_db, "INSERT INTO deal_tally(id, counts, deals) VALUES(1, ?1, ?2)");
        // ReadDealTally compares this number with the deals stored: 4 counted, 1 added and 1
        // removed give 4 again.
        write.BindBlob(1, *after).Bind(2, counted + 1 - static_cast<std::int64_t>(removed.size()));
        if (const int step = write.Step(); step != SQLITE_DONE) return step;
      }
    }
    return transaction.Commit();
  }();
  if (code != SQLITE_OK) {
    OnFailure(code, "appending a deal");
    return false;
  }
  return true;
}

// Returns the stored counts if they match the deals, else rebuilds them from every deal; the flag
// in the result is true for a rebuild. Nothing is returned when the store cannot be opened or
// read, or when the tally refuses the deals.
std::optional<DealTallyRead> SqliteHistory::ReadDealTally(const IDealTally& tally) {
  if (_db == nullptr) Open();
  if (_db == nullptr) return std::nullopt;
  std::optional<DealTallyRead> result;
  const int code = [&] {
    // The rebuild is written back in the same step when the store can be written; else it is
    // only read.
    const bool writable =
        sqlite3_db_readonly(_db, "main") != 1 &&
        sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A plain BEGIN still gives one snapshot, so the number of deals, the counts and the cards
    // belong together even if another connection writes meanwhile.
    if (!writable) {
      if (const int begun = sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr);
          begun != SQLITE_OK)
        return begun;
    }
    // Every early return inside passes the single ROLLBACK or COMMIT below, and the statements are
    // out of scope by then.
    const int done = [&] {
      std::int64_t kept = 0;
      {
        SqliteStatement count(_db, "SELECT COUNT(*) FROM deals");
        if (const int step = count.Step(); step != SQLITE_ROW) return step;
        kept = count.Int(0);
      }
      {
        SqliteStatement read(_db, "SELECT counts, deals FROM deal_tally");
        const int step = read.Step();
        if (step != SQLITE_ROW && step != SQLITE_DONE) return step;
        // Counts made for another number of deals are ignored and rebuilt.
        if (step == SQLITE_ROW && read.Int(1) == kept) {
          std::vector<std::uint8_t> counts = read.Blob(0);
          // An update that adds and removes nothing serves as a check that the tally accepts the
          // stored bytes; its result is not used.
          if (tally.Update(counts, {}, {})) {
            result = DealTallyRead{std::move(counts), false};
            return SQLITE_OK;
          }
        }
      }
      // in_place makes an empty vector that is present, the starting point of the rebuild. A plain
      // optional would mean "refused" and end it without counts.
      std::optional<std::vector<std::uint8_t>> counts(std::in_place);
      {
        SqliteStatement read(_db, "SELECT round_id, jokers, deuces, cards FROM deals ORDER BY id");
        std::vector<DealRecord> chunk;
        int step = SQLITE_OK;
        const auto add = [&] {
          // Once the tally refuses a chunk, `counts` stays empty and later chunks are read and
          // dropped.
          if (counts) counts = tally.Update(*counts, chunk, {});
          chunk.clear();
        };
        while ((step = read.Step()) == SQLITE_ROW) {
          DealRecord& deal = chunk.emplace_back();
          deal.roundId = read.Int(0);
          deal.isJoker = static_cast<int>(read.Int(1));
          deal.isDeuce = read.Int(2) != 0;
          deal.cards = read.Blob(3);
          if (chunk.size() == kTallyChunk) add();
        }
        if (step != SQLITE_DONE) return step;
        // The last, shorter chunk: 10000 deals make two of 4096 and one of 1808. It may be empty,
        // and with no deals it is the only call.
        add();
      }
      // A refusal by the tally is no store failure, so it skips OnFailure and the caller gets no
      // result.
      if (!counts) return SQLITE_OK;
      if (writable) {
        // REPLACE, because a row that was just judged stale may still hold id 1. The deals are not
        // touched, so no trigger fires.
        SqliteStatement write(
            _db, "INSERT OR REPLACE INTO deal_tally(id, counts, deals) VALUES(1, ?1, ?2)");
        write.BindBlob(1, *counts).Bind(2, kept);
        if (const int step = write.Step(); step != SQLITE_DONE) return step;
      }
      result = DealTallyRead{std::move(*counts), true};
      return SQLITE_OK;
    }();
    if (done != SQLITE_OK) {
      sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
      return done;
    }
    return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
  }();
  if (code != SQLITE_OK) {
    OnFailure(code, "reading the audit's counts");
    return std::nullopt;
  }
  return result;
}

// A single statement is its own transaction, so none is opened here.
bool SqliteHistory::RevealSeed(std::int64_t roundId, const std::string& seed) {
  if (!EnsureWritable()) return false;
  SqliteStatement update(_db, "UPDATE deals SET seed = ?1 WHERE round_id = ?2 AND seed = ''");
  update.Bind(1, seed).Bind(2, roundId);
  const int code = update.Step();
  if (code != SQLITE_DONE) {
    OnFailure(code, "revealing a seed");
    return false;
  }
  // Zero rows is an ordinary outcome, for instance when the deal has been trimmed: false without a
  // log line.
  return sqlite3_changes(_db) > 0;
}

std::vector<DealRecord> SqliteHistory::ReadDeals(std::size_t count) {
  std::vector<DealRecord> deals;
  if (_db == nullptr) Open();
  if (_db == nullptr || count == 0) return deals;
  // The limit sits inside the subquery, so it counts deals. LEFT JOIN keeps the deals that have no
  // picks.
  SqliteStatement read(_db,
                       "SELECT d.round_id, d.jokers, d.deuces, d.commitment, d.seed, d.cards,"
                       " p.cards FROM (SELECT * FROM deals ORDER BY id DESC LIMIT ?1) d"
                       " LEFT JOIN deal_picks p ON p.round_id = d.round_id ORDER BY d.id");
  read.Bind(1, static_cast<std::int64_t>(count));
  int step = SQLITE_OK;
  while ((step = read.Step()) == SQLITE_ROW) {
    DealRecord& deal = deals.emplace_back();
    deal.roundId = read.Int(0);
    deal.isJoker = static_cast<int>(read.Int(1));
    deal.isDeuce = read.Int(2) != 0;
    deal.commitment = read.Text(3);
    deal.seed = read.Text(4);
    deal.cards = read.Blob(5);
    const std::vector<std::int64_t> picks = Split(read.Text(6), ',');
    // Pairs of dealer and picked card, as AddPick wrote them: "12,30,5,41" gives two picks.
    for (std::size_t i = 0; i + 1 < picks.size(); i += 2)
      deal.picks.push_back({static_cast<int>(picks[i]), static_cast<int>(picks[i + 1])});
  }
  if (step != SQLITE_DONE) {
    OnFailure(step, "reading the deals");
    return {};
  }
  return deals;
}

}  // namespace cw
