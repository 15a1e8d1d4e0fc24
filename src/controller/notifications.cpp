// Local notifications: the schedule is rebuilt whole at start-up and on every pause, so the
// reminders always count from the last time the game was open. The posting is
// rewards/notifier.cpp's.
#include "controller/game.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notifier.hpp"

namespace cw {

namespace {

Notifier NotifierOf(const Platform& platform, Engine& engine) {
  return Notifier(platform.notifications, platform.clock, engine.Random());
}

}  // namespace

void Game::RegisterNotificationChannel() {
  NotifierOf(_platform, _engine).RegisterChannel();
}

void Game::SendNotification(int id, std::int64_t delaySecond, std::string_view text) {
  NotifierOf(_platform, _engine).SendAfter(id, delaySecond, text);
}

void Game::SendNotification(int id, std::string_view fireDate, std::string_view text) {
  NotifierOf(_platform, _engine).SendOn(id, fireDate, text);
}

void Game::SendBonusNotification() {
  const DateTime utcNow = _platform.clock.UtcNow();
  if (bonusTime <= utcNow) return;
  SendNotification(kBonusNotificationId, SecondsUntil(bonusTime, utcNow), kBonusNotificationText);
}

void Game::SendNotifications() {
  if (!NotifierOf(_platform, _engine).SendSchedule(bonusTime))
    _platform.log.Warning("the notification schedule could not be saved");
}

Routine Game::RequestNotificationPermission() {
  return cw::RequestNotificationPermission(_platform.notifications);
}

}  // namespace cw
