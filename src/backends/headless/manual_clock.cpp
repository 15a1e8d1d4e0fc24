#include "backends/headless/manual_clock.hpp"

#include <cmath>

namespace cw {

ManualClock::ManualClock() : utc_(*DateTime::FromCalendar(2026, 1, 1)) {}

void ManualClock::AdvanceSeconds(double seconds) {
  AdvanceTicks(
      static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond))));
}

}  // namespace cw
