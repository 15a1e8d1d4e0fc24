// Local notifications: the schedule is rebuilt whole at start-up and on every pause, so the
// reminders always count from the last time the game was open. The posting is
// rewards/notifier.cpp's.
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notifier.hpp"

namespace cw {

Notifier Game::Notices() {
  return Notifier(_platform.notifications, _platform.clock, _engine.Random());
}

void Game::SendBonusNotification() {
  const DateTime utcNow = _platform.clock.UtcNow();
  if (Rewards().bonusTime <= utcNow) return;
  Notices().SendNotification(kBonusNotificationId, SecondsUntil(Rewards().bonusTime, utcNow),
                             kBonusNotificationText);
}

void Game::SendNotifications() {
  if (!Notices().SendSchedule(Rewards().bonusTime))
    _platform.log.Warning("the notification schedule could not be saved");
}

}  // namespace cw
