// The posting is rewards/notifier.cpp's; this is when and what.
#include "controller/notifications.hpp"

#include <cstdint>
#include <limits>

#include "engine/engine.hpp"
#include "engine/random.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notifier.hpp"
#include "services/platform.hpp"

namespace cw {
namespace {

Routine SendOnTheNextFrame(LocalNotifications& notifications) {
  co_await NextFrame();
  notifications.SendNotifications();
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine, const Platform& platform,
                                       const DateTime& bonusTime)
    : _engine(engine), _platform(platform), _bonusTime(bonusTime), _random(engine) {}

// The waiting routine holds a reference to this object, so it must not outlive it.
LocalNotifications::~LocalNotifications() {
  if (_pending) _engine.StopRoutine(_pending);
}

// Draws from the engine at most once, and not at all when a stream was supplied through UseRandom.
// Later calls keep the stream already seeded.
void LocalNotifications::Stream::Seed() {
  if (given || _own) return;
  const int seed = _engine.Random().Range(0, std::numeric_limits<int>::max());
  _own.emplace(static_cast<std::uint64_t>(seed));
}

int LocalNotifications::Stream::Range(int minInclusive, int maxExclusive) {
  if (given) return given->Range(minInclusive, maxExclusive);
  Seed();
  return _own->Range(minInclusive, maxExclusive);
}

void LocalNotifications::UseRandom(std::unique_ptr<IRandom> random) {
  _random.given = std::move(random);
}

Notifier LocalNotifications::Notices() {
  return Notifier(_platform.notifications, _platform.clock, _random);
}

// A bonus due exactly now counts as collectable, so nothing is sent for it.
void LocalNotifications::SendBonusNotification() {
  const DateTime utcNow = _platform.clock.UtcNow();
  if (_bonusTime <= utcNow) return;
  Notices().SendNotification(kBonusNotificationId, SecondsUntil(_bonusTime, utcNow),
                             kBonusNotificationText);
}

void LocalNotifications::SendNotifications() {
  // A pause before the start-up's write has written the schedule already.
  if (_pending) {
    _engine.StopRoutine(_pending);
    _pending = {};
  }
  // A failed save is only logged; nothing here tries again.
  if (!Notices().SendSchedule(_bonusTime))
    _platform.log.Warning("the notification schedule could not be saved");
}

void LocalNotifications::SendNotificationsAfterThisFrame() {
  // Seeding now, not when the routine runs, fixes the place of this draw among the engine's other
  // draws.
  _random.Seed();
  // A second call replaces the waiting write, so at most one is pending.
  if (_pending) _engine.StopRoutine(_pending);
  _pending = _engine.StartRoutine(SendOnTheNextFrame(*this));
}

}  // namespace cw
