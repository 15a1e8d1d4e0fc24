// Local notifications: the schedule is rebuilt whole at start-up and on every pause, so the
// reminders always count from the last time the game was open.
#include <set>

#include "controller/game.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notification_schedule.hpp"

namespace cw {

namespace {

// The service keeps UTC; the schedule is local. The zone's offset is read now, so a fire time
// keeps its local hour as long as the offset holds.
Notification ToService(const ScheduledNotification& local, std::int64_t localMinusUtcTicks) {
  Notification out;
  out.id = local.id;
  out.title = local.title;
  out.text = local.text;
  out.smallIcon = local.smallIcon;
  out.largeIcon = local.largeIcon;
  out.channel = local.channel;
  out.fireTimeTicks = local.fireTime.Ticks() - localMinusUtcTicks;
  return out;
}

struct Now {
  DateTime utc;
  DateTime local;
  std::int64_t Offset() const { return local.Ticks() - utc.Ticks(); }
};

Now ReadNow(IClock& clock) {
  const DateTime utc = clock.UtcNow();
  return {utc, clock.LocalNow()};
}

// A delivered notification is taken off the screen first; what the id held is then replaced.
// Returns the status the id had, for the caller's choice of send or replace.
NotificationStatus ClearDelivered(INotifications& service, int id, const Now& now) {
  const NotificationStatus status = service.Status(id, now.utc.Ticks());
  // A notification the service did not take is posted again when the schedule is next rebuilt.
  if (status == NotificationStatus::Delivered) static_cast<void>(service.Cancel(id));
  return status;
}

void Post(INotifications& service, NotificationStatus status, const ScheduledNotification& local,
          const Now& now) {
  const Notification notification = ToService(local, now.Offset());
  if (status == NotificationStatus::Scheduled) {
    static_cast<void>(service.Replace(notification));
  } else {
    static_cast<void>(service.Send(notification));
  }
}

}  // namespace

void Game::RegisterNotificationChannel() {
  NotificationChannel channel;
  channel.id = std::string(kDefaultChannel.id);
  channel.name = std::string(kDefaultChannel.name);
  channel.description = std::string(kDefaultChannel.description);
  channel.importance = static_cast<NotificationImportance>(kDefaultChannel.importance);
  _platform.notifications.RegisterChannel(channel);
}

void Game::SendNotification(int id, std::int64_t delaySecond, std::string_view text) {
  INotifications& service = _platform.notifications;
  const Now now = ReadNow(_platform.clock);
  const NotificationStatus status = ClearDelivered(service, id, now);
  Post(service, status, NotificationByDelay(id, delaySecond, text, now.local), now);
}

void Game::SendNotification(int id, std::string_view fireDate, std::string_view text) {
  INotifications& service = _platform.notifications;
  const Now now = ReadNow(_platform.clock);
  const NotificationStatus status = ClearDelivered(service, id, now);
  const std::optional<ScheduledNotification> local =
      NotificationByDate(id, fireDate, text, now.local, _engine.Random());
  if (local) Post(service, status, *local, now);
}

void Game::SendBonusNotification() {
  const DateTime utcNow = _platform.clock.UtcNow();
  if (bonusTime <= utcNow) return;
  SendNotification(kBonusNotificationId, SecondsUntil(bonusTime, utcNow), kBonusNotificationText);
}

void Game::SendNotifications() {
  INotifications& service = _platform.notifications;
  const Now now = ReadNow(_platform.clock);
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(bonusTime, now.utc, now.local, _engine.Random());
  std::set<int> scheduled;
  for (const ScheduledNotification& local : schedule) {
    scheduled.insert(local.id);
    Post(service, ClearDelivered(service, local.id, now), local, now);
  }
  // A greeting whose day has gone by is not scheduled again, but its delivered notification is
  // still taken off the screen, as a send by date does before it gives up.
  std::vector<int> dated;
  for (const DatedGreeting& greeting : YearlyGreetings()) dated.push_back(greeting.id);
  for (const DatedGreeting& greeting : DatedGreetings()) dated.push_back(greeting.id);
  dated.push_back(kFridayGreetingId);
  for (const int id : dated) {
    if (!scheduled.contains(id)) ClearDelivered(service, id, now);
  }
}

Routine Game::RequestNotificationPermission() {
  INotifications& service = _platform.notifications;
  service.RequestPermission();
  while (service.Permission() == NotificationPermission::RequestPending) co_await NextFrame();
}

}  // namespace cw
