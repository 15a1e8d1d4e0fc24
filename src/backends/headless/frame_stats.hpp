#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cw {

// The CPU cost of the frames run since the last report: count, median, 99th percentile and
// maximum, each in nanoseconds of the thread's CPU time.
class FrameStats {
 public:
  struct Summary {
    std::size_t frames = 0;
    std::int64_t median = 0;
    std::int64_t p99 = 0;
    std::int64_t max = 0;
  };

  void Add(std::int64_t nanos) { _samples.push_back(nanos); }
  // The figures so far (nearest rank: the smallest sample at or above that share of all), then
  // starts over.
  Summary Take();

  // "stats: 600 frames, CPU per frame: median 0.412 ms, 99th percentile 1.020 ms, max 2.310 ms"
  static std::string Describe(const Summary& summary);

  // The calling thread's CPU time so far.
  static std::int64_t ThreadCpuNanos();

 private:
  std::vector<std::int64_t> _samples;
};

}  // namespace cw
