/*
 * Posts tasks tagged with frame numbers, then drains the queue with growing bounds to check which
 * run, in what order, and how many stay pending.
 */
#include "engine/completion_queue.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace cw {
namespace {

TEST(CompletionQueue, RunsWhatWasPostedBeforeTheFrameInOrder) {
  CompletionQueue queue;
  std::vector<int> ran;
  queue.Post(3, [&ran] { ran.push_back(1); });
  queue.Post(4, [&ran] { ran.push_back(2); });
  queue.Post(3, [&] {
    ran.push_back(3);
    queue.Post(3, [&ran] { ran.push_back(4); });  // posted while running: a later delivery
  });
  queue.Post(3, nullptr);  // nothing to run, nothing kept
  EXPECT_EQ(queue.RunPostedBefore(3), 0u);
  // The bound is exclusive, and task 4, posted during this drain, waits despite its tag of 3.
  EXPECT_EQ(queue.RunPostedBefore(4), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(queue.Pending(), 2u);
  EXPECT_EQ(queue.RunPostedBefore(CompletionQueue::kEveryFrame), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(queue.Pending(), 0u);
}

}  // namespace
}  // namespace cw
