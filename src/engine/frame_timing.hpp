#pragma once

#include <cstdint>

namespace cw {

// Engine time is counted in whole nanoseconds so that step counts are exact at any frame rate.
using Nanos = std::int64_t;
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;

inline constexpr Nanos SecondsToNanos(double seconds) {
  const double ns = seconds * 1e9;
  return static_cast<Nanos>(ns < 0 ? ns - 0.5 : ns + 0.5);
}
inline constexpr double NanosToSeconds(Nanos ns) {
  return static_cast<double>(ns) / 1e9;
}

struct FixedStepResult {
  int steps = 0;          // fixed steps to run this frame
  Nanos accumulator = 0;  // time carried to the next frame
};

// The fixed-step arithmetic of one frame: the frame's duration is added to the carried time and
// whole steps are taken from it. At most maxCatchUp worth of steps run in one frame; time beyond
// that is dropped so one long frame cannot stall the game with a burst of steps.
inline constexpr FixedStepResult AdvanceFixedSteps(Nanos accumulator, Nanos frame, Nanos step,
                                                   Nanos maxCatchUp) {
  FixedStepResult result;
  if (step <= 0) return result;
  Nanos total = accumulator + (frame > 0 ? frame : 0);
  const Nanos maxSteps = maxCatchUp / step > 0 ? maxCatchUp / step : 1;
  Nanos steps = total / step;
  if (steps > maxSteps) {
    steps = maxSteps;
    total = steps * step + total % step;
  }
  result.steps = static_cast<int>(steps);
  result.accumulator = total - steps * step;
  return result;
}

}  // namespace cw
