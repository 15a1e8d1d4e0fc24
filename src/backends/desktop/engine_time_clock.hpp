#pragma once

#include "engine/engine.hpp"
#include "services/clock.hpp"

namespace cw {

// Wall-clock time for headless runs: it starts at a given instant (the real time, unless told
// otherwise) and then moves exactly as far as the engine's frames do, so a script's `wait 14400`
// is four hours on this clock too and a run comes out the same on a fast or a slow machine. Local
// time follows the system zone, as on the system clock.
class EngineTimeClock final : public IClock {
 public:
  EngineTimeClock(const Engine& engine, DateTime start) : engine_(engine) { Set(start); }

  DateTime UtcNow() override {
    return start_.AddTicks((engine_.TimeNanos() - startEngineNanos_) / kNanosPerTick);
  }
  DateTime ToLocal(DateTime utc) const override;
  DateTime ToUtc(DateTime local) const override;

  // From now on the clock reads `utc` plus the engine time run since.
  void Set(DateTime utc) {
    start_ = utc;
    startEngineNanos_ = engine_.TimeNanos();
  }

 private:
  static constexpr std::int64_t kNanosPerTick = 100;

  const Engine& engine_;
  DateTime start_;
  Nanos startEngineNanos_ = 0;
};

}  // namespace cw
