/*
 * Checks the counter that walks a shown number up to its target, driven by hand through
 * FixedUpdate with no engine. A count moves once per 20 fixed steps, by an amount chosen from the
 * distance left, and each move shows the new text, ticks and, at the target, runs the completion
 * action. The fixture records these effects, so tests compare whole sequences of texts and
 * completions. Targets at or below the current value, a plain set, blanking and an early finish
 * are the ways around that walk, and each has its own rule about which actions still run.
 */
#include "ui/number_counter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace cw {
namespace {

// A counter wired to a recording label, tick and completion.
class NumberCounterTest : public testing::Test {
 protected:
  // Both callbacks are set before any number, so the very first SetNumber is already recorded;
  // tests that want only the count's own texts clear the list after it.
  void SetUp() override {
    counter.SetShow([this](const std::string& text) { shown.push_back(text); });
    counter.SetAudio([this] { ++ticks; });
  }

  NumberCounter::Action Completion() {
    // Records the value at the time of the call, which proves that the counter already stands at
    // its target when the action runs, not just that it ran.
    return [this] { completedAt.push_back(counter.Current()); };
  }

  void Step(int steps) {
    for (int i = 0; i < steps; ++i) counter.FixedUpdate();
  }

  NumberCounter counter;
  std::vector<std::string> shown;
  std::vector<std::int64_t> completedAt;
  int ticks = 0;
};

// The distances left are 25, 18 and 11, each above 10 and so worth 7, which gives 7, 14 and 21.
// The remaining 4 go by ones, making seven values in all.
TEST_F(NumberCounterTest, ZeroToTwentyFiveShowsOneValuePerTwentySteps) {
  counter.SetNumber(0);
  shown.clear();
  counter.SetNumberWithAnimation(25, NumberCounter::kDefaultFormat, 0, Completion());
  EXPECT_TRUE(shown.empty()) << "counting up shows nothing at once";

  const std::vector<std::string> expected = {"7", "14", "21", "22", "23", "24", "25"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // Nineteen steps and then one pin the move to exactly the 20th step; a single block of 20
    // would not notice a value shown early.
    Step(19);
    EXPECT_EQ(shown.size(), k) << "a value shows only on the 20th step";
    Step(1);
    ASSERT_EQ(shown.size(), k + 1);
    EXPECT_EQ(shown.back(), expected[k]);
    // The completion action runs with the last value only.
    EXPECT_EQ(completedAt.size(), k + 1 == expected.size() ? 1u : 0u);
  }
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{25});

  // Ten more periods at the target must add no text, no tick and no second completion.
  Step(200);
  EXPECT_EQ(shown.size(), expected.size()) << "idle at the target";
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(completedAt.size(), 1u);
}

// A distance of 10 is still in the band that moves by 1, so the whole count goes by ones.
TEST_F(NumberCounterTest, ZeroToTenTakesTenStepsOfOne) {
  counter.SetNumber(0);
  shown.clear();
  counter.SetNumberWithAnimation(10, NumberCounter::kDefaultFormat, 0, Completion());
  Step(10 * NumberCounter::kFixedStepsPerCount);
  const std::vector<std::string> expected = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{10});
}

// Counting only goes upwards. A lower or equal target is set like a plain number, so it neither
// ticks nor completes, and code that must run after a count can't rely on the action in this case.
TEST_F(NumberCounterTest, LowerTargetShowsAtOnceWithoutTheCompletionAction) {
  counter.SetNumber(500);
  shown.clear();
  counter.SetNumberWithAnimation(30, NumberCounter::kDefaultFormat, 0, Completion());
  EXPECT_EQ(shown, std::vector<std::string>{"30"});
  Step(400);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(completedAt.empty());
  EXPECT_EQ(ticks, 0);

  // An equal target also shows at once, again without the action.
  counter.SetNumberWithAnimation(30, NumberCounter::kDefaultFormat, 0, Completion());
  EXPECT_EQ(shown.size(), 2u);
  Step(400);
  EXPECT_TRUE(completedAt.empty());
}

TEST_F(NumberCounterTest, LowerTargetDuringACountStopsIt) {
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(100, NumberCounter::kDefaultFormat, 0, Completion());
  // The distances 100, 93 and 86 are all above 10 and at most 100, so three moves of 7 reach 21.
  Step(3 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 21);
  counter.SetNumberWithAnimation(10, NumberCounter::kDefaultFormat, 0, Completion());
  EXPECT_EQ(counter.Text(), "10");
  EXPECT_FALSE(counter.IsCounting());
  Step(400);
  EXPECT_EQ(counter.Text(), "10");
  EXPECT_TRUE(completedAt.empty());
}

TEST_F(NumberCounterTest, SetNumberStopsACountAtOnceAndKeepsTheCompletionAction) {
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(100, NumberCounter::kDefaultFormat, 0, Completion());
  Step(2 * NumberCounter::kFixedStepsPerCount);
  // The plain set drops the count to 100, so its action must not run even though 1,000 is already
  // past that target.
  counter.SetNumber(1000);
  EXPECT_EQ(counter.Text(), "1,000");
  Step(400);
  EXPECT_TRUE(completedAt.empty());
  // The stored action still answers a later count that SetNumberWithAnimation does not replace.
  counter.SetNumberWithAnimation(1001, NumberCounter::kDefaultFormat, 0, Completion());
  // From 1,000 to 1,001 the distance is 1, so one period finishes the count, and the single entry
  // shows that nothing was left over from the stopped one.
  Step(NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{1001});
}

TEST_F(NumberCounterTest, RaisingTheTargetMidCountGoesOnFromTheShownValue) {
  int firstDone = 0;
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(25, NumberCounter::kDefaultFormat, 0, [&] { ++firstDone; });
  Step(2 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 14);
  // The new distance is 40 - 14 = 26, so the count goes on through 21, 28 and 35 and then by ones
  // to 40. Starting again from 0 or from 25 would be wrong.
  counter.SetNumberWithAnimation(40, NumberCounter::kDefaultFormat, 0, Completion());
  Step(100 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 40);
  EXPECT_EQ(firstDone, 0) << "the replaced completion action never runs";
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{40});
}

// The 20-step period belongs to the counter and not to the count: 15 idle steps leave 5 to go, so
// the first value comes sooner than a full period after the call. Tests that expect a value after
// exactly 20 steps depend on having stepped in whole periods before.
TEST_F(NumberCounterTest, PhaseOfTheStepsRunsOnWhileIdle) {
  counter.SetNumber(0);
  Step(15);
  shown.clear();
  counter.SetNumberWithAnimation(5);
  Step(4);
  EXPECT_TRUE(shown.empty());
  Step(1);
  EXPECT_EQ(shown, std::vector<std::string>{"1"});
}

// The five large moves leave 4000 - 5 x 731 = 345. Four moves of 71 leave 61, eight of 7 leave 5,
// and five ones end it, 22 moves in all.
TEST_F(NumberCounterTest, StepSizesShrinkAsTheTargetNears) {
  // A win of 4,000 credits: five steps of 731, then 71s, 7s and 1s.
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(4000);
  std::vector<std::int64_t> steps;
  std::int64_t last = 0;
  while (counter.IsCounting()) {
    // Bounds the loop, so a count that never reaches its target fails the test and does not hang
    // it.
    ASSERT_LT(steps.size(), 100u);
    Step(NumberCounter::kFixedStepsPerCount);
    steps.push_back(counter.Current() - last);
    last = counter.Current();
  }
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(std::vector<std::int64_t>(steps.begin(), steps.begin() + 5),
            std::vector<std::int64_t>(5, 731));
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1]);
  EXPECT_EQ(steps[5], 71);
  EXPECT_EQ(steps.back(), 1);
  EXPECT_EQ(counter.Current(), 4000);
}

// The rows sit on both sides of each limit. A band's move is never larger than the smallest
// distance in it, for example 7 against 11 or 731 against 1,001, so a count can't jump past its
// target. Changing a limit or a move must keep that relation.
TEST(NumberCounterStep, EachStepIsBelowItsThreshold) {
  struct Row {
    // Unsigned, because the distance between two signed 64-bit values can be as large as 2^64 - 1.
    std::uint64_t difference;
    std::int64_t step;
  };
  const Row rows[] = {
      {1, 1},
      {10, 1},
      {11, 7},
      {100, 7},
      {101, 71},
      {1000, 71},
      {1001, 731},
      {10000, 731},
      {10001, 7321},
      {100000, 7321},
      {100001, 97321},
      {1000000, 97321},
      {1000001, 975321},
      {std::numeric_limits<std::uint64_t>::max(), 975321},
  };
  for (const Row& r : rows)
    EXPECT_EQ(NumberCounter::CountStep(r.difference), r.step) << r.difference;
}

// The first two distances, 2,000,000 and 1,024,679, are above a million and move by 975,321. That
// leaves 49,358, which falls straight to the 7,321 band and skips the one between.
TEST_F(NumberCounterTest, CashRiseOfTwoMillionCoins) {
  counter.SetNumber(3000000, "CASH: ${0:#,##0.00}", 2);
  EXPECT_EQ(shown.back(), "CASH: $30,000.00");
  counter.SetNumberWithAnimation(5000000, "CASH: ${0:#,##0.00}", 2, Completion());
  Step(NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 3975321);
  EXPECT_EQ(shown.back(), "CASH: $39,753.21");
  Step(NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 4950642);
  Step(NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current() - 4950642, 7321);
  Step(1000 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(shown.back(), "CASH: $50,000.00");
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{5000000});
}

// The distance here is 2^64 - 1, which a signed subtraction could not hold; a wrapped result of -1
// would look like a lower target and end the count at once.
TEST_F(NumberCounterTest, CountsAcrossTheWholeRangeWithoutOverflow) {
  counter.SetNumber(std::numeric_limits<std::int64_t>::min());
  counter.SetNumberWithAnimation(std::numeric_limits<std::int64_t>::max());
  Step(NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), std::numeric_limits<std::int64_t>::min() + 975321);
}

// Blanking ends a count where it is: no later step shows, ticks or completes it, until the
// next set.
TEST_F(NumberCounterTest, InvisibleEmptiesTheTextAndStopsTheCountUntilTheNextSet) {
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(300, NumberCounter::kDefaultFormat, 0, Completion());
  Step(NumberCounter::kFixedStepsPerCount);
  ASSERT_EQ(shown.back(), "71");
  // The tick of the first move is cleared here, so the later zero speaks only for the steps after
  // blanking.
  ticks = 0;
  counter.Invisible();
  EXPECT_EQ(counter.Text(), "");
  EXPECT_EQ(shown.back(), "");
  EXPECT_FALSE(counter.IsCounting());
  const std::size_t shows = shown.size();
  Step(20 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(shown.size(), shows);
  EXPECT_EQ(counter.Text(), "");
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(completedAt.empty());
  // The next count starts from what it is given.
  counter.SetNumber(9);
  EXPECT_EQ(shown.back(), "9");
  // From 9 to 11 is two moves of 1, so a count works as usual after blanking, and the one
  // completion comes from this call and not from the blanked count to 300.
  counter.SetNumberWithAnimation(11, NumberCounter::kDefaultFormat, 0, Completion());
  Step(2 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(shown.back(), "11");
  EXPECT_EQ(completedAt, (std::vector<std::int64_t>{11}));
}

TEST_F(NumberCounterTest, CompletionMaySetTheCounterAgain) {
  // A completion action that starts the next count replaces itself while it runs; what it
  // captured must still be alive after the replacement.
  std::vector<std::string> log;
  // Sixty-four characters are more than common string types keep inside the object, so the
  // captured copy owns heap memory and a capture destroyed too early is more likely to show.
  const std::string name(64, 'x');
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(1, NumberCounter::kDefaultFormat, 0, [this, &log, name] {
    // The inner call only starts a count and returns; its action needs another 20 steps. So the
    // name is logged before "second", and the two periods below complete one count each.
    counter.SetNumberWithAnimation(2, NumberCounter::kDefaultFormat, 0,
                                   [&log] { log.push_back("second"); });
    log.push_back(name);
  });
  Step(2 * NumberCounter::kFixedStepsPerCount);
  EXPECT_EQ(counter.Current(), 2);
  EXPECT_EQ(log, (std::vector<std::string>{name, "second"}));
}

// A count finished early shows its target and runs its step and completion actions once, as its
// last step would have; with nothing counting it does nothing.
TEST_F(NumberCounterTest, FinishEndsACountAtOnceWithItsActions) {
  std::vector<std::int64_t> steps;
  // The step action receives the value just reached, once per move, separately from the text and
  // the tick.
  counter.SetOnStep([&steps](std::int64_t at) { steps.push_back(at); });
  counter.SetNumber(0);
  counter.SetNumberWithAnimation(75, NumberCounter::kDefaultFormat, 0, Completion());
  Step(40);
  ASSERT_EQ(steps, (std::vector<std::int64_t>{7, 14}));
  // Jumps from 14 to 75 in one go: the step action sees only 75, not the values between. The
  // return value tells whether there was a count to end, so the second call gives false.
  EXPECT_TRUE(counter.Finish());
  EXPECT_EQ(shown.back(), "75");
  EXPECT_EQ(steps.back(), 75);
  EXPECT_EQ(completedAt, std::vector<std::int64_t>{75});
  EXPECT_FALSE(counter.IsCounting());
  EXPECT_EQ(ticks, 2) << "finishing is not a tick";
  EXPECT_FALSE(counter.Finish());
  Step(200);
  EXPECT_EQ(completedAt.size(), 1u);
  EXPECT_EQ(steps.size(), 3u);
}

// With no callbacks set the counter must still count, and the text is read from the counter
// itself. It starts from 0 without a SetNumber, so two moves of 1 reach 2. The format asks for two
// digits while the decimals argument is 0, so the value is not divided and reads 2.00.
TEST(NumberCounterAlone, WorksWithoutShowOrActions) {
  NumberCounter counter;
  counter.SetNumberWithAnimation(2, "{0:N2}", 0);
  for (int i = 0; i < 2 * NumberCounter::kFixedStepsPerCount; ++i) counter.FixedUpdate();
  EXPECT_EQ(counter.Text(), "2.00");
}

}  // namespace
}  // namespace cw
