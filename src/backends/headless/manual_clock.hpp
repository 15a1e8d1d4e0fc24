#pragma once

#include <cstdint>

#include "services/clock.hpp"

namespace cw {

// A clock that moves only when told: the headless runs and tests set the time and the zone.
class ManualClock final : public IClock {
 public:
  // 2026-01-01 00:00:00 UTC, zone UTC.
  ManualClock();
  explicit ManualClock(DateTime utc, std::int64_t utcOffsetSeconds = 0)
      : utc_(utc), offsetTicks_(utcOffsetSeconds * kTicksPerSecond) {}

  DateTime UtcNow() override { return utc_; }
  DateTime LocalNow() override { return utc_.AddTicks(offsetTicks_); }

  void SetUtcNow(DateTime utc) { utc_ = utc; }
  // East of Greenwich is positive: +19800 for UTC+05:30.
  void SetUtcOffsetSeconds(std::int64_t seconds) { offsetTicks_ = seconds * kTicksPerSecond; }
  void AdvanceTicks(std::int64_t ticks) { utc_ = utc_.AddTicks(ticks); }
  void AdvanceSeconds(double seconds);

 private:
  DateTime utc_;
  std::int64_t offsetTicks_ = 0;
};

}  // namespace cw
