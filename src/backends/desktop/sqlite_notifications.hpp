#pragma once

#include <filesystem>
#include <string>

#include "services/notifications.hpp"

struct sqlite3;

namespace cw {

// Local notifications of the desktop: the schedule is kept in notifications.sqlite in the data
// folder, written with synchronous=FULL so a sent notification survives a crash right after.
// A store that is not a database or fails its check at opening is moved aside (kept beside it as
// notifications.sqlite.corrupt, -1, -2, ...) and a new one is started. A store that cannot be
// opened for another reason (locked, no space, no rights) is left alone and the service reports
// itself unavailable. The desktop shows nothing itself; permission is always granted, and
// remembered. A channel and the permission, both set again at every start, are not written on
// their own: they go to the disk with the next change of the schedule, or at closing, so a start
// costs one commit (one set of syncs) instead of three.
class SqliteNotifications final : public INotifications {
 public:
  static constexpr const char* kFileName = "notifications.sqlite";

  explicit SqliteNotifications(std::filesystem::path dataFolder);
  ~SqliteNotifications() override;
  SqliteNotifications(const SqliteNotifications&) = delete;
  SqliteNotifications& operator=(const SqliteNotifications&) = delete;

  bool IsAvailable() const override { return _db != nullptr; }
  [[nodiscard]] bool RegisterChannel(const NotificationChannel& channel) override;
  std::vector<NotificationChannel> Channels() const override;
  [[nodiscard]] bool Send(const Notification& notification) override;
  [[nodiscard]] bool Cancel(int id) override;
  [[nodiscard]] bool CancelAll() override;
  // One transaction: every change of the batch reaches the disk in one commit.
  [[nodiscard]] bool BeginBatch() override;
  [[nodiscard]] bool EndBatch() override;
  NotificationStatus Status(int id, std::int64_t nowTicks) const override;
  [[nodiscard]] std::vector<HeldNotification> List(std::int64_t nowTicks) const override;
  NotificationPermission Permission() const override { return _permission; }
  using INotifications::RequestPermission;
  void RequestPermission(NotificationPermissionCallback onAnswer) override;
  void Poll() override;

  // Why the last operation failed; empty after a success.
  const std::string& LastError() const { return _lastError; }
  // Where a damaged store was moved at opening; empty when none was.
  const std::filesystem::path& MovedAsidePath() const { return _movedAside; }
  const std::filesystem::path& Path() const { return _path; }

 private:
  bool ChannelExists(const std::string& id) const;
  // Opens the transaction a channel or the permission is written in, unless one is open.
  [[nodiscard]] bool Defer();
  // Commits what Defer held back; true when nothing was held.
  [[nodiscard]] bool CommitDeferred();
  void Close();
  // A new store is kept in memory until its first commit, then written beside its path, synced
  // once and renamed into place: two syncs (file and folder) rather than a journal's four, and a
  // crash before leaves no store rather than half of one.
  [[nodiscard]] bool OpenInMemory();
  [[nodiscard]] bool PlaceStore();

  std::filesystem::path _path;
  std::filesystem::path _movedAside;
  sqlite3* _db = nullptr;
  NotificationPermission _permission = NotificationPermission::NotRequested;
  bool _answerDue = false;
  bool _inBatch = false;
  bool _deferred = false;  // a transaction of held-back writes is open
  bool _inMemory = false;  // a new store not yet placed at its path
  std::vector<NotificationPermissionCallback> _waiting;
  mutable std::string _lastError;
};

}  // namespace cw
