#include "rewards/notifier.hpp"

#include <optional>
#include <set>
#include <vector>

#include "rewards/notification_schedule.hpp"

namespace cw {

namespace {

// The service keeps UTC; the schedule is local. Each fire time is converted by the zone's rules
// for its own date, so a winter greeting scheduled in summer keeps its local hour.
Notification ToService(const ScheduledNotification& local, const IClock& zone) {
  Notification out = local;
  out.fireTimeTicks = zone.ToUtc(local.fireTime).Ticks();
  return out;
}

// One reading of the clock, so local and UTC name the same instant.
struct Now {
  DateTime utc;
  DateTime local;
};

Now ReadNow(IClock& clock) {
  const DateTime utc = clock.UtcNow();
  return {utc, clock.ToLocal(utc)};
}

// A greeting whose hour has already passed today (the holiday itself, late in the day) fires at
// once when posted. Once that has been shown today it is left on screen: posting it again would
// show it again at every pause.
bool ShownTodayAlready(const INotifications& service, const ScheduledNotification& local,
                       const Now& now, const IClock& zone) {
  if (local.fireTime > now.local) return false;
  const std::int64_t todayStart = zone.ToUtc(now.local.Date()).Ticks();
  for (const HeldNotification& held : service.List(now.utc.Ticks())) {
    if (held.notification.id != local.id) continue;
    return held.status == NotificationStatus::Delivered &&
           held.notification.fireTimeTicks >= todayStart;
  }
  return false;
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
          const IClock& zone) {
  const Notification notification = ToService(local, zone);
  // A notification the service did not take is posted again when the schedule is next rebuilt.
  if (status == NotificationStatus::Scheduled) {
    static_cast<void>(service.Replace(notification));
  } else {
    static_cast<void>(service.Send(notification));
  }
}

}  // namespace

void Notifier::RegisterChannel() {
  NotificationChannel channel;
  channel.id = std::string(kDefaultChannel.id);
  channel.name = std::string(kDefaultChannel.name);
  channel.description = std::string(kDefaultChannel.description);
  channel.importance = static_cast<NotificationImportance>(kDefaultChannel.importance);
  // Nothing more to do when the service refuses it: the sends that follow report their own.
  static_cast<void>(_service.RegisterChannel(channel));
}

void Notifier::SendNotification(int id, std::int64_t delaySecond, std::string_view text) {
  const Now now = ReadNow(_clock);
  const NotificationStatus status = ClearDelivered(_service, id, now);
  Post(_service, status, NotificationByDelay(id, delaySecond, text, now.local), _clock);
}

void Notifier::SendNotification(int id, std::string_view fireDate, std::string_view text) {
  const Now now = ReadNow(_clock);
  const std::optional<ScheduledNotification> local =
      NotificationByDate(id, fireDate, text, now.local, _random);
  if (local && ShownTodayAlready(_service, *local, now, _clock)) return;
  const NotificationStatus status = ClearDelivered(_service, id, now);
  if (local) Post(_service, status, *local, _clock);
}

bool Notifier::SendSchedule(DateTime bonusTime) {
  // The whole schedule is one write: on a phone every durable write costs a storage sync.
  // Without a batch each change is kept on its own, which is slower but loses nothing.
  const bool batched = _service.BeginBatch();
  PostSchedule(bonusTime);
  return !batched || _service.EndBatch();
}

void Notifier::PostSchedule(DateTime bonusTime) {
  const Now now = ReadNow(_clock);
  const std::vector<ScheduledNotification> schedule =
      BuildNotificationSchedule(bonusTime, now.utc, now.local, _random);
  std::set<int> scheduled;
  for (const ScheduledNotification& local : schedule) {
    scheduled.insert(local.id);
    if (ShownTodayAlready(_service, local, now, _clock)) continue;
    Post(_service, ClearDelivered(_service, local.id, now), local, _clock);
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
