#pragma once

#include <memory>
#include <optional>

#include "engine/random.hpp"
#include "engine/routine.hpp"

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
  LocalNotifications(Engine& engine, const Platform& platform, const DateTime& bonusTime);
  ~LocalNotifications();
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  // Rebuilds the whole schedule: the bonus (only while it is still counting down), the
  // reminders, the yearly and dated greetings, and the coming Friday. On every pause, and the
  // frame after start-up. Sent as one batch of the service (one durable write).
  void SendNotifications();
  // At start-up: the schedule is written on the next frame, so the first frame shows without
  // waiting for it. Its random stream is seeded here, from the engine's, so a seeded run
  // schedules the same hours again.
  void SendNotificationsAfterThisFrame();
  // Notification 1 alone, for the bonus time as it is now; nothing when the bonus is collectable.
  void SendBonusNotification();
  // The notification service's operations, drawing from the schedule's own random stream.
  Notifier Notices();
  // The schedule's own stream in place of one seeded from the engine's (a test scripts it).
  void UseRandom(std::unique_ptr<IRandom> random);

 private:
  // The schedule's random stream, seeded with one draw from the engine's when first needed. Its
  // own, so that writing the schedule later, or more often, does not change what the rest of the
  // game draws.
  class Stream final : public IRandom {
   public:
    explicit Stream(Engine& engine) : _engine(engine) {}
    int Range(int minInclusive, int maxExclusive) override;
    void Seed();
    std::unique_ptr<IRandom> given;

   private:
    Engine& _engine;
    std::optional<StdRandom> _own;
  };

  Engine& _engine;
  const Platform& _platform;
  const DateTime& _bonusTime;
  Stream _random;
  RoutineHandle _pending;  // the start-up's write, until it has run
};

}  // namespace cw
