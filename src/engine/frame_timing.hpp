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

// A window's pacing: a frame lasts `frame` at most, and once `idleAfter` frames in a row have
// changed nothing on screen, `idleFactor` times as long. Input ends the wait at once, so only a
// change the clock brings (an idle text's turn) may show up to one idle frame late, while an
// idle table costs a fraction of the frames.
struct WindowPacing {
  Nanos frame = 16'666'667;
  int idleAfter = 60;
  int idleFactor = 3;
};
// How long to wait for input before the next frame, `spent` having gone on this one, after
// `unchanged` frames in a row that presented nothing.
inline constexpr Nanos WaitBeforeNextFrame(const WindowPacing& pacing, Nanos spent, int unchanged) {
  const Nanos frame =
      unchanged >= pacing.idleAfter ? pacing.frame * pacing.idleFactor : pacing.frame;
  return spent >= frame ? 0 : frame - spent;
}

}  // namespace cw
