/*
 * Samples collect unsorted until Take sorts them in place, reads the figures by rank and empties
 * the list for the next report. Describe turns such a summary from nanoseconds into a line in
 * milliseconds.
 */
#include "backends/headless/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace cw {

namespace {

// The sample at rank ceil(share x count), 1-based.
std::int64_t NearestRank(const std::vector<std::int64_t>& sorted, double share) {
  const auto count = static_cast<double>(sorted.size());
  // With 5 samples, a share of 0.5 gives ceil(2.5) = 3, the third smallest, and 0.99 gives
  // ceil(4.95) = 5, the largest.
  auto rank = static_cast<std::size_t>(std::ceil(share * count));
  rank = std::clamp<std::size_t>(rank, 1, sorted.size());
  return sorted[rank - 1];
}

}  // namespace

FrameStats::Summary FrameStats::Take() {
  Summary summary;
  summary.frames = _samples.size();
  // Without samples the figures stay zero; NearestRank needs at least one.
  if (!_samples.empty()) {
    std::sort(_samples.begin(), _samples.end());
    summary.median = NearestRank(_samples, 0.5);
    summary.p99 = NearestRank(_samples, 0.99);
    summary.max = _samples.back();
  }
  _samples.clear();
  return summary;
}

std::string FrameStats::Describe(const Summary& summary) {
  const auto ms = [](std::int64_t nanos) { return static_cast<double>(nanos) / 1e6; };
  char text[160];
  std::snprintf(text, sizeof text,
                "stats: %zu frames, CPU per frame: median %.3f ms, 99th percentile %.3f ms, "
                "max %.3f ms",
                summary.frames, ms(summary.median), ms(summary.p99), ms(summary.max));
  return text;
}

std::int64_t FrameStats::ThreadCpuNanos() {
  timespec now{};
  // A failed clock read counts as 0.
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace cw
