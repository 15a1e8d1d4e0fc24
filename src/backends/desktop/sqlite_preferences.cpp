#include "backends/desktop/sqlite_preferences.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "backends/desktop/atomic_file.hpp"
#include "backends/desktop/sqlite_store.hpp"

namespace cw {

namespace {

constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SqlitePreferences::kKeyBytes);

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " nonce BLOB NOT NULL,"
    " sealed BLOB NOT NULL"
    ") WITHOUT ROWID";

bool IsLock(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// "20261223T110022Z": when the damaged file was found, so several can sit side by side.
std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Resets a cached statement when a call leaves, so no read lock is held between calls.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

int BindBlob(sqlite3_stmt* statement, int index, const unsigned char* bytes, std::size_t size) {
  return sqlite3_bind_blob64(statement, index, bytes, size, SQLITE_TRANSIENT);
}

std::vector<std::uint8_t> ColumnBytes(sqlite3_stmt* statement, int column) {
  const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
  const int size = sqlite3_column_bytes(statement, column);
  if (bytes == nullptr || size <= 0) return {};
  return {bytes, bytes + size};
}

std::string Quoted(std::string_view key) {
  std::string quoted;
  quoted.reserve(key.size() + 2);
  quoted.append(1, '"').append(key).append(1, '"');
  return quoted;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string folder, ILog& log,
                                     SqlitePreferencesOptions options)
    : folder_(std::move(folder)), log_(log), options_(std::move(options)) {
  databasePath_ = folder_ + "/" + options_.databaseName;
  keyPath_ = folder_ + "/" + options_.keyFileName;
  if (sodium_init() < 0) {
    ReportOnce("sodium", "preferences: the crypto library did not start; settings are not kept");
    unusable_ = true;
    return;
  }
  if (options_.readOnly) {
    // Nothing to read in a folder that is not there, and nothing is made.
    struct stat info {};
    if (folder_.empty() || ::stat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      unusable_ = true;
      return;
    }
  } else if (folder_.empty() || !EnsureFolder(folder_)) {
    ReportOnce("folder", "preferences: no data folder; settings are not kept");
    unusable_ = true;
    return;
  }
  // A store that does not open now logs why and is tried again by the next get or set.
  static_cast<void>(EnsureOpen());
}

SqlitePreferences::~SqlitePreferences() {
  CloseDatabase();
  sodium_memzero(key_.data(), key_.size());
}

void SqlitePreferences::ReportOnce(const std::string& id, const std::string& message) {
  if (reported_.insert(id).second) log_.Error(message);
}

void SqlitePreferences::CloseDatabase() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  select_ = nullptr;
  upsert_ = nullptr;
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

void SqlitePreferences::ReopenIfGone() {
  if (options_.readOnly || db_ == nullptr || PathExists(databasePath_)) return;
  log_.Error("preferences: " + databasePath_ + " has gone; starting it again");
  CloseDatabase();
  // Reported afresh about the new file.
  reported_.clear();
  if (!EnsureFolder(folder_)) return;
  if (haveKey_ && !PathExists(keyPath_)) {
    // The values sealed from now on are sealed with the key in memory: it goes back on disk.
    AtomicWriteOptions write;
    write.mode = 0600;
    write.replaceExisting = false;
    std::string error;
    if (!WriteFileAtomically(folder_, options_.keyFileName, {key_.data(), key_.size()}, write,
                             error) &&
        error != "exists") {
      log_.Error("preferences: cannot write the key file again: " + error);
    }
  }
}

bool SqlitePreferences::EnsureOpen() {
  if (unusable_) {
    lastWriteError_ = "settings cannot be kept in this folder";
    return false;
  }
  if (db_ != nullptr) return true;
  int rc = OpenDatabase();
  if (rc != SQLITE_OK && IsSqliteDamage(rc)) {
    MoveDatabaseAside(sqlite3_errstr(rc));
    if (unusable_) return false;
    rc = OpenDatabase();
  }
  if (rc != SQLITE_OK) {
    lastWriteError_ = IsLock(rc) ? "another program holds the settings" : sqlite3_errstr(rc);
    if (IsLock(rc)) {
      ReportOnce("locked", "preferences: " + databasePath_ +
                               " is locked by another process; using defaults for now");
    } else {
      ReportOnce("open", "preferences: cannot open " + databasePath_ + ": " + sqlite3_errstr(rc));
    }
    return false;
  }
  if (!haveKey_ && !LoadOrCreateKey()) {
    CloseDatabase();
    unusable_ = true;
    return false;
  }
  return true;
}

int SqlitePreferences::OpenReadOnly() {
  // With its side files there (a game has it open, or was killed), the store is read through
  // them as any reader does. Without them it was closed whole: read as a file that nothing
  // writes, which makes no side files of its own (and works in a folder that cannot be written).
  const bool sideFiles = PathExists(databasePath_ + "-wal") || PathExists(databasePath_ + "-shm");
  const std::string uri = "file:" + databasePath_ + (sideFiles ? "" : "?immutable=1");
  int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "SELECT nonce, sealed FROM prefs WHERE key = ?1", -1, &select_,
                            nullptr);
  }
  if (rc != SQLITE_OK) CloseDatabase();
  return rc;
}

int SqlitePreferences::OpenDatabase() {
  CloseDatabase();
  // A FIFO or device at the path would be waited on at the first read, for ever.
  if (const std::string why = NotARegularStore(databasePath_); !why.empty()) {
    ReportOnce("notafile", "preferences: " + why);
    return SQLITE_NOTADB;
  }
  if (options_.readOnly) return OpenReadOnly();
  const bool made = IsNewStore(databasePath_);
  int rc = sqlite3_open_v2(databasePath_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  // A new store's journal mode and tables wait for no sync (see IsNewStore); only the file's
  // header is then made durable, before the first commit to the log counts on it.
  if (rc == SQLITE_OK && made)
    rc = sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  // A commit appends to the write-ahead log and syncs it (FULL) before it returns: a fifth of the
  // work of a rollback journal's two syncs and a file made and removed, and reads never wait for
  // another process's write. The log is copied back into the database every few dozen commits,
  // a small step each time, and folded in when the store closes.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && made) {
    rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !SyncFileData(databasePath_)) rc = SQLITE_IOERR;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=64", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    // A damaged page would otherwise show up only when a get happens to touch it.
    SqliteStatement check(db_, "PRAGMA quick_check");
    const int step = check.Step();
    if (step != SQLITE_ROW) {
      rc = step;
    } else if (check.Text(0) != "ok") {
      rc = SQLITE_CORRUPT;
    }
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db_, "SELECT nonce, sealed FROM prefs WHERE key = ?1", -1, &select_,
                            nullptr);
  }
  if (rc == SQLITE_OK) {
    // One statement outside BEGIN is its own transaction: committed, and synced, when it returns.
    rc = sqlite3_prepare_v2(db_,
                            "INSERT OR REPLACE INTO prefs (key, nonce, sealed) VALUES (?1, ?2, ?3)",
                            -1, &upsert_, nullptr);
  }
  if (rc != SQLITE_OK) CloseDatabase();
  return rc;
}

void SqlitePreferences::MoveDatabaseAside(std::string_view reason) {
  CloseDatabase();
  if (options_.readOnly) {
    ReportOnce("damaged", "preferences: " + databasePath_ + " is damaged (" + std::string(reason) +
                              "); nothing in it can be read");
    unusable_ = true;
    return;
  }
  std::string aside = databasePath_ + ".corrupt-" + UtcStamp();
  for (int n = 2; PathExists(aside); ++n) {
    aside = databasePath_ + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  }
  if (::rename(databasePath_.c_str(), aside.c_str()) != 0) {
    ReportOnce("aside", "preferences: " + databasePath_ + " is damaged (" + std::string(reason) +
                            ") and cannot be moved aside: " + std::strerror(errno) +
                            "; settings are not kept");
    unusable_ = true;
    return;
  }
  // A log or journal left by a crash belongs to the old file; it must not be played into the new
  // one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string journal = databasePath_ + suffix;
    if (PathExists(journal)) ::rename(journal.c_str(), (aside + suffix).c_str());
  }
  // Without the sync the move may be undone by a power cut; the damaged file is then found again.
  static_cast<void>(SyncFolder(folder_));
  log_.Error("preferences: " + databasePath_ + " is damaged (" + std::string(reason) +
             "); moved to " + aside + " and started a new one");
}

bool SqlitePreferences::LoadOrCreateKey(int attemptsLeft) {
  // Without O_NONBLOCK a FIFO in the key's place would wait for a writer that never comes.
  int fd = ::open(keyPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      const std::string why = NotARegularFile(keyPath_);
      if (options_.readOnly) {
        ReportOnce("key", "preferences: the key file " +
                              (why.empty() ? keyPath_ + " is not a file" : why) +
                              "; stored values cannot be read");
        return false;
      }
      const std::string aside = keyPath_ + ".damaged-" + UtcStamp();
      ::rename(keyPath_.c_str(), aside.c_str());
      log_.Error("preferences: the key file " + (why.empty() ? keyPath_ + " is not a file" : why) +
                 "; moved to " + aside + "; stored values cannot be read");
      fd = -1;
      errno = ENOENT;
    }
  }
  if (fd >= 0) {
    std::array<unsigned char, kKeyBytes + 1> buffer{};
    ssize_t got = 0;
    do {
      got = ::read(fd, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got == static_cast<ssize_t>(kKeyBytes)) {
      std::memcpy(key_.data(), buffer.data(), kKeyBytes);
      sodium_memzero(buffer.data(), buffer.size());
      haveKey_ = true;
      return true;
    }
    sodium_memzero(buffer.data(), buffer.size());
    if (options_.readOnly) {
      ReportOnce("key", "preferences: the key file " + keyPath_ +
                            " is damaged; stored values cannot be read");
      return false;
    }
    const std::string aside = keyPath_ + ".damaged-" + UtcStamp();
    ::rename(keyPath_.c_str(), aside.c_str());
    log_.Error("preferences: the key file " + keyPath_ + " is damaged; moved to " + aside +
               "; stored values cannot be read");
  } else if (errno != ENOENT) {
    ReportOnce("key", "preferences: cannot read the key file " + keyPath_ + ": " +
                          std::strerror(errno) + "; settings are not kept");
    return false;
  } else if (options_.readOnly) {
    ReportOnce("key", "preferences: no key file " + keyPath_ + "; stored values cannot be read");
    return false;
  } else {
    SqliteStatement count(db_, "SELECT count(*) FROM prefs");
    const std::int64_t rows = count.Step() == SQLITE_ROW ? count.Int(0) : 0;
    if (rows > 0) {
      log_.Error("preferences: the key file " + keyPath_ + " is missing; " + std::to_string(rows) +
                 " stored values cannot be read; made a new key");
    }
  }

  randombytes_buf(key_.data(), key_.size());
  AtomicWriteOptions write;
  write.mode = 0600;
  write.replaceExisting = false;
  // The key's name only has to be durable before the first value sealed with it is: that write
  // settles it, unless another write in the folder (the cash file's) has synced it by then.
  write.deferFolderSync = true;
  std::string error;
  const bool written =
      WriteFileAtomically(folder_, options_.keyFileName, {key_.data(), key_.size()}, write, error);
  if (!written && error == "exists" && attemptsLeft > 1) {
    // Another process made the key first: use that one.
    sodium_memzero(key_.data(), key_.size());
    return LoadOrCreateKey(attemptsLeft - 1);
  }
  if (!written) {
    sodium_memzero(key_.data(), key_.size());
    ReportOnce("key",
               "preferences: cannot write the key file: " + error + "; settings are not kept");
    return false;
  }
  haveKey_ = true;
  return true;
}

bool SqlitePreferences::KeyIsDurable() {
  if (SettleFolderSync(folder_)) return true;
  lastWriteError_ = "the key file cannot be made durable";
  ReportOnce("keysync", "preferences: cannot sync " + folder_ + ": " + std::strerror(errno) +
                            "; the value is not stored");
  return false;
}

void SqlitePreferences::StatementFailed(int rc, std::string_view what) {
  lastWriteError_ = IsLock(rc) ? "another program holds the settings" : sqlite3_errstr(rc);
  if (IsLock(rc)) {
    ReportOnce("locked",
               "preferences: " + databasePath_ + " is locked by another process; using defaults");
  } else if (IsSqliteDamage(rc)) {
    MoveDatabaseAside(sqlite3_errstr(rc));
  } else {
    ReportOnce(std::string("fail:") + std::string(what),
               "preferences: " + std::string(what) + " failed: " + sqlite3_errstr(rc));
  }
}

std::optional<SqlitePreferences::Value> SqlitePreferences::Load(std::string_view key) {
  if (!EnsureOpen()) return std::nullopt;
  std::vector<std::uint8_t> nonce;
  std::vector<std::uint8_t> sealed;
  {
    StatementUse use(select_);
    int rc = BindText(select_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
      StatementFailed(rc, "reading " + Quoted(key));
      return std::nullopt;
    }
    nonce = ColumnBytes(select_, 0);
    sealed = ColumnBytes(select_, 1);
  }
  std::vector<std::uint8_t> plain(sealed.size() >= kTagBytes ? sealed.size() - kTagBytes : 0);
  unsigned long long plainSize = 0;
  const bool opened = nonce.size() == kNonceBytes && sealed.size() > kTagBytes &&
                      crypto_aead_xchacha20poly1305_ietf_decrypt(
                          plain.data(), &plainSize, nullptr, sealed.data(), sealed.size(),
                          reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                          nonce.data(), key_.data()) == 0;
  if (!opened || plainSize < 1) {
    ReportOnce("unseal:" + std::string(key), "preferences: the stored value of " + Quoted(key) +
                                                 " cannot be read; using the default");
    return std::nullopt;
  }
  const auto kind = static_cast<Kind>(plain[0]);
  plain.erase(plain.begin());
  return Value{kind, std::move(plain)};
}

std::optional<std::vector<std::uint8_t>> SqlitePreferences::LoadAs(std::string_view key, Kind kind,
                                                                   std::size_t size) {
  std::optional<Value> value = Load(key);
  if (!value) return std::nullopt;
  if (value->kind != kind || (size != 0 && value->bytes.size() != size)) {
    ReportOnce("type:" + std::string(key),
               "preferences: " + Quoted(key) + " holds another type; using the default");
    return std::nullopt;
  }
  return std::move(value->bytes);
}

bool SqlitePreferences::Store(std::string_view key, Kind kind, const std::uint8_t* bytes,
                              std::size_t size) {
  if (options_.readOnly) {
    lastWriteError_ = "the store is open only for reading";
    return false;
  }
  if (batchDepth_ == 0) ReopenIfGone();
  // A batch is all or none: once it has no transaction (it could not begin, or a failed
  // statement rolled it back), its later sets are refused rather than stored one by one.
  if (batchDepth_ > 0 &&
      (batchFailed_ || !inTransaction_ || db_ == nullptr || sqlite3_get_autocommit(db_) != 0)) {
    batchFailed_ = true;
    return false;
  }
  if (!EnsureOpen()) {
    if (batchDepth_ > 0) batchFailed_ = true;
    return false;
  }
  std::vector<unsigned char> plain;
  plain.reserve(size + 1);
  plain.push_back(static_cast<unsigned char>(kind));
  plain.insert(plain.end(), bytes, bytes + size);
  std::array<unsigned char, kNonceBytes> nonce{};
  randombytes_buf(nonce.data(), nonce.size());
  std::vector<unsigned char> sealed(plain.size() + kTagBytes);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data(), &sealedSize, plain.data(), plain.size(),
                                             reinterpret_cast<const unsigned char*>(key.data()),
                                             key.size(), nullptr, nonce.data(), key_.data());
  sodium_memzero(plain.data(), plain.size());

  // A value outside a batch is committed by its statement: the key it is sealed with goes first.
  if (batchDepth_ == 0 && !KeyIsDurable()) return false;
  StatementUse use(upsert_);
  int rc = BindText(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = BindBlob(upsert_, 2, nonce.data(), nonce.size());
  if (rc == SQLITE_OK)
    rc = BindBlob(upsert_, 3, sealed.data(), static_cast<std::size_t>(sealedSize));
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) {
    StatementFailed(rc, "writing " + Quoted(key));
    if (batchDepth_ > 0) batchFailed_ = true;
    return false;
  }
  return true;
}

void SqlitePreferences::BeginBatch() {
  if (batchDepth_++ > 0) return;
  batchFailed_ = false;
  inTransaction_ = false;
  if (options_.readOnly) {
    batchFailed_ = true;
    return;
  }
  ReopenIfGone();
  if (!EnsureOpen()) {
    batchFailed_ = true;
    return;
  }
  // Takes the write lock now, so no set of the batch waits for it halfway. Without the
  // transaction the batch fails whole: none of its sets is stored.
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    inTransaction_ = true;
  } else {
    batchFailed_ = true;
    StatementFailed(rc, "beginning a batch");
  }
}

bool SqlitePreferences::EndBatch() {
  if (batchDepth_ == 0) return true;
  if (--batchDepth_ > 0) return true;
  if (!inTransaction_) return !batchFailed_;
  inTransaction_ = false;
  // A failed statement may have rolled the transaction back, or a damaged database been moved
  // aside: what was set before it is then gone.
  if (db_ == nullptr || sqlite3_get_autocommit(db_) != 0) return false;
  // A set of the batch failed: what was set before it goes too, so the batch is all or none.
  if (batchFailed_) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (!KeyIsDurable()) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    StatementFailed(rc, "storing a batch");
    if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0)
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return !batchFailed_;
}

std::string SqlitePreferences::GetString(std::string_view key, std::string_view defaultValue) {
  const std::optional<std::vector<std::uint8_t>> bytes = LoadAs(key, Kind::Text, 0);
  if (!bytes) return std::string(defaultValue);
  return {bytes->begin(), bytes->end()};
}

bool SqlitePreferences::SetString(std::string_view key, std::string_view value) {
  return Store(key, Kind::Text, reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
}

// Integers are sealed as little-endian bytes.
std::int32_t SqlitePreferences::GetInt(std::string_view key, std::int32_t defaultValue) {
  const std::optional<std::vector<std::uint8_t>> bytes = LoadAs(key, Kind::Int, 4);
  if (!bytes) return defaultValue;
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | (*bytes)[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(value);
}

bool SqlitePreferences::SetInt(std::string_view key, std::int32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return Store(key, Kind::Int, bytes.data(), bytes.size());
}

std::int64_t SqlitePreferences::GetLong(std::string_view key, std::int64_t defaultValue) {
  const std::optional<std::vector<std::uint8_t>> bytes = LoadAs(key, Kind::Long, 8);
  if (!bytes) return defaultValue;
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | (*bytes)[static_cast<std::size_t>(i)];
  return static_cast<std::int64_t>(value);
}

bool SqlitePreferences::SetLong(std::string_view key, std::int64_t value) {
  std::array<std::uint8_t, 8> bytes{};
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return Store(key, Kind::Long, bytes.data(), bytes.size());
}

bool SqlitePreferences::HasKey(std::string_view key) {
  return Load(key).has_value();
}

}  // namespace cw
