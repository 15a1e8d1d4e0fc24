#include "rewards/notifier.hpp"

#include <optional>
#include <set>
#include <vector>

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
  if (status == NotificationStatus::Delivered) service.Cancel(id);
  return status;
}

void Post(INotifications& service, NotificationStatus status, const ScheduledNotification& local,
          const Now& now) {
  const Notification notification = ToService(local, now.Offset());
  if (status == NotificationStatus::Scheduled) {
    service.Replace(notification);
  } else {
    service.Send(notification);
  }
}

}  // namespace

void Notifier::RegisterChannel() {
  NotificationChannel channel;
  channel.id = std::string(kDefaultChannel.id);
  channel.name = std::string(kDefaultChannel.name);
  channel.description = std::string(kDefaultChannel.description);
  channel.importance = static_cast<NotificationImportance>(kDefaultChannel.importance);
  _service.RegisterChannel(channel);
}

void Notifier::SendAfter(int id, std::int64_t delaySecond, std::string_view text) {
  const Now now = ReadNow(_clock);
  const NotificationStatus status = ClearDelivered(_service, id, now);
  Post(_service, status, NotificationByDelay(id, delaySecond, text, now.local), now);
}

void Notifier::SendOn(int id, std::string_view fireDate, std::string_view text) {
  const Now now = ReadNow(_clock);
  const NotificationStatus status = ClearDelivered(_service, id, now);
  const std::optional<ScheduledNotification> local =
      NotificationByDate(id, fireDate, text, now.local, _random);
  if (local) Post(_service, status, *local, now);
}

void Notifier::SendSchedule(DateTime bonusTime) {
  const Now now = ReadNow(_clock);
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(bonusTime, now.utc, now.local, _random);
  std::set<int> scheduled;
  for (const ScheduledNotification& local : schedule) {
    scheduled.insert(local.id);
    Post(_service, ClearDelivered(_service, local.id, now), local, now);
  }
  // A greeting whose day has gone by is not scheduled again, but its delivered notification is
  // still taken off the screen, as a send by date does before it gives up.
  std::vector<int> dated;
  for (const DatedGreeting& greeting : YearlyGreetings()) dated.push_back(greeting.id);
  for (const DatedGreeting& greeting : DatedGreetings()) dated.push_back(greeting.id);
  dated.push_back(kFridayGreetingId);
  for (const int id : dated) {
    if (!scheduled.contains(id)) ClearDelivered(_service, id, now);
  }
}

Routine RequestNotificationPermission(INotifications& service) {
  service.RequestPermission();
  while (service.Permission() == NotificationPermission::RequestPending) co_await NextFrame();
}

}  // namespace cw
