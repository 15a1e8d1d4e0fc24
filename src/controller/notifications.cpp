// The posting is rewards/notifier.cpp's; this is when and what.
#include "controller/notifications.hpp"

#include "engine/engine.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notifier.hpp"
#include "services/platform.hpp"

namespace cw {

Notifier LocalNotifications::Notices() {
  return Notifier(_platform.notifications, _platform.clock, _engine.Random());
}

void LocalNotifications::SendBonusNotification() {
  const DateTime utcNow = _platform.clock.UtcNow();
  if (_bonusTime <= utcNow) return;
  Notices().SendNotification(kBonusNotificationId, SecondsUntil(_bonusTime, utcNow),
                             kBonusNotificationText);
}

void LocalNotifications::SendNotifications() {
  if (!Notices().SendSchedule(_bonusTime))
    _platform.log.Warning("the notification schedule could not be saved");
}

}  // namespace cw
