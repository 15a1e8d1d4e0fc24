#pragma once

#include <cstdint>
#include <string_view>

#include "engine/random.hpp"
#include "engine/routine.hpp"
#include "services/clock.hpp"
#include "services/date_time.hpp"
#include "services/notifications.hpp"

// Local notifications from the game's side. The schedule is kept in local time and handed to the
// service in UTC, with the zone's offset as it is at the moment of each call.
namespace cw {

// Posts notifications on one service. A delivered notification is taken off the screen before
// its id is used again; a scheduled one is replaced in place. The services and the random source
// must outlive it.
class Notifier {
 public:
  Notifier(INotifications& service, IClock& clock, IRandom& random)
      : _service(service), _clock(clock), _random(random) {}

  // The one channel every notification goes on.
  void RegisterChannel();
  // One notification `delaySecond` seconds from now, in place of whatever the id held.
  void SendNotification(int id, std::int64_t delaySecond, std::string_view text);
  // One notification on a date "yyyy-MM-dd" ("xxxx" for every year) at a random hour from 12 to
  // 20; a fixed date already past schedules nothing and leaves the id as it was.
  void SendNotification(int id, std::string_view fireDate, std::string_view text);
  // The whole schedule (see BuildNotificationSchedule) for a bonus due at `bonusTime` (UTC);
  // a greeting no longer scheduled still has its delivered notification taken off the screen.
  // Written as one batch where the service has them; false when that batch was not stored.
  [[nodiscard]] bool SendSchedule(DateTime bonusTime);

 private:
  void PostSchedule(DateTime bonusTime);

  INotifications& _service;
  IClock& _clock;
  IRandom& _random;
};

// Asks for the right to post and waits, a frame at a time, until the answer is in.
[[nodiscard]] Routine RequestNotificationPermission(INotifications& service);

}  // namespace cw
