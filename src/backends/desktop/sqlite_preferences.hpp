#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/log.hpp"
#include "services/preferences.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace cw {

struct SqlitePreferencesOptions {
  std::string databaseName = "prefs.sqlite";
  std::string keyFileName = "prefs.key";
  // How long a get or set waits for another process's lock before giving up.
  int busyTimeoutMs = 200;
  // Only reads: nothing is made, moved or written (no folder, key, tables or journal), every set
  // fails, and a store in a folder that cannot be written is still read.
  bool readOnly = false;
};

// The preference store on disk: one SQLite database (write-ahead log, synchronous=FULL, so every
// set is on disk when it returns, and a batch is one transaction) in the data folder. Each value is
// sealed with XChaCha20-Poly1305 under a per-install key kept beside the database (mode 0600), with
// a fresh nonce per write and the key name as additional data. Key names are stored in the clear.
//
// Failures never stop the game: a value that cannot be read gives the default, a set that cannot
// be stored returns false, and each failure is logged the first time it happens. A damaged
// database is moved aside (renamed, with the time) and a new one started; one that has been
// deleted is started again at the next set.
class SqlitePreferences final : public IPreferences {
 public:
  static constexpr std::size_t kKeyBytes = 32;

  SqlitePreferences(std::string folder, ILog& log, SqlitePreferencesOptions options = {});
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  std::string GetString(std::string_view key, std::string_view defaultValue) override;
  [[nodiscard]] bool SetString(std::string_view key, std::string_view value) override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
  [[nodiscard]] bool SetInt(std::string_view key, std::int32_t value) override;
  std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override;
  [[nodiscard]] bool SetLong(std::string_view key, std::int64_t value) override;
  [[nodiscard]] bool HasKey(std::string_view key) override;
  void BeginBatch() override;
  [[nodiscard]] bool EndBatch() override;
  [[nodiscard]] std::string LastWriteError() override { return lastWriteError_; }

  const std::string& DatabasePath() const { return databasePath_; }
  const std::string& KeyPath() const { return keyPath_; }

 private:
  enum class Kind : std::uint8_t { Text = 1, Int = 2, Long = 3 };
  struct Value {
    Kind kind;
    std::vector<std::uint8_t> bytes;
  };

  [[nodiscard]] std::optional<Value> Load(std::string_view key);
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> LoadAs(std::string_view key, Kind kind,
                                                                std::size_t size);
  [[nodiscard]] bool Store(std::string_view key, Kind kind, const std::uint8_t* bytes,
                           std::size_t size);

  [[nodiscard]] bool EnsureOpen();
  // A database file deleted under an open store would take every later set with it: the store
  // starts a new file at the same path instead (the folder and key file made again if need be).
  void ReopenIfGone();
  // 0 when open, else the SQLite result that stopped it.
  int OpenDatabase();
  // OpenDatabase for a store that only reads.
  int OpenReadOnly();
  void CloseDatabase();
  [[nodiscard]] bool LoadOrCreateKey(int attemptsLeft = 2);
  void MoveDatabaseAside(std::string_view reason);
  // Logs a failed statement; a damaged database is moved aside.
  void StatementFailed(int rc, std::string_view what);
  // Settles the folder sync owed since the key file was made; false (and the write refused) when
  // the folder cannot be synced.
  [[nodiscard]] bool KeyIsDurable();
  void ReportOnce(const std::string& id, const std::string& message);

  std::string folder_;
  ILog& log_;
  SqlitePreferencesOptions options_;
  std::string databasePath_;
  std::string keyPath_;
  bool unusable_ = false;  // no crypto, no folder, no key: every get gives its default
  bool haveKey_ = false;
  std::array<unsigned char, kKeyBytes> key_{};
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::set<std::string> reported_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  bool inTransaction_ = false;  // the batch's transaction began
  std::string lastWriteError_;
};

}  // namespace cw
