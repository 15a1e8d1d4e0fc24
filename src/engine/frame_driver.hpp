#pragma once

#include <cmath>
#include <cstdint>

#include "engine/engine.hpp"
#include "engine/frame_timing.hpp"

namespace cw {

// Drives an engine on a fixed frame duration, for tests and the headless mode. Frame lengths are
// rounded so that n frames always add up to n × the duration (60 frames of 1/60 s are exactly one
// second of engine time), which keeps waits and step counts exact.
class FrameDriver {
 public:
  explicit FrameDriver(Engine& engine, double frameSeconds = 1.0 / 60.0)
      : _engine(engine), _frameSeconds(frameSeconds) {}

  double FrameSeconds() const { return _frameSeconds; }
  void SetFrameSeconds(double seconds) {
    _frameSeconds = seconds;
    _base = _engineNanos;
    _frames = 0;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ++_frames;
      const Nanos target = _base + SecondsToNanos(static_cast<double>(_frames) * _frameSeconds);
      const Nanos frame = target - _engineNanos;
      _engineNanos = target;
      _engine.RunFrame(frame);
    }
  }
  // Runs as many whole frames as it takes to cover the given time (at least one for any s > 0).
  void StepSeconds(double seconds) {
    if (seconds <= 0) return;
    Step(static_cast<int>(std::ceil(seconds / _frameSeconds - 1e-9)));
  }

 private:
  Engine& _engine;
  double _frameSeconds;
  Nanos _base = 0;
  Nanos _engineNanos = 0;
  std::int64_t _frames = 0;
};

}  // namespace cw
