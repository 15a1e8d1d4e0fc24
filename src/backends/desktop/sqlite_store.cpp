/*
 * Opens SQLite files so that a damaged one is set aside and replaced instead of blocking the
 * program. OpenSqliteStore drives it: OpenCheckedDatabase tests the path, checks the content and
 * applies the schema, and its outcome decides what follows. Damaged leads to one move aside and
 * one more try, while Failed, such as a locked file, leaves the file where it is. The connection
 * is closed on each failing path, so a file is renamed only after this code has let go of it.
 */
#include "backends/desktop/sqlite_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace cw {

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xFF gives 11, SQLITE_CORRUPT.
bool IsSqliteDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : _db(db) {
  _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr);
}

// Finalising null does nothing, so a failed prepare needs no special case. The statement must go
// before its connection, since sqlite3_close refuses while one is left.
SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(_statement);
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view value) {
  if (_code == SQLITE_OK) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
    _code = sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
  }
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::int64_t value) {
  if (_code == SQLITE_OK) _code = sqlite3_bind_int64(_statement, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
  if (_code == SQLITE_OK) _code = sqlite3_bind_double(_statement, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::span<const std::uint8_t> bytes) {
  if (_code == SQLITE_OK) {
    // A zero-length blob still binds as a blob, not as NULL.
    static constexpr std::uint8_t kNone = 0;
    _code = sqlite3_bind_blob64(_statement, index, bytes.empty() ? &kNone : bytes.data(),
                                bytes.size(), SQLITE_TRANSIENT);
  }
  return *this;
}

int SqliteStatement::Step() {
  if (_code != SQLITE_OK) return _code;
  const int code = sqlite3_step(_statement);
  // A row or the end is not kept in _code, so stepping can go on; an error is kept and blocks
  // later binds and steps.
  if (code != SQLITE_ROW && code != SQLITE_DONE) _code = code;
  return code;
}

bool SqliteStatement::Run() {
  const int code = Step();
  return code == SQLITE_ROW || code == SQLITE_DONE;
}

int SqliteStatement::Code() const {
  return _code;
}

std::string SqliteStatement::Error() const {
  // The text belongs to the connection, not to this statement, so another call on the connection
  // may replace it.
  return sqlite3_errmsg(_db);
}

// Columns count from 0, while bind indexes count from 1. Valid only while Step's last result was
// SQLITE_ROW; NULL reads as 0.
std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::Real(int column) const {
  return sqlite3_column_double(_statement, column);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(_statement, column);
  // Asked after the text, because fetching it may convert the value and change its length. Using
  // the length keeps embedded zero bytes.
  const int length = sqlite3_column_bytes(_statement, column);
  return text == nullptr
             ? std::string()
             : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::vector<std::uint8_t> SqliteStatement::Blob(int column) const {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(_statement, column));
  const int length = sqlite3_column_bytes(_statement, column);
  if (bytes == nullptr || length <= 0) return {};
  return {bytes, bytes + length};
}

bool IsNewStore(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Any other error, such as a denied lookup, counts as an existing store, so the unsynced path is
  // not taken on a doubt.
  if (error) return error == std::errc::no_such_file_or_directory;
  return size == 0;
}

bool SyncFileData(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fdatasync(fd) == 0;
  ::close(fd);
  return synced;
}

std::string NotARegularFile(const std::filesystem::path& path) {
  struct stat info {};
  // stat follows symbolic links and opens nothing, so a link to a regular file passes and a FIFO
  // cannot block here. A failed stat also gives the empty answer.
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
  const char* what = S_ISFIFO(info.st_mode)                           ? "a FIFO"
                     : S_ISDIR(info.st_mode)                          ? "a folder"
                     : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                     : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                      : "something else";
  return path.string() + " is " + what + ", not a file";
}

std::string NotARegularStore(const std::filesystem::path& path) {
  // The empty suffix tests the database itself; the first unsuitable file ends the search.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path file = path;
    file += suffix;
    if (std::string why = NotARegularFile(file); !why.empty()) return why;
  }
  return {};
}

SqliteOpenResult OpenCheckedDatabase(const std::filesystem::path& path, const char* schema,
                                     int busyTimeoutMs, const char* setup) {
  SqliteOpenResult result;
  // A FIFO or device would be waited on at the first read, for ever: it is no store. Moved aside
  // as a damaged one is, so a new store can start at the path.
  if (std::string why = NotARegularStore(path); !why.empty()) {
    result.error = std::move(why);
    result.outcome = SqliteOpenOutcome::Damaged;
    return result;
  }
  // Settled before the schema is written, after which the file is no longer empty.
  const bool made = IsNewStore(path);
  sqlite3* db = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    // Without a connection (out of memory) there is only the code to tell.
    result.error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
    // A failed open can still hand back a connection, which must be closed; its message was copied
    // first because closing frees it.
    sqlite3_close(db);
    result.outcome =
        IsSqliteDamage(opened) ? SqliteOpenOutcome::Damaged : SqliteOpenOutcome::Failed;
    return result;
  }
  if (busyTimeoutMs > 0) sqlite3_busy_timeout(db, busyTimeoutMs);
  // A file that is not a database only shows at the first statement that reads it.
  char* message = nullptr;
  int code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, &message);
  if (code == SQLITE_OK) {
    // The inner scope finalises the check before the connection can be closed below.
    SqliteStatement check(db, "PRAGMA quick_check");
    code = check.Step();
    if (code == SQLITE_ROW) {
      // A sound file gives the single row "ok"; other text describes a problem. Codes such as
      // SQLITE_BUSY pass through unchanged and end as Failed, so a locked store is not taken for a
      // damaged one.
      code = check.Text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    } else if (code == SQLITE_DONE) {
      code = SQLITE_CORRUPT;
    }
  }
  // A new store's making waits for no sync and writes no journal file (see IsNewStore).
  if (code == SQLITE_OK && made)
    code = sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr,
                        nullptr, &message);
  if (code == SQLITE_OK) {
    // The tables of a new store are made in one transaction: one write, not one each.
    code = sqlite3_exec(db, "BEGIN", nullptr, nullptr, &message);
    // Runs at every opening, not just the first, so the schema must accept tables that already
    // exist and must not begin or commit a transaction itself.
    if (code == SQLITE_OK) code = sqlite3_exec(db, schema, nullptr, nullptr, &message);
    if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &message);
    // Autocommit is 0 only while a transaction is open: a failed BEGIN leaves none, and some
    // errors roll back by themselves. The rollback's own result is dropped so the first failure is
    // the one reported.
    if (code != SQLITE_OK && sqlite3_get_autocommit(db) == 0)
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (code == SQLITE_OK && made)
    code = sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, &message);
  // A write-ahead log's commits are played onto the file's header: the caller makes that durable
  // before its first commit counts on it (headerOwed), and a store never written needs no sync.
  if (code == SQLITE_OK && made && setup != nullptr) {
    // Comes after COMMIT because the journal mode cannot change inside a transaction. An existing
    // store skips this.
    code = sqlite3_exec(db, setup, nullptr, nullptr, &message);
    result.headerOwed = code == SQLITE_OK;
  }
  if (code == SQLITE_OK && made)
    code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    // Each step runs only while code is SQLITE_OK, so a message here belongs to this code. A
    // failed quick_check sets none and falls back to the generic text.
    result.error = message != nullptr ? message : sqlite3_errstr(code);
    result.headerOwed = false;
    sqlite3_free(message);
    sqlite3_close(db);
    result.outcome = IsSqliteDamage(code) ? SqliteOpenOutcome::Damaged : SqliteOpenOutcome::Failed;
    return result;
  }
  result.outcome = SqliteOpenOutcome::Opened;
  result.db = db;
  return result;
}

SqliteMoveResult MoveDatabaseAside(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  SqliteMoveResult result;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = path;
    // Tries .corrupt, then .corrupt-1 up to .corrupt-99.
    aside += attempt == 0 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
    if (fs::exists(aside, error)) continue;
    // The database goes first: if it cannot be renamed, its side files are still in place beside
    // it.
    fs::rename(path, aside, error);
    if (error) {
      result.error = "cannot move the damaged store aside: " + error.message();
      return result;
    }
    // A journal left by the damaged file must not be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      fs::path journal = path;
      journal += suffix;
      if (!fs::exists(journal, error)) continue;
      fs::path journalAside = aside;
      // For a.db moved to a.db.corrupt-1, the log becomes a.db.corrupt-1-wal, the name SQLite
      // looks for beside the moved file.
      journalAside += suffix;
      fs::rename(journal, journalAside, error);
      // Losing the journal is preferred to leaving it where the new database would pick it up.
      if (error) fs::remove(journal, error);
    }
    result.ok = true;
    result.movedTo = std::move(aside);
    return result;
  }
  result.error = "too many damaged stores kept aside";
  return result;
}

SqliteStoreResult OpenSqliteStore(const std::filesystem::path& path, const char* schema,
                                  int busyTimeoutMs, const char* setup) {
  std::error_code ignored;
  // A failure here is not reported by itself; the open that follows fails and gives the error.
  std::filesystem::create_directories(path.parent_path(), ignored);
  SqliteStoreResult store;
  SqliteOpenResult opened = OpenCheckedDatabase(path, schema, busyTimeoutMs, setup);
  if (opened.outcome == SqliteOpenOutcome::Damaged) {
    // Copied, not moved or left for later, since the second opening overwrites the result.
    store.damage = opened.error;
    SqliteMoveResult moved = MoveDatabaseAside(path);
    if (!moved.ok) {
      store.error = std::move(moved.error);
      return store;
    }
    store.movedAside = std::move(moved.movedTo);
    // Tried once more only, so a second Damaged result is returned as an error instead of looping.
    opened = OpenCheckedDatabase(path, schema, busyTimeoutMs, setup);
  }
  // Null unless the last opening succeeded; the caller now owns the connection.
  store.db = opened.db;
  store.headerOwed = opened.headerOwed;
  store.error = std::move(opened.error);
  return store;
}

}  // namespace cw
