/*
 * Keeps the sign-in answer, the best scores and the achievement progress in one SQLite database,
 * so they outlast the process. The constructor opens it, and each query or update then runs a
 * single statement and hands an unexpected result code to Failed. Failed notes the error and, when
 * the database is damaged, moves it aside and opens a new one; the call that met the damage still
 * reports failure, and later calls use the new store. While _db is null, reads give their defaults
 * and writes return false.
 */
#include "backends/desktop/game_services_store.hpp"

#include <sqlite3.h>

#include <utility>

#include "backends/desktop/sqlite_store.hpp"

namespace cw {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT PRIMARY KEY, best INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, progress REAL NOT NULL);";

constexpr std::string_view kAnswerKey = "sign_in";

// How long a statement waits for another process's lock before giving up.
constexpr int kBusyTimeoutMs = 200;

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

// Also called by Failed to start again after damage, so it must work more than once on the same
// object.
void GameServicesStore::Open() {
  Close();
  SqliteStoreResult opened = OpenSqliteStore(_path, kSchema, kBusyTimeoutMs);
  _db = opened.db;
  _lastError = std::move(opened.error);
  // Set only when this opening moved a file. Otherwise the path that Failed has just noted would
  // be wiped when it reopens the store.
  if (!opened.movedAside.empty()) _movedAside = std::move(opened.movedAside);
}

void GameServicesStore::Close() {
  // A statement still being finished (damage found mid-query) must not keep the connection open.
  if (_db != nullptr) sqlite3_close_v2(_db);
  _db = nullptr;
}

void GameServicesStore::Failed(int code) {
  // The message is read before Close, because it belongs to the connection.
  _lastError = _db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
  // Damage found by a statement after opening: the rest of the run uses a new store.
  if (!IsSqliteDamage(code)) return;
  // The connection is given up before the file is moved, so that no later call goes on using the
  // old database. If the move fails, _db stays null and this object remains without a store.
  Close();
  SqliteMoveResult moved = MoveDatabaseAside(_path);
  if (!moved.ok) {
    _lastError = std::move(moved.error);
    return;
  }
  _movedAside = std::move(moved.movedTo);
  // Open writes its own result to _lastError, replacing the damage message; _movedAside still
  // tells what happened.
  Open();
}

// No row, an unknown value and a failed read all come out as None, so a caller that must tell them
// apart has to look at the error.
SignInAnswer GameServicesStore::Answer() {
  if (_db == nullptr) return SignInAnswer::None;
  SqliteStatement read(_db, "SELECT value FROM settings WHERE key = ?1");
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
  // None is stored as a word as well, not by deleting the row. Answer has no case for it and
  // reaches None through its last line.
  const char* value = answer == SignInAnswer::Accepted   ? "accepted"
                      : answer == SignInAnswer::Declined ? "declined"
                                                         : "none";
  SqliteStatement write(_db,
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

bool GameServicesStore::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
  if (_db == nullptr) return false;
  // One statement both inserts and updates, and max keeps the better score: with 500 stored,
  // sending 300 leaves 500. The result is still true, which means that the statement succeeded,
  // not that a record was set.
  SqliteStatement write(_db,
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

// nullopt keeps "no score yet" apart from a stored 0. A failed read gives nullopt too, after
// passing through Failed.
std::optional<std::int64_t> GameServicesStore::BestScore(std::string_view leaderboardId) {
  if (_db == nullptr) return std::nullopt;
  SqliteStatement read(_db, "SELECT best FROM scores WHERE leaderboard = ?1");
  read.Bind(1, leaderboardId);
  const int code = read.Step();
  if (code == SQLITE_ROW) return read.Int(0);
  if (code != SQLITE_DONE) Failed(code);
  return std::nullopt;
}

bool GameServicesStore::SubmitProgress(std::string_view achievementId, double percent) {
  if (_db == nullptr) return false;
  // Progress cannot go down: 25 sent after 40 leaves 40. The value is not clamped here, so one
  // above 100 is kept as it is.
  SqliteStatement write(
      _db,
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

// Unlike BestScore, this has no separate answer for an unknown id: that, a stored 0 and a failed
// read all give 0.
double GameServicesStore::Progress(std::string_view achievementId) {
  if (_db == nullptr) return 0;
  SqliteStatement read(_db, "SELECT progress FROM achievements WHERE id = ?1");
  read.Bind(1, achievementId);
  const int code = read.Step();
  if (code == SQLITE_ROW) return read.Real(0);
  if (code != SQLITE_DONE) Failed(code);
  return 0;
}

}  // namespace cw
