#include "trainer/trainer_tables.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/worker_threads.hpp"
#include "trainer/hint_json.hpp"

namespace cw {
namespace {

using rules::GAME;
using rules::Hand;

constexpr Hand kRoyal{314, 313, 312, 311, 310};
constexpr Hand kFourDeuces{101, 201, 301, 401, 314};  // deals only from a wild-deuce deck

// Frames, one Deliver each, until the tables are in; the frame they went in at.
std::int64_t FramesUntilReady(TrainerTables& trainer, std::int64_t& frame) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!trainer.IsReady() && std::chrono::steady_clock::now() < deadline) {
    trainer.Deliver(++frame);
    if (!trainer.IsReady()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return frame;
}

// Each test below runs with the tables built on their thread and built a slice per frame.
class TrainerTablesEitherWay : public ::testing::TestWithParam<WorkerMode> {};

TEST_P(TrainerTablesEitherWay, BuildOffTheFrameAndGoInAtALaterDeliver) {
  TrainerTables trainer(GetParam(), 1);
  EXPECT_FALSE(trainer.Advise(kRoyal, 5, 10).has_value());
  int ready = 0;
  std::int64_t readyFrame = -1;
  std::int64_t frame = 0;
  trainer.Open(GAME::jacks_or_better, [&] {
    ++ready;
    readyFrame = frame;
  });
  EXPECT_EQ(trainer.Opened(), GAME::jacks_or_better);
  EXPECT_FALSE(trainer.IsReady());  // never inside the call that asked
  EXPECT_EQ(ready, 0);
  FramesUntilReady(trainer, frame);
  ASSERT_TRUE(trainer.IsReady());
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(readyFrame, frame);
  EXPECT_GE(frame, 2);  // found at one Deliver, in at the next

  const std::optional<rules::TrainerAdvice> advice = trainer.Advise(kRoyal, 5, 10);
  ASSERT_TRUE(advice.has_value());
  const rules::HoldEvaluator direct(rules::LoadVariant(GAME::jacks_or_better), 1);
  const std::optional<rules::TrainerAdvice> expected = rules::Advise(direct, kRoyal, 5, 10);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(HintJson(GAME::jacks_or_better, *advice), HintJson(GAME::jacks_or_better, *expected));
  EXPECT_FALSE(trainer.Advise(kFourDeuces, 5, 10).has_value());

  // Well under the 64 MB the trainer may take, and all of it gone once the table is left.
  EXPECT_GT(trainer.MemoryBytes(), 0u);
  EXPECT_LT(trainer.MemoryBytes(), 64u << 20);
  trainer.Close();
  EXPECT_EQ(trainer.MemoryBytes(), 0u);
  EXPECT_FALSE(trainer.IsReady());
  EXPECT_FALSE(trainer.Opened().has_value());
  EXPECT_FALSE(trainer.Advise(kRoyal, 5, 10).has_value());
  for (int i = 0; i < 3; ++i) trainer.Deliver(++frame);
  EXPECT_EQ(ready, 1);
}

// Reopening the variant in keeps its tables; another variant replaces them, and a build that
// was under way when its table was left never goes in.
TEST_P(TrainerTablesEitherWay, OnlyTheLastOpenedVariantGoesIn) {
  TrainerTables trainer(GetParam(), 1);
  std::string heard;
  trainer.Open(GAME::jacks_or_better, [&] { heard += "J"; });
  trainer.Close();
  trainer.Open(GAME::joker_poker, [&] { heard += "K"; });
  trainer.Open(GAME::deuces_wild, [&] { heard += "D"; });
  ASSERT_TRUE(trainer.WaitUntilReady());
  EXPECT_EQ(heard, "D");
  EXPECT_EQ(trainer.Opened(), GAME::deuces_wild);
  EXPECT_TRUE(trainer.Advise(kFourDeuces, 5, 3).has_value());
  EXPECT_FALSE(trainer.Advise(Hand{0, 313, 312, 311, 310}, 5, 3).has_value());  // no joker here
  std::int64_t frame = 0;
  for (int i = 0; i < 5; ++i) trainer.Deliver(++frame);
  EXPECT_EQ(heard, "D");

  const std::size_t bytes = trainer.MemoryBytes();
  trainer.Open(GAME::deuces_wild, [&] { heard += "d"; });  // in already: at once
  EXPECT_EQ(heard, "Dd");
  EXPECT_EQ(trainer.MemoryBytes(), bytes);

  trainer.Open(GAME::joker_poker);
  EXPECT_FALSE(trainer.IsReady());  // the old tables are gone at once
  EXPECT_EQ(trainer.MemoryBytes(), 0u);
  ASSERT_TRUE(trainer.WaitUntilReady());
  EXPECT_TRUE(trainer.Advise(Hand{0, 313, 312, 311, 310}, 5, 3).has_value());
  EXPECT_EQ(heard, "Dd");
}

TEST_P(TrainerTablesEitherWay, NothingOpenNothingToWaitFor) {
  TrainerTables trainer(GetParam(), 1);
  EXPECT_FALSE(trainer.WaitUntilReady());
  EXPECT_EQ(trainer.Deliver(1), 0u);
  trainer.Open(GAME::tens_or_better);
  trainer.Close();
  EXPECT_FALSE(trainer.WaitUntilReady());
}

// Left while its build runs: the destructor waits for the build, which goes nowhere.
TEST(TrainerTables, DestroyedWhileBuilding) {
  int ready = 0;
  {
    TrainerTables trainer(2);
    trainer.Open(GAME::double_joker_poker, [&] { ++ready; });
  }
  EXPECT_EQ(ready, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, TrainerTablesEitherWay,
                         ::testing::Values(WorkerMode::Thread, WorkerMode::FrameBudget),
                         [](const ::testing::TestParamInfo<WorkerMode>& mode) {
                           return std::string(mode.param == WorkerMode::Thread ? "Thread"
                                                                               : "FrameBudget");
                         });

// Without threads the build runs in a Deliver, never in the Open that asked, and goes in at the
// next Deliver; a table left before that drops its build, and none of it starts a thread.
TEST(TrainerTables, FrameBudgetedBuildRunsInADeliverWithoutAThread) {
  ForbidThreads([](std::string_view who) { ADD_FAILURE() << "thread started: " << who; });
  struct Allow {
    ~Allow() { AllowThreads(); }
  } allow;
  TrainerTables trainer(WorkerMode::FrameBudget, 1);
  int ready = 0;
  trainer.Open(GAME::jacks_or_better, [&] { ++ready; });
  EXPECT_FALSE(trainer.IsReady());
  trainer.Open(GAME::deuces_wild, [&] { ready += 10; });  // the first build is dropped
  std::int64_t frame = 0;
  trainer.Deliver(++frame);
  EXPECT_FALSE(trainer.IsReady());  // built in this Deliver, in at the next
  trainer.Deliver(++frame);
  ASSERT_TRUE(trainer.IsReady());
  EXPECT_EQ(ready, 10);
  EXPECT_TRUE(trainer.Advise(kFourDeuces, 5, 3).has_value());
}

// A worker asked for a thread where threads are forbidden is reported and still does its work,
// a slice per frame.
TEST(TrainerTables, AThreadRefusedIsReportedAndTheBuildStillComes) {
  std::vector<std::string> refused;
  ForbidThreads([&](std::string_view who) { refused.emplace_back(who); });
  struct Allow {
    ~Allow() { AllowThreads(); }
  } allow;
  TrainerTables trainer;
  trainer.Open(GAME::jacks_or_better);
  EXPECT_EQ(refused, std::vector<std::string>{"trainer tables"});
  EXPECT_EQ(trainer.Mode(), WorkerMode::FrameBudget);
  std::int64_t frame = 0;
  FramesUntilReady(trainer, frame);
  EXPECT_TRUE(trainer.IsReady());
  EXPECT_EQ(refused.size(), 1u);
}

}  // namespace
}  // namespace cw
