#include "backends/headless/manual_clock.hpp"

#include <cmath>

namespace cw {

ManualClock::ManualClock() : utc_(*DateTime::FromCalendar(2026, 1, 1)) {}

DateTime ManualClock::ToUtc(DateTime local) const {
  // The offset at a first guess, then at the instant that guess gives: enough for any zone whose
  // changes are days apart.
  const DateTime guess = local.AddTicks(-OffsetTicksAt(local));
  return local.AddTicks(-OffsetTicksAt(guess));
}

void ManualClock::AdvanceSeconds(double seconds) {
  AdvanceTicks(
      static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond))));
}

}  // namespace cw
