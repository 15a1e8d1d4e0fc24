#pragma once

namespace cw {

class DateTime;
class Engine;
class Notifier;
struct Platform;

// Local notifications: the schedule is rebuilt whole at start-up and on every pause, so the
// reminders always count from the last time the game was open. The game holds it.
class LocalNotifications {
 public:
  // `bonusTime` is the bonus clock's next due time (UTC).
  LocalNotifications(Engine& engine, const Platform& platform, const DateTime& bonusTime)
      : _engine(engine), _platform(platform), _bonusTime(bonusTime) {}
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  // Rebuilds the whole schedule: the bonus (only while it is still counting down), the
  // reminders, the yearly and dated greetings, and the coming Friday. At the main start-up and
  // on every pause. Sent as one batch of the service (one durable write).
  void SendNotifications();
  // Notification 1 alone, for the bonus time as it is now; nothing when the bonus is collectable.
  void SendBonusNotification();
  // The notification service's operations, with the engine's random source as it is now.
  Notifier Notices();

 private:
  Engine& _engine;
  const Platform& _platform;
  const DateTime& _bonusTime;
};

}  // namespace cw
