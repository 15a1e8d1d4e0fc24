#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace cw {

// Results of platform services waiting for their frame. Each action is stamped with the frame
// it was posted in and runs on a later frame, in posting order; an action posted while others
// run waits for the next delivery.
class CompletionQueue {
 public:
  static constexpr std::int64_t kEveryFrame = std::numeric_limits<std::int64_t>::max();

  void Post(std::int64_t frame, std::function<void()> action);
  // Runs every action posted before `frame` (all of them for kEveryFrame); returns how many ran.
  std::size_t RunPostedBefore(std::int64_t frame);
  std::size_t Pending() const { return _entries.size(); }
  // Drops what is waiting without running it.
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    std::int64_t frame;
    std::function<void()> action;
  };
  std::vector<Entry> _entries;
};

}  // namespace cw
