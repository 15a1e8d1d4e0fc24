/*
 * Hands both zone conversions to SystemClock, so local time matches that of the system clock.
 */
#include "backends/desktop/engine_time_clock.hpp"

#include "backends/desktop/system_clock.hpp"

namespace cw {

DateTime EngineTimeClock::ToLocal(DateTime utc) const {
  return SystemClock::SystemZoneToLocal(utc);
}

DateTime EngineTimeClock::ToUtc(DateTime local) const {
  return SystemClock::SystemZoneToUtc(local);
}

}  // namespace cw
