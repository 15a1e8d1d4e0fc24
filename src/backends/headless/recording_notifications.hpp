#pragma once

#include <map>
#include <string>
#include <vector>

#include "services/notifications.hpp"

namespace cw {

// Notifications in memory for tests, with the same rules as the real service (replace by id,
// statuses from fire times, unknown channels refused), a log of every call, and a permission
// answer the test chooses. The answer arrives from the next Poll unless the test holds it.
class RecordingNotifications final : public INotifications {
 public:
  struct Call {
    // "channel", "send", "cancel", "cancel all", "permission", "begin batch", "end batch"
    std::string operation;
    int id = 0;
    bool ok = false;
  };

  bool IsAvailable() const override { return _available; }
  [[nodiscard]] bool RegisterChannel(const NotificationChannel& channel) override;
  std::vector<NotificationChannel> Channels() const override;
  [[nodiscard]] bool Send(const Notification& notification) override;
  [[nodiscard]] bool Cancel(int id) override;
  [[nodiscard]] bool CancelAll() override;
  // Recorded as "begin batch" and "end batch"; the changes between are kept as they come.
  [[nodiscard]] bool BeginBatch() override;
  [[nodiscard]] bool EndBatch() override;
  NotificationStatus Status(int id, std::int64_t nowTicks) const override;
  [[nodiscard]] std::vector<HeldNotification> List(std::int64_t nowTicks) const override;
  NotificationPermission Permission() const override { return _permission; }
  using INotifications::RequestPermission;
  void RequestPermission(NotificationPermissionCallback onAnswer) override;
  void Poll() override;

  // An unavailable service refuses everything and reports every status as unavailable.
  void SetAvailable(bool available) { _available = available; }
  void SetPermissionAnswer(NotificationPermission answer) { _answer = answer; }
  // While held, a request stays pending through any number of Polls.
  void HoldPermissionAnswer(bool hold) { _hold = hold; }

  const std::vector<Call>& Calls() const { return _calls; }
  // The ids sent, in order, repeats included.
  std::vector<int> SentIds() const;
  void ClearCalls() { _calls.clear(); }

 private:
  [[nodiscard]] bool Record(std::string operation, int id, bool ok);

  bool _available = true;
  std::map<std::string, NotificationChannel> _channels;
  std::map<int, Notification> _notifications;
  NotificationPermission _permission = NotificationPermission::NotRequested;
  NotificationPermission _answer = NotificationPermission::Allowed;
  bool _hold = false;
  bool _answerDue = false;
  std::vector<NotificationPermissionCallback> _waiting;
  std::vector<Call> _calls;
};

}  // namespace cw
