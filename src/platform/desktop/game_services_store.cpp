/*
 * Keeps the sign-in answer, the best scores and the achievement progress in one SQLite file in the
 * data folder. The constructor goes through Open, which checks the file, moves a damaged one aside
 * and starts a new one. The calls that read or write test _db first, so with no open store they
 * return an empty or false result without touching SQLite. Each runs a single Statement and passes
 * an unexpected code to Failed, which records the message and, for damage, replaces the store
 * during the run.
 */
#include "platform/desktop/game_services_store.hpp"

#include <sqlite3.h>

#include <system_error>
#include <utility>

namespace cw {
namespace {

// Runs at every open, so each table is created only if missing. The primary keys are what the ON
// CONFLICT clauses of the writes depend on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY, best INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, progress REAL NOT NULL);";

constexpr std::string_view kAnswerKey = "sign_in";

// SQLite can return extended codes that hold the primary code in the low byte: SQLITE_CORRUPT_VTAB
// is 267, and 267 & 0xFF is 11, SQLITE_CORRUPT. Other failures, such as a busy or full disk, do
// not count as damage and leave the file where it is.
bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement with bound parameters, finalised on every way out.
class Statement {
 public:
  // A failed prepare leaves its code in _code; Bind then does nothing and Step returns that code,
  // so callers need to check only the result of Step.
  Statement(sqlite3* db, const char* sql) {
    _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr);
  }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view value) {
    if (_code == SQLITE_OK) {
      // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the view need not live until
      // Step.
      _code = sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
    }
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    if (_code == SQLITE_OK) _code = sqlite3_bind_int64(_statement, index, value);
    return *this;
  }
  Statement& Bind(int index, double value) {
    if (_code == SQLITE_OK) _code = sqlite3_bind_double(_statement, index, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE, or the code that stopped it.
  int Step() {
    if (_code != SQLITE_OK) return _code;
    const int code = sqlite3_step(_statement);
    if (code != SQLITE_ROW && code != SQLITE_DONE) _code = code;
    return code;
  }
  int Code() const { return _code; }

  std::int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
  double Real(int column) const { return sqlite3_column_double(_statement, column); }
  std::string Text(int column) const {
    // The text is fetched before its length, so that the length counts the UTF-8 bytes. SQL NULL
    // comes back as a null pointer and becomes an empty string.
    const auto* text = sqlite3_column_text(_statement, column);
    const int length = sqlite3_column_bytes(_statement, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  }

 private:
  sqlite3_stmt* _statement = nullptr;
  int _code = SQLITE_OK;
};

}  // namespace

GameServicesStore::GameServicesStore(std::filesystem::path dataFolder) {
  // No folder must not mean a file in whatever the working directory is.
  if (dataFolder.empty()) {
    _lastError = "no data folder";
    return;
  }
  _path = std::move(dataFolder) / kFileName;
  Open();
}

GameServicesStore::~GameServicesStore() {
  Close();
}

void GameServicesStore::Open() {
  std::error_code ignored;
  // The error can be ignored: if the folder is really missing, opening the file fails and sets
  // _lastError.
  std::filesystem::create_directories(_path.parent_path(), ignored);
  OpenOutcome outcome = TryOpen();
  // A damaged file gets one replacement only; if the second try fails too, the store stays closed.
  if (outcome == OpenOutcome::Damaged && MoveAside()) outcome = TryOpen();
  if (outcome != OpenOutcome::Opened) Close();
}

void GameServicesStore::Close() {
  if (_db != nullptr) sqlite3_close(_db);
  _db = nullptr;
}

GameServicesStore::OpenOutcome GameServicesStore::TryOpen() {
  Close();
  const int opened =
      sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    // The message belongs to the connection, so it is copied before Close. The connection is null
    // when SQLite could not even allocate it.
    _lastError = _db != nullptr ? sqlite3_errmsg(_db) : "cannot open the game-services store";
    Close();
    return IsDamage(opened) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  }
  // Waits up to 200 ms for a lock held by another connection before a statement gives up as busy.
  sqlite3_busy_timeout(_db, 200);
  // A file that is not a database only shows at the first statement that reads it.
  char* message = nullptr;
  int code = sqlite3_exec(_db, "PRAGMA synchronous = FULL", nullptr, nullptr, &message);
  if (code == SQLITE_OK) {
    Statement check(_db, "PRAGMA quick_check");
    code = check.Step();
    if (code == SQLITE_ROW) {
      // A sound file yields one row reading "ok"; other text describes a problem, and no row at
      // all is treated as damage too.
      code = check.Text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
    } else if (code == SQLITE_DONE) {
      code = SQLITE_CORRUPT;
    }
  }
  if (code == SQLITE_OK) code = sqlite3_exec(_db, kSchema, nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    // A failure found by quick_check sets no message, so the general text for the code is used.
    _lastError = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    Close();
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  }
  _lastError.clear();
  return OpenOutcome::Opened;
}

// Tries the suffix ".corrupt", then ".corrupt-1" up to ".corrupt-99", and takes the first free
// name, so earlier damaged files are kept. Call it with the connection closed; _path is free for a
// new file when it returns true.
bool GameServicesStore::MoveAside() {
  namespace fs = std::filesystem;
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path aside = _path;
    aside += attempt == 0 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
    if (fs::exists(aside, error)) continue;
    fs::rename(_path, aside, error);
    if (error) {
      _lastError = "cannot move the damaged store aside: " + error.message();
      return false;
    }
    // A journal of the damaged file must not be rolled into the new one.
    fs::path journal = _path;
    journal += "-journal";
    if (fs::exists(journal, error)) {
      fs::path journalAside = aside;
      journalAside += "-journal";
      fs::rename(journal, journalAside, error);
      if (error) fs::remove(journal, error);
    }
    _movedAside = aside;
    return true;
  }
  _lastError = "too many damaged stores kept aside";
  return false;
}

// The message is taken first, while the connection still has it. The failed call is not repeated
// on the new store, so its caller still gets a failure; a successful Open also clears _lastError.
void GameServicesStore::Failed(int code) {
  _lastError = _db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
  // Damage found by a statement after opening: the rest of the run uses a new store.
  if (!IsDamage(code)) return;
  Close();
  if (MoveAside()) Open();
}

// A missing row, a failed read and an unknown text all give None, so the caller cannot tell them
// apart.
SignInAnswer GameServicesStore::Answer() {
  if (_db == nullptr) return SignInAnswer::None;
  Statement read(_db, "SELECT value FROM settings WHERE key = ?1");
  read.Bind(1, kAnswerKey);
  const int code = read.Step();
  if (code == SQLITE_DONE) return SignInAnswer::None;
  if (code != SQLITE_ROW) {
    Failed(code);
    return SignInAnswer::None;
  }
  const std::string value = read.Text(0);
  if (value == "accepted") return SignInAnswer::Accepted;
  if (value == "declined") return SignInAnswer::Declined;
  return SignInAnswer::None;
}

bool GameServicesStore::SetAnswer(SignInAnswer answer) {
  if (_db == nullptr) return false;
  const char* value = answer == SignInAnswer::Accepted   ? "accepted"
                      : answer == SignInAnswer::Declined ? "declined"
                                                         : "none";
  Statement write(_db,
                  "INSERT INTO settings(key, value) VALUES(?1, ?2)"
                  " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  write.Bind(1, kAnswerKey).Bind(2, std::string_view(value));
  const int code = write.Step();
  if (code != SQLITE_DONE) {
    Failed(code);
    return false;
  }
  return true;
}

// The larger score wins inside one statement: with 120 stored, submitting 90 keeps 120 and still
// returns true, while 150 replaces it. A first score is inserted as it is.
bool GameServicesStore::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  if (_db == nullptr) return false;
  Statement write(_db,
                  "INSERT INTO scores(leaderboard, best) VALUES(?1, ?2)"
                  " ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best)");
  write.Bind(1, leaderboardId).Bind(2, score);
  const int code = write.Step();
  if (code != SQLITE_DONE) {
    Failed(code);
    return false;
  }
  return true;
}

// Empty both when no score was submitted and when the read failed; only a failure goes to Failed.
std::optional<std::int64_t> GameServicesStore::BestScore(std::string_view leaderboardId) {
  if (_db == nullptr) return std::nullopt;
  Statement read(_db, "SELECT best FROM scores WHERE leaderboard = ?1");
  read.Bind(1, leaderboardId);
  const int code = read.Step();
  if (code == SQLITE_ROW) return read.Int(0);
  if (code != SQLITE_DONE) Failed(code);
  return std::nullopt;
}

// Progress never goes down: 40 after 75 leaves 75 and returns true.
bool GameServicesStore::SubmitProgress(std::string_view achievementId, double percent) {
  if (_db == nullptr) return false;
  Statement write(_db,
                  "INSERT INTO achievements(id, progress) VALUES(?1, ?2)"
                  " ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress)");
  write.Bind(1, achievementId).Bind(2, percent);
  const int code = write.Step();
  if (code != SQLITE_DONE) {
    Failed(code);
    return false;
  }
  return true;
}

// Zero also stands for an unknown achievement, a closed store or a failed read.
double GameServicesStore::Progress(std::string_view achievementId) {
  if (_db == nullptr) return 0;
  Statement read(_db, "SELECT progress FROM achievements WHERE id = ?1");
  read.Bind(1, achievementId);
  const int code = read.Step();
  if (code == SQLITE_ROW) return read.Real(0);
  if (code != SQLITE_DONE) Failed(code);
  return 0;
}

}  // namespace cw
