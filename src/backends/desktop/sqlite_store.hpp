#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace cw {

// True for the results that mean the file itself is damaged: not a database, or corrupt pages.
bool IsSqliteDamage(int code);

// One prepared statement with bound parameters, finalised on every way out. The first failure
// (prepare, bind or step) is kept: later binds are skipped and Step returns it again.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, std::string_view value);
  SqliteStatement& Bind(int index, std::int64_t value);
  SqliteStatement& Bind(int index, double value);
  SqliteStatement& BindBlob(int index, std::span<const std::uint8_t> bytes);

  // SQLITE_ROW, SQLITE_DONE, or the code that stopped it.
  int Step();
  // Steps once; true on a row or the end.
  [[nodiscard]] bool Run();
  // SQLITE_OK, or the first failure.
  int Code() const;
  // The connection's message for the last failure.
  std::string Error() const;

  std::int64_t Int(int column) const;
  double Real(int column) const;
  // Empty for NULL.
  std::string Text(int column) const;
  // Empty for NULL.
  std::vector<std::uint8_t> Blob(int column) const;

 private:
  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
  int _code = 0;
};

enum class SqliteOpenOutcome { Opened, Damaged, Failed };

struct SqliteOpenResult {
  SqliteOpenOutcome outcome = SqliteOpenOutcome::Failed;
  sqlite3* db = nullptr;  // the caller's to close; null unless Opened
  std::string error;      // empty when Opened
  // A new store set up by `setup`: its file is synced by nobody yet (SyncFileData before the
  // first commit).
  bool headerOwed = false;
};

// Why the path holds something other than a regular file (a FIFO, a device, a folder), for a
// log line; empty when it is a regular file or nothing.
[[nodiscard]] std::string NotARegularFile(const std::filesystem::path& path);
// The same for a database and its side files (-wal, -shm, -journal), which SQLite opens and reads
// as well.
[[nodiscard]] std::string NotARegularStore(const std::filesystem::path& path);

// Opens (or creates) the database read-write with synchronous=FULL, runs PRAGMA quick_check and
// then `schema`. A file that is not a database, or fails the check, comes back Damaged; so does
// something that is not a regular file, unopened. No busy timeout is set when busyTimeoutMs is 0.
// A store made here (no file, or an empty one) gets its tables, and then `setup` (its journal
// mode), without waiting for the disk; see IsNewStore and headerOwed.
[[nodiscard]] SqliteOpenResult OpenCheckedDatabase(const std::filesystem::path& path,
                                                   const char* schema, int busyTimeoutMs,
                                                   const char* setup = nullptr);

// Whether the path holds no store yet: no file, or an empty one. Such a store holds nothing to
// lose, so it is made without syncs: its first write syncs the journal, the folder and the file
// as every write does, and a crash before that leaves no file, an empty one, or one the check at
// the next opening finds damaged and starts afresh.
[[nodiscard]] bool IsNewStore(const std::filesystem::path& path);
// Makes a file's data durable (one sync); false when it cannot be opened or synced.
[[nodiscard]] bool SyncFileData(const std::filesystem::path& path);

struct SqliteMoveResult {
  bool ok = false;
  std::filesystem::path movedTo;
  std::string error;
};

// Renames a damaged database to <path>.corrupt, or .corrupt-1, -2, ... when that is taken (never
// over an earlier one), and moves its -journal, -wal and -shm along so they are not played into
// the next database at that path.
[[nodiscard]] SqliteMoveResult MoveDatabaseAside(const std::filesystem::path& path);

struct SqliteStoreResult {
  sqlite3* db = nullptr;             // the caller's to close; null when it could not be opened
  std::filesystem::path movedAside;  // where a damaged file went; empty when none was moved
  std::string damage;                // what was wrong with the file moved aside
  std::string error;                 // why it could not be opened; empty when open
  bool headerOwed = false;           // as SqliteOpenResult's
};

// Creates the folder, opens the checked database, and when it is damaged moves it aside once and
// starts a new one.
[[nodiscard]] SqliteStoreResult OpenSqliteStore(const std::filesystem::path& path,
                                                const char* schema, int busyTimeoutMs,
                                                const char* setup = nullptr);

}  // namespace cw
