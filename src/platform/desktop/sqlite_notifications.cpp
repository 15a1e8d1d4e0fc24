/*
 * Stores notifications, their channels and the permission answer in a SQLite file; the code here
 * records notifications and works out their state, but displays none. The constructor opens and
 * checks the file, replaces a damaged one and loads the saved permission. A channel must be
 * registered before Send accepts a notification for it. Whether an entry is scheduled or delivered
 * is not stored: Status and List compare its fire time with the time the caller passes. Permission
 * requests are answered later, from Poll, which must therefore be called regularly.
 */
#include "platform/desktop/sqlite_notifications.hpp"

#include <sqlite3.h>

#include <string_view>
#include <system_error>
#include <utility>

namespace cw {
namespace {

// Safe to repeat at every open because existing tables are left alone. The channel column has no
// foreign key, so it is Send that checks for the channel.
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

// The low byte of an extended SQLite code is its primary code, so 267 (SQLITE_CORRUPT_VTAB) is
// read as 11 (SQLITE_CORRUPT). Only these two primary codes lead to the file being moved aside.
bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement, finalised on every path out.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : _db(db) {
    _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr);
  }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepared() const { return _code == SQLITE_OK; }
  int Code() const { return _code; }
  // SQLite keeps only the latest message of a connection, so read this before running anything
  // else on it.
  std::string Error() const { return sqlite3_errmsg(_db); }

  Statement& Bind(int index, std::int64_t value) {
    if (Prepared()) Keep(sqlite3_bind_int64(_statement, index, value));
    return *this;
  }
  Statement& Bind(int index, std::string_view value) {
    if (Prepared()) {
      // SQLite takes its own copy of the bytes here, so a temporary string may be bound.
      Keep(sqlite3_bind_text64(_statement, index, value.data(), value.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8));
    }
    return *this;
  }
  // SQLITE_ROW or SQLITE_DONE on success.
  int Step() {
    // A statement that failed to prepare or bind is not run; its stored code is returned instead,
    // so a chain of Bind calls needs no checks in between.
    if (!Prepared() || _bindFailed) return _bindFailed ? _bindCode : _code;
    return sqlite3_step(_statement);
  }
  // For statements whose rows do not matter. A failing code is kept in _code, after which
  // Prepared() is false and Step does not run the statement again.
  bool Run() {
    const int code = Step();
    if (code != SQLITE_DONE && code != SQLITE_ROW) _code = code;
    return code == SQLITE_DONE || code == SQLITE_ROW;
  }

  std::int64_t Int(int column) const { return sqlite3_column_int64(_statement, column); }
  std::string Text(int column) const {
    // Asking for the text first makes the byte count that follows match its UTF-8 form. A null
    // pointer, from SQL NULL, becomes an empty string.
    const auto* text = sqlite3_column_text(_statement, column);
    const int length = sqlite3_column_bytes(_statement, column);
    return text == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
  }

 private:
  // Keeps the first binding error; later ones do not overwrite it.
  void Keep(int code) {
    if (code != SQLITE_OK && !_bindFailed) {
      _bindFailed = true;
      _bindCode = code;
    }
  }

  sqlite3* _db;
  sqlite3_stmt* _statement = nullptr;
  int _code = SQLITE_OK;
  bool _bindFailed = false;
  int _bindCode = SQLITE_OK;
};

// Reads back the number RegisterChannel stored. A number without a case of its own, such as 3 or
// 7, gives Default, so a stored value never turns into an invalid enumerator.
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

// The fire time itself counts as delivered: with fireTicks 500, nowTicks 499 gives Scheduled and
// 500 gives Delivered. Both values must use the same tick scale.
NotificationStatus StatusAt(std::int64_t fireTicks, std::int64_t nowTicks) {
  return fireTicks <= nowTicks ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
}

}  // namespace

SqliteNotifications::SqliteNotifications(std::filesystem::path dataFolder)
    : _path(std::move(dataFolder) / kFileName) {
  std::error_code ignored;
  std::filesystem::create_directories(_path.parent_path(), ignored);
  OpenOutcome outcome = TryOpen();
  // The second try starts from an empty path, since MoveAside has renamed the damaged file. If it
  // fails as well, _db stays null and the other methods report failure or return empty lists.
  if (outcome == OpenOutcome::Damaged && MoveAside()) outcome = TryOpen();
  if (outcome != OpenOutcome::Opened) {
    Close();
    return;
  }
  Statement read(_db, "SELECT value FROM settings WHERE key = ?1");
  read.Bind(1, kPermissionKey);
  // Only the exact saved text counts; with a missing row or a failed read, _permission keeps its
  // initial value.
  if (read.Step() == SQLITE_ROW && read.Text(0) == kAllowed) {
    _permission = NotificationPermission::Allowed;
  }
}

SqliteNotifications::~SqliteNotifications() {
  Close();
}

void SqliteNotifications::Close() {
  if (_db != nullptr) sqlite3_close(_db);
  _db = nullptr;
}

SqliteNotifications::OpenOutcome SqliteNotifications::TryOpen() {
  // Drops the connection of an earlier try, so that a second call does not leak it.
  Close();
  const int opened =
      sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (opened != SQLITE_OK) {
    // Copied before Close, because the message lives in the connection.
    _lastError = _db != nullptr ? sqlite3_errmsg(_db) : "cannot open the notification store";
    Close();
    return IsDamage(opened) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  }
  // A file that is not a database only shows at the first statement that reads it.
  char* message = nullptr;
  int code = sqlite3_exec(_db, "PRAGMA synchronous = FULL", nullptr, nullptr, &message);
  if (code == SQLITE_OK) {
    // The enclosing block finalises this statement before Close can run below; sqlite3_close
    // refuses a connection that still has unfinalised statements.
    Statement check(_db, "PRAGMA quick_check");
    code = check.Code();
    if (check.Prepared()) {
      code = check.Step();
      if (code == SQLITE_ROW) {
        // Problems are reported as rows, not as an error code, so a first row other than "ok" has
        // to be turned into SQLITE_CORRUPT for IsDamage to see it.
        code = check.Text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
      } else if (code == SQLITE_DONE) {
        code = SQLITE_CORRUPT;
      }
    }
  }
  // Tables are created only after the check has passed, so a damaged file is not written to before
  // it is moved aside.
  if (code == SQLITE_OK) code = sqlite3_exec(_db, kSchema, nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    // sqlite3_exec fills message; a failure from quick_check leaves it null and gets the general
    // text for its code. Freeing a null message is harmless.
    _lastError = message != nullptr ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    Close();
    return IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  }
  _lastError.clear();
  return OpenOutcome::Opened;
}

// Uses the first free name: ".corrupt", or ".corrupt-1" if that exists, up to ".corrupt-99". The
// database must be closed before the call.
bool SqliteNotifications::MoveAside() {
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
    // A journal left by the damaged file must not be played into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      fs::path journal = _path;
      journal += suffix;
      if (!fs::exists(journal, error)) continue;
      // The side file gets the same new base name as the database, so SQLite can still match the
      // two if the damaged copy is opened later. One that cannot be renamed is deleted.
      fs::path journalAside = aside;
      journalAside += suffix;
      fs::rename(journal, journalAside, error);
      if (error) fs::remove(journal, error);
    }
    _movedAside = aside;
    return true;
  }
  _lastError = "too many damaged stores kept aside";
  return false;
}

// Registering an existing id updates its name, description and importance in place; notifications
// already stored for that channel are not touched.
bool SqliteNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (_db == nullptr) return false;
  Statement write(_db,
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
  Statement read(_db, "SELECT id, name, description, importance FROM channels ORDER BY id");
  // The loop ends at any code other than a row, so a failed read returns the channels gathered up
  // to then.
  while (read.Step() == SQLITE_ROW) {
    channels.push_back({read.Text(0), read.Text(1), read.Text(2), ImportanceFrom(read.Int(3))});
  }
  return channels;
}

// Needs an open _db, which Send checks first. A failed read also gives false.
bool SqliteNotifications::ChannelExists(const std::string& id) const {
  Statement read(_db, "SELECT 1 FROM channels WHERE id = ?1");
  read.Bind(1, id);
  return read.Step() == SQLITE_ROW;
}

// The id is the identity of a notification: sending one with an id already held overwrites every
// field, including the fire time. Sending id 7 for tick 500 and again for 900 leaves one entry,
// due at 900.
bool SqliteNotifications::Send(const Notification& notification) {
  if (_db == nullptr) return false;
  if (!ChannelExists(notification.channel)) {
    _lastError = "no channel named " + notification.channel;
    return false;
  }
  Statement write(_db,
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
  _lastError.clear();
  return true;
}

// Deleting nothing is still a success, so an unknown id returns true.
bool SqliteNotifications::Cancel(int id) {
  if (_db == nullptr) return false;
  Statement remove(_db, "DELETE FROM notifications WHERE id = ?1");
  remove.Bind(1, std::int64_t{id});
  if (!remove.Run()) {
    _lastError = remove.Error();
    return false;
  }
  _lastError.clear();
  return true;
}

// Clears the notifications only; the channels and the saved permission stay.
bool SqliteNotifications::CancelAll() {
  if (_db == nullptr) return false;
  Statement remove(_db, "DELETE FROM notifications");
  if (!remove.Run()) {
    _lastError = remove.Error();
    return false;
  }
  _lastError.clear();
  return true;
}

// Unknown means the store was read and has no such id, for example after Cancel. Unavailable means
// it could not be read.
NotificationStatus SqliteNotifications::Status(int id, std::int64_t nowTicks) const {
  if (_db == nullptr) return NotificationStatus::Unavailable;
  Statement read(_db, "SELECT fire_ticks FROM notifications WHERE id = ?1");
  read.Bind(1, std::int64_t{id});
  const int code = read.Step();
  if (code == SQLITE_ROW) return StatusAt(read.Int(0), nowTicks);
  if (code == SQLITE_DONE) return NotificationStatus::Unknown;
  _lastError = read.Error();
  return NotificationStatus::Unavailable;
}

std::vector<HeldNotification> SqliteNotifications::List(std::int64_t nowTicks) const {
  std::vector<HeldNotification> all;
  if (_db == nullptr) return all;
  // Earliest first; the id settles equal fire times, so the order is the same at each call.
  Statement read(_db,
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

// Only queues the request: the callback never runs inside this call. Requests made before the next
// Poll share one answer, and an empty callback still starts a request. A permission already
// allowed shows as pending until then.
void SqliteNotifications::RequestPermission(NotificationPermissionCallback onAnswer) {
  if (onAnswer) _waiting.push_back(std::move(onAnswer));
  _permission = NotificationPermission::RequestPending;
  _answerDue = true;
}

void SqliteNotifications::Poll() {
  if (!_answerDue) return;
  // Cleared before the callbacks run, so a request made from inside one is kept for the next Poll
  // instead of being lost.
  _answerDue = false;
  // Granted at once; kept so later runs start out allowed. Not being able to keep it only
  // means the next run asks again.
  _permission = NotificationPermission::Allowed;
  if (_db != nullptr) {
    Statement write(_db,
                    "INSERT INTO settings(key, value) VALUES(?1, ?2)"
                    " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    write.Bind(1, kPermissionKey).Bind(2, kAllowed);
    if (!write.Run()) _lastError = write.Error();
  }
  std::vector<NotificationPermissionCallback> waiting;
  // The callbacks run from a separate list, because one that calls RequestPermission appends to
  // _waiting and could otherwise invalidate the loop over it.
  waiting.swap(_waiting);
  for (const NotificationPermissionCallback& answer : waiting) answer(_permission);
}

}  // namespace cw
