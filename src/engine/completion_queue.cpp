#include "engine/completion_queue.hpp"

#include <utility>

namespace cw {

void CompletionQueue::Post(std::int64_t frame, std::function<void()> action) {
  if (action) _entries.push_back({frame, std::move(action)});
}

std::size_t CompletionQueue::RunPostedBefore(std::int64_t frame) {
  // Taken out first: an action may post (or clear) while the batch runs.
  std::vector<Entry> batch;
  batch.swap(_entries);
  std::vector<Entry> later;
  std::vector<std::function<void()>> due;
  for (Entry& entry : batch) {
    if (frame == kEveryFrame || entry.frame < frame) {
      due.push_back(std::move(entry.action));
    } else {
      later.push_back(std::move(entry));
    }
  }
  // Those not yet due keep their place ahead of anything the due ones post.
  _entries = std::move(later);
  for (auto& action : due) action();
  return due.size();
}

}  // namespace cw
