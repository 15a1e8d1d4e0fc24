#include "backends/desktop/engine_time_clock.hpp"

#include <gtest/gtest.h>

#include "engine/frame_driver.hpp"

namespace cw {
namespace {

TEST(EngineTimeClock, MovesWithEngineTimeFromWhereItWasSet) {
  Engine engine;
  const DateTime start = *DateTime::FromCalendar(2026, 6, 1, 10);
  EngineTimeClock clock(engine, start);
  EXPECT_EQ(clock.UtcNow(), start);
  // However fast the frames run, the clock reads the engine time they add up to.
  for (int i = 0; i < 120; ++i) engine.RunFrameSeconds(0.5);
  EXPECT_EQ(clock.UtcNow(), start.AddSeconds(60));
  const DateTime later = *DateTime::FromCalendar(2026, 12, 24, 20, 30);
  clock.Set(later);
  EXPECT_EQ(clock.UtcNow(), later);
  engine.RunFrameSeconds(0.25);
  EXPECT_EQ(clock.UtcNow(), later.AddTicks(kTicksPerSecond / 4));
}

}  // namespace
}  // namespace cw
