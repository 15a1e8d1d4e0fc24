#pragma once

#include "services/clock.hpp"

namespace cw {

// The system's real-time clock; local time follows the system time zone (TZ or /etc/localtime),
// read again at every call so a zone change is seen.
class SystemClock final : public IClock {
 public:
  DateTime UtcNow() override;
  DateTime ToLocal(DateTime utc) const override { return SystemZoneToLocal(utc); }
  DateTime ToUtc(DateTime local) const override { return SystemZoneToUtc(local); }

  // The system zone's rules, for any clock that keeps its own time but shows the device's zone.
  static DateTime SystemZoneToLocal(DateTime utc);
  static DateTime SystemZoneToUtc(DateTime local);
};

}  // namespace cw
