#include "ui/number.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

// A money line on the engine's fixed steps, stepped at 60 frames a second.
class NumberTest : public testing::Test {
 protected:
  NumberTest() {
    Object* object =
        ui::CreateLabel(engine, "Cash", ui::kCommonFont, "", 30, ui::kTextYellow, Vec2{480, 100});
    label = object->GetComponent<Label>();
    number = object->AddComponent<Number>();
    number->SetAudio([this] {
      shown.push_back(label->Text());
      times.push_back(engine.Time());
    });
  }

  Engine engine;
  FrameDriver driver{engine};
  Label* label = nullptr;
  Number* number = nullptr;
  std::vector<std::string> shown;  // the text at every counting step
  std::vector<double> times;
};

TEST_F(NumberTest, CountsInShrinkingStepsTenTimesASecond) {
  struct Case {
    std::int64_t target;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {25, {"7", "14", "21", "22", "23", "24", "25"}},
      {10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      // A win of 4,000: five steps of 731, then 71s, 7s and 1s.
      {4000, {"731",   "1,462", "2,193", "2,924", "3,655", "3,726", "3,797", "3,868",
              "3,939", "3,946", "3,953", "3,960", "3,967", "3,974", "3,981", "3,988",
              "3,995", "3,996", "3,997", "3,998", "3,999", "4,000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    number->SetNumber(0);
    EXPECT_EQ(label->Text(), "0");
    shown.clear();
    times.clear();
    int completions = 0;
    std::string shownAtCompletion;
    number->SetNumberWithAnimation(c.target, Number::kDefaultFormat, 0, [&] {
      ++completions;
      shownAtCompletion = label->Text();
    });
    driver.StepSeconds(0.1 * static_cast<double>(c.steps.size()) + 0.5);
    EXPECT_EQ(shown, c.steps);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(shownAtCompletion, c.steps.back());
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.1, 1e-9);
  }
}

TEST_F(NumberTest, ALowerTargetShowsAtOnceWithoutTheCompletionAction) {
  number->SetNumber(500);
  bool completed = false;
  number->SetNumberWithAnimation(120, Number::kDefaultFormat, 0, [&] { completed = true; });
  EXPECT_EQ(label->Text(), "120");
  driver.StepSeconds(2);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(shown.empty());

  // A count under way stops at a set that does not raise the target.
  number->SetNumberWithAnimation(10000);
  driver.StepSeconds(0.35);
  ASSERT_FALSE(shown.empty());
  number->SetNumber(42);
  const std::size_t steps = shown.size();
  driver.StepSeconds(1);
  EXPECT_EQ(shown.size(), steps);
  EXPECT_EQ(label->Text(), "42");
}

// Cash is shown from the exact 64-bit amount: cents stay right far above what a float holds.
TEST_F(NumberTest, MoneyIsFormattedExactly) {
  number->SetNumber(3000000, "CASH: ${0:#,##0.00}", 2);
  EXPECT_EQ(label->Text(), "CASH: $30,000.00");
  number->SetNumber(1234567891, "CASH: ${0:#,##0.00}", 2);
  EXPECT_EQ(label->Text(), "CASH: $12,345,678.91");
  // A rise of 2,000,000 coins: two steps of 975,321 and then smaller ones, still exact.
  number->SetNumberWithAnimation(1236567891, "CASH: ${0:#,##0.00}", 2);
  driver.StepSeconds(0.2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "CASH: $12,355,432.12");
  EXPECT_EQ(shown[1], "CASH: $12,365,185.33");
}

TEST_F(NumberTest, InvisibleEmptiesTheTextUntilTheNextSet) {
  number->SetNumber(77);
  number->Invisible();
  EXPECT_EQ(label->Text(), "");
  driver.StepSeconds(1);
  EXPECT_EQ(label->Text(), "");
  number->SetNumber(78);
  EXPECT_EQ(label->Text(), "78");
}

TEST(NumberWithoutLabel, CountsWithNothingToWriteTo) {
  Engine engine;
  FrameDriver driver{engine};
  auto* number = engine.CreateObject("Bare")->AddComponent<Number>();
  bool completed = false;
  number->SetNumberWithAnimation(3, Number::kDefaultFormat, 0, [&] { completed = true; });
  driver.StepSeconds(0.5);
  EXPECT_TRUE(completed);
  EXPECT_EQ(number->Counter().Current(), 3);
}

}  // namespace
}  // namespace cw
