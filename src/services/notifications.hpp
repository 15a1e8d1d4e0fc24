#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cw {

// Importance levels of a channel, on the scale none 0, low 2, default 3, high 4.
enum class NotificationImportance : int { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
  int id = 0;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string channel;
  // When it fires: UTC, in ticks of 100 ns since 0001-01-01 00:00.
  std::int64_t fireTimeTicks = 0;
  friend bool operator==(const Notification&, const Notification&) = default;
};

// Unavailable: the service itself cannot answer (its store could not be opened).
enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };

// A notification the service holds, with its status at the time asked.
struct HeldNotification {
  Notification notification;
  NotificationStatus status = NotificationStatus::Unknown;
};

enum class NotificationPermission {
  NotRequested,
  RequestPending,
  Allowed,
  Denied,
  DeniedForGood,
  Blocked,
};

using NotificationPermissionCallback = std::function<void(NotificationPermission)>;

// The device's local notifications, keyed by id. A notification counts as delivered once its fire
// time is at or before the current time the caller passes in; before that it is scheduled.
// Everything runs on the main thread; the permission answer arrives from a later Poll.
class INotifications {
 public:
  virtual ~INotifications() = default;

  virtual bool IsAvailable() const = 0;
  // Registering an id again updates its name, description and importance.
  [[nodiscard]] virtual bool RegisterChannel(const NotificationChannel& channel) = 0;
  virtual std::vector<NotificationChannel> Channels() const = 0;

  // Schedules under the notification's id, replacing whatever that id held, scheduled or
  // delivered. Fails when the channel was never registered. False on failure.
  [[nodiscard]] virtual bool Send(const Notification& notification) = 0;
  [[nodiscard]] bool Replace(const Notification& notification) { return Send(notification); }
  // Drops a scheduled id or removes a delivered one from view; the id is unknown afterwards.
  // True unless the store failed, also for an id that was not there.
  [[nodiscard]] virtual bool Cancel(int id) = 0;
  [[nodiscard]] virtual bool CancelAll() = 0;
  // Changes made between the two are kept together: the service may make them lasting in one
  // write when the batch ends (false when that failed, and none of them was kept). A service that
  // writes nothing to disk keeps each change as it comes. Batches do not nest.
  [[nodiscard]] virtual bool BeginBatch() { return true; }
  [[nodiscard]] virtual bool EndBatch() { return true; }

  virtual NotificationStatus Status(int id, std::int64_t nowTicks) const = 0;
  // Every notification held, scheduled and delivered, by fire time then id.
  virtual std::vector<HeldNotification> List(std::int64_t nowTicks) const = 0;

  // The answer so far; RequestPending from RequestPermission until the answer arrives.
  virtual NotificationPermission Permission() const = 0;
  // Asks for the right to post. The answer arrives from a later Poll, which sets Permission and
  // then runs the callback, if any.
  virtual void RequestPermission(NotificationPermissionCallback onAnswer) = 0;
  void RequestPermission() { RequestPermission(NotificationPermissionCallback{}); }
  // Once per frame: delivers pending answers.
  virtual void Poll() = 0;
};

}  // namespace cw
