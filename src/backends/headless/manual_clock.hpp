#pragma once

#include <cstdint>
#include <functional>

#include "services/clock.hpp"

namespace cw {

// A clock that moves only when told: the headless runs and tests set the time and the zone.
class ManualClock final : public IClock {
 public:
  // The zone's offset from UTC in seconds (east positive) in force at a UTC instant.
  using ZoneRule = std::function<std::int64_t(DateTime utc)>;

  // 2026-01-01 00:00:00 UTC, zone UTC.
  ManualClock();
  explicit ManualClock(DateTime utc, std::int64_t utcOffsetSeconds = 0)
      : utc_(utc), offsetTicks_(utcOffsetSeconds * kTicksPerSecond) {}

  DateTime UtcNow() override { return utc_; }
  DateTime ToLocal(DateTime utc) const override { return utc.AddTicks(OffsetTicksAt(utc)); }
  DateTime ToUtc(DateTime local) const override;

  void SetUtcNow(DateTime utc) { utc_ = utc; }
  // A fixed zone. East of Greenwich is positive: +19800 for UTC+05:30.
  void SetUtcOffsetSeconds(std::int64_t seconds) {
    offsetTicks_ = seconds * kTicksPerSecond;
    rule_ = nullptr;
  }
  // A zone whose offset changes with the date, as one with daylight saving does.
  void SetZone(ZoneRule rule) { rule_ = std::move(rule); }
  void AdvanceTicks(std::int64_t ticks) { utc_ = utc_.AddTicks(ticks); }
  void AdvanceSeconds(double seconds);

 private:
  std::int64_t OffsetTicksAt(DateTime utc) const {
    return rule_ ? rule_(utc) * kTicksPerSecond : offsetTicks_;
  }

  DateTime utc_;
  std::int64_t offsetTicks_ = 0;
  ZoneRule rule_;
};

}  // namespace cw
