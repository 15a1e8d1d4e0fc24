/*
 * Keeps scheduled notifications, their channels and the permission answer in SQLite through one
 * connection, _db, which is null while the service is unavailable. A new store begins in memory,
 * and PlaceStore moves it to its path after a commit; an existing one is opened in place. Channel
 * and permission writes open a transaction through Defer, and the next change of the schedule
 * commits it through CommitDeferred, unless a batch has taken it over. At most one of _deferred
 * and _inBatch is set at a time, and together they say who must end the open transaction. Reads
 * use the same connection, so they see writes not yet committed.
 */
#include "backends/desktop/sqlite_notifications.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "backends/desktop/atomic_file.hpp"
#include "backends/desktop/sqlite_store.hpp"

namespace cw {
namespace {

// Run at each opening, which IF NOT EXISTS makes harmless on tables already there. The primary
// keys are what the ON CONFLICT clauses below rely on. The channel column has no foreign key: Send
// checks the channel itself.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS channels("
    " id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT NOT NULL,"
    " importance INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS notifications("
    " id INTEGER PRIMARY KEY, title TEXT NOT NULL, body TEXT NOT NULL,"
    " small_icon TEXT NOT NULL, large_icon TEXT NOT NULL, channel TEXT NOT NULL,"
    " fire_ticks INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

constexpr std::string_view kPermissionKey = "permission";
constexpr std::string_view kAllowed = "allowed";

// Turns the stored integer back into the enum. A number without a case of its own reads as
// Default, so 3 or 99 gives a usable channel rather than an error.
NotificationImportance ImportanceFrom(std::int64_t value) {
  switch (value) {
    case 0:
      return NotificationImportance::None;
    case 2:
      return NotificationImportance::Low;
    case 4:
      return NotificationImportance::High;
    default:
      return NotificationImportance::Default;
  }
}

// Status is worked out from the clock at each query and not stored, so no row needs an update when
// its time comes. The bound is inclusive: at nowTicks 100, a fire time of 100 is Delivered and 101
// is Scheduled.
NotificationStatus StatusAt(std::int64_t fireTicks, std::int64_t nowTicks) {
  return fireTicks <= nowTicks ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

}  // namespace

SqliteNotifications::SqliteNotifications(std::filesystem::path dataFolder)
    : _path(std::move(dataFolder) / kFileName) {
  // When the memory store cannot be set up, control falls through to the ordinary opening, which
  // then supplies the error text.
  if (IsNewStore(_path) && OpenInMemory()) return;
  // No busy timeout: a store held by another process is reported unavailable at once.
  SqliteStoreResult opened = OpenSqliteStore(_path, kSchema, 0);
  _db = opened.db;
  _lastError = std::move(opened.error);
  _movedAside = std::move(opened.movedAside);
  if (_db == nullptr) return;
  SqliteStatement read(_db, "SELECT value FROM settings WHERE key = ?1");
  read.Bind(1, kPermissionKey);
  // A missing row or any other value leaves the permission at NotRequested.
  if (read.Step() == SQLITE_ROW && read.Text(0) == kAllowed) {
    _permission = NotificationPermission::Allowed;
  }
}

SqliteNotifications::~SqliteNotifications() {
  Close();
}

bool SqliteNotifications::OpenInMemory() {
  // Errors are dropped here because the is_directory test decides: a folder that already exists is
  // as good as one just made.
  std::error_code ignored;
  std::filesystem::create_directories(_path.parent_path(), ignored);
  if (!std::filesystem::is_directory(_path.parent_path(), ignored)) return false;
  sqlite3* db = nullptr;
  char* message = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    // If the open itself failed, message is still null, which sqlite3_free accepts. The handle is
    // closed in both cases, since SQLite can hand one back even when opening fails.
    sqlite3_free(message);
    sqlite3_close(db);
    return false;
  }
  _db = db;
  _inMemory = true;
  return true;
}

bool SqliteNotifications::PlaceStore() {
  // Only what is committed is copied: a batch still open waits for its end.
  if (!_inMemory || _inBatch || sqlite3_get_autocommit(_db) == 0) return true;
  const std::filesystem::path folder = _path.parent_path();
  // The temporary file sits in the store's own folder because rename replaces a name atomically
  // only within one file system.
  std::string pattern = (folder / ("." + std::string(kFileName) + ".tmp-XXXXXX")).string();
  // mkostemp overwrites the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    _lastError = "cannot make the store in " + folder.string();
    return false;
  }
  ::close(fd);
  const std::string temp(name.data());
  // The copy is written whole and synced once before it takes the store's name, so the name
  // shows all of it or nothing: it needs no journal of its own.
  sqlite3* copy = nullptr;
  int code = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr);
  if (code == SQLITE_OK)
    code = sqlite3_exec(copy, "PRAGMA synchronous = OFF; PRAGMA journal_mode = OFF", nullptr,
                        nullptr, nullptr);
  if (code == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", _db, "main");
    // A step of -1 copies all the pages in one call and ends with SQLITE_DONE, turned into
    // SQLITE_OK below. When the backup cannot start, the reason is held by the destination
    // connection.
    code = backup == nullptr ? sqlite3_errcode(copy) : sqlite3_backup_step(backup, -1);
    if (code == SQLITE_DONE) code = SQLITE_OK;
    const int finished = sqlite3_backup_finish(backup);
    // The result of finishing counts only if the copy went well, so the first error is the one
    // kept.
    if (code == SQLITE_OK) code = finished;
  }
  // The copy must be closed before it is synced and renamed; a failed close counts as a failed
  // write.
  if (code == SQLITE_OK)
    code = sqlite3_close(copy) == SQLITE_OK ? SQLITE_OK : SQLITE_IOERR;
  else
    sqlite3_close(copy);
  // The order matters: the data is synced before the rename, so the store's name cannot reach the
  // disk ahead of its contents, and the folder sync then makes the name itself durable.
  const bool placed = code == SQLITE_OK && SyncFileData(temp) &&
                      std::rename(temp.c_str(), _path.c_str()) == 0 && SyncFolder(folder.string());
  // On this path _db and _inMemory are unchanged: the memory store stays in use, and the next
  // commit tries to place it again.
  if (!placed) {
    ::unlink(temp.c_str());
    _lastError = "cannot write " + _path.string();
    return false;
  }
  // The caller's statement may still be open on it: closed once that is finished.
  sqlite3_close_v2(_db);
  _db = nullptr;
  _inMemory = false;
  // From here on the connection works on the file, so later commits go straight to disk. If this
  // opening fails, _db stays null and the service is unavailable, though the file is in place.
  SqliteStoreResult opened = OpenSqliteStore(_path, kSchema, 0);
  _db = opened.db;
  if (_db == nullptr) {
    _lastError = std::move(opened.error);
    return false;
  }
  return true;
}

// _db is tested again after each step because CommitDeferred and PlaceStore can leave it null.
void SqliteNotifications::Close() {
  if (_db != nullptr && !CommitDeferred())
    _lastError = "the channel and permission could not be kept: " + _lastError;
  // A batch left open is not kept; the store is put in its place with what was committed.
  if (_db != nullptr && _inMemory) {
    // PlaceStore does nothing while a transaction or batch is open, so both are cleared first.
    if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    _inBatch = false;
    static_cast<void>(PlaceStore());
  }
  // A statement still being finished (damage found mid-query) must not keep the connection open.
  if (_db != nullptr) sqlite3_close_v2(_db);
  _db = nullptr;
}

// A plain BEGIN takes no write lock until the first write. Inside a batch nothing is begun, and
// the write simply joins the batch.
bool SqliteNotifications::Defer() {
  if (_inBatch || _deferred) return true;
  char* message = nullptr;
  if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, &message) != SQLITE_OK) {
    _lastError = message != nullptr ? message : "cannot begin a transaction";
    sqlite3_free(message);
    return false;
  }
  _deferred = true;
  return true;
}

// With nothing held back, a write made outside a batch has already committed by itself, and only a
// memory store still needs placing. Inside a batch PlaceStore returns true at once, so the change
// waits for EndBatch.
bool SqliteNotifications::CommitDeferred() {
  if (!_deferred) return PlaceStore();
  _deferred = false;
  char* message = nullptr;
  if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
    _lastError = message != nullptr ? message : "cannot commit";
    sqlite3_free(message);
    // A failed COMMIT may leave the transaction open or already rolled back; autocommit off means
    // it is still open. Left so, it would make the next BEGIN fail.
    if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return PlaceStore();
}

// Registering an id again updates its row. Success means the write is accepted in the open
// transaction, not that it is on the disk.
bool SqliteNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (_db == nullptr || !Defer()) return false;
  SqliteStatement write(
      _db,
      "INSERT INTO channels(id, name, description, importance) VALUES(?1, ?2, ?3, ?4)"
      " ON CONFLICT(id) DO UPDATE SET name = excluded.name,"
      " description = excluded.description, importance = excluded.importance");
  write.Bind(1, channel.id)
      .Bind(2, channel.name)
      .Bind(3, channel.description)
      .Bind(4, static_cast<std::int64_t>(channel.importance));
  if (!write.Run()) {
    _lastError = write.Error();
    return false;
  }
  _lastError.clear();
  return true;
}

std::vector<NotificationChannel> SqliteNotifications::Channels() const {
  std::vector<NotificationChannel> channels;
  if (_db == nullptr) return channels;
  SqliteStatement read(_db, "SELECT id, name, description, importance FROM channels ORDER BY id");
  while (read.Step() == SQLITE_ROW) {
    channels.push_back({read.Text(0), read.Text(1), read.Text(2), ImportanceFrom(read.Int(3))});
  }
  return channels;
}

// Needs an open _db, which Send checks first. A channel registered a moment ago is found even
// though its transaction is still open.
bool SqliteNotifications::ChannelExists(const std::string& id) const {
  SqliteStatement read(_db, "SELECT 1 FROM channels WHERE id = ?1");
  read.Bind(1, id);
  return read.Step() == SQLITE_ROW;
}

// Sending an id already in the table replaces that notification whole, including its fire time.
bool SqliteNotifications::Send(const Notification& notification) {
  if (_db == nullptr) return false;
  if (!ChannelExists(notification.channel)) {
    _lastError = "no channel named " + notification.channel;
    return false;
  }
  SqliteStatement write(
      _db,
      "INSERT INTO notifications(id, title, body, small_icon, large_icon, channel,"
      " fire_ticks) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"
      " ON CONFLICT(id) DO UPDATE SET title = excluded.title, body = excluded.body,"
      " small_icon = excluded.small_icon, large_icon = excluded.large_icon,"
      " channel = excluded.channel, fire_ticks = excluded.fire_ticks");
  write.Bind(1, std::int64_t{notification.id})
      .Bind(2, notification.title)
      .Bind(3, notification.text)
      .Bind(4, notification.smallIcon)
      .Bind(5, notification.largeIcon)
      .Bind(6, notification.channel)
      .Bind(7, notification.fireTimeTicks);
  if (!write.Run()) {
    _lastError = write.Error();
    return false;
  }
  // A notification sent outside a batch is on the disk when this returns.
  if (!CommitDeferred()) return false;
  _lastError.clear();
  return true;
}

// An id with no row is not an error: the DELETE matches nothing, and held-back writes are still
// committed.
bool SqliteNotifications::Cancel(int id) {
  if (_db == nullptr) return false;
  SqliteStatement remove(_db, "DELETE FROM notifications WHERE id = ?1");
  remove.Bind(1, std::int64_t{id});
  if (!remove.Run()) {
    _lastError = remove.Error();
    return false;
  }
  if (!CommitDeferred()) return false;
  _lastError.clear();
  return true;
}

// Only the schedule is emptied; channels and the permission stay.
bool SqliteNotifications::CancelAll() {
  if (_db == nullptr) return false;
  SqliteStatement remove(_db, "DELETE FROM notifications");
  if (!remove.Run()) {
    _lastError = remove.Error();
    return false;
  }
  if (!CommitDeferred()) return false;
  _lastError.clear();
  return true;
}

// Batches do not nest: a second call before EndBatch returns false and leaves the open one as it
// was.
bool SqliteNotifications::BeginBatch() {
  if (_db == nullptr || _inBatch) return false;
  // The writes held back are part of the batch, committed with it.
  if (_deferred) {
    // The transaction opened by Defer changes owner without a commit, so a channel registered
    // before the batch shares its fate.
    _deferred = false;
    _inBatch = true;
    _lastError.clear();
    return true;
  }
  // Immediate: the write lock is taken now, so no change of the batch can fail for want of it.
  char* message = nullptr;
  if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, &message) != SQLITE_OK) {
    _lastError = message != nullptr ? message : "cannot begin a batch";
    sqlite3_free(message);
    return false;
  }
  _inBatch = true;
  _lastError.clear();
  return true;
}

bool SqliteNotifications::EndBatch() {
  if (_db == nullptr || !_inBatch) return false;
  // Cleared before the commit, since PlaceStore would otherwise take the batch as still open and
  // skip the copy.
  _inBatch = false;
  char* message = nullptr;
  if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, &message) != SQLITE_OK) {
    _lastError = message != nullptr ? message : "cannot end a batch";
    sqlite3_free(message);
    // Nothing of the batch is kept rather than part of it.
    if (sqlite3_get_autocommit(_db) == 0) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (!PlaceStore()) return false;
  _lastError.clear();
  return true;
}

// Separates an id that is not stored (Unknown) from a store that cannot answer (Unavailable).
NotificationStatus SqliteNotifications::Status(int id, std::int64_t nowTicks) const {
  if (_db == nullptr) return NotificationStatus::Unavailable;
  SqliteStatement read(_db, "SELECT fire_ticks FROM notifications WHERE id = ?1");
  read.Bind(1, std::int64_t{id});
  const int code = read.Step();
  if (code == SQLITE_ROW) return StatusAt(read.Int(0), nowTicks);
  if (code == SQLITE_DONE) return NotificationStatus::Unknown;
  _lastError = read.Error();
  return NotificationStatus::Unavailable;
}

// Sorted by fire time, then id, so delivered entries come before scheduled ones: with nowTicks
// 100, times 50, 100 and 150 give Delivered, Delivered, Scheduled.
std::vector<HeldNotification> SqliteNotifications::List(std::int64_t nowTicks) const {
  std::vector<HeldNotification> all;
  if (_db == nullptr) return all;
  SqliteStatement read(_db,
                       "SELECT id, title, body, small_icon, large_icon, channel, fire_ticks"
                       " FROM notifications ORDER BY fire_ticks, id");
  while (read.Step() == SQLITE_ROW) {
    HeldNotification entry;
    Notification& n = entry.notification;
    n.id = static_cast<int>(read.Int(0));
    n.title = read.Text(1);
    n.text = read.Text(2);
    n.smallIcon = read.Text(3);
    n.largeIcon = read.Text(4);
    n.channel = read.Text(5);
    n.fireTimeTicks = read.Int(6);
    entry.status = StatusAt(n.fireTimeTicks, nowTicks);
    all.push_back(std::move(entry));
  }
  return all;
}

void SqliteNotifications::RequestPermission(NotificationPermissionCallback onAnswer) {
  if (onAnswer) _waiting.push_back(std::move(onAnswer));
  // Granted always, answered at the next Poll; kept from now, so later runs start out allowed,
  // and written with whatever the start writes next (the schedule). Not being able to keep it
  // only means the next run asks again.
  if (_permission != NotificationPermission::Allowed && _db != nullptr && Defer()) {
    SqliteStatement write(_db,
                          "INSERT INTO settings(key, value) VALUES(?1, ?2)"
                          " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    write.Bind(1, kPermissionKey).Bind(2, kAllowed);
    if (!write.Run()) _lastError = write.Error();
  }
  // Set even when permission was already allowed, so the callback is answered from Poll and never
  // from inside this call. It also happens without a store.
  _permission = NotificationPermission::RequestPending;
  _answerDue = true;
}

void SqliteNotifications::Poll() {
  if (!_answerDue) return;
  _answerDue = false;
  _permission = NotificationPermission::Allowed;
  std::vector<NotificationPermissionCallback> waiting;
  // The list is emptied before the callbacks run, so one that calls RequestPermission again
  // neither disturbs this loop nor is lost: it is answered at the next Poll.
  waiting.swap(_waiting);
  for (const NotificationPermissionCallback& answer : waiting) answer(_permission);
}

}  // namespace cw
