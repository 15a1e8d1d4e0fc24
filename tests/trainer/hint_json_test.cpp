/*
 * Pins the exact text HintJson makes of the advice for one deal, and the strings HoldPositionsText
 * makes of hold masks. The advice comes from rules::Advise over evaluated tables, so the figures
 * are computed ones, carried through to the text.
 */
#include "trainer/hint_json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace cw {
namespace {

// Dealt royal, ten hands at five credits: keeping K Q J 10 draws 625 credits in 47 draws.
TEST(HintJson, BestFirstWithEveryHoldsValueAndCost) {
  const rules::HoldEvaluator tables(rules::LoadVariant(rules::GAME::jacks_or_better), 2);
  const std::optional<rules::TrainerAdvice> advice =
      rules::Advise(tables, rules::Hand{314, 313, 312, 311, 310}, 5, 10);
  ASSERT_TRUE(advice.has_value());
  const std::string json = HintJson(rules::GAME::jacks_or_better, *advice);
  // rfind limited to position 0 matches only a prefix, so the best hold must also be listed first.
  // Expected is for one hand: 800 x 5 credits = 4000.00.
  EXPECT_EQ(json.rfind("{\"variant\": \"jacks_or_better\", \"bet\": 5, \"hands\": 10, "
                       "\"dealt\": [314, 313, 312, 311, 310], \"best\": \"01234\", \"holds\": "
                       "[{\"hold\": \"01234\", \"cards\": [314, 313, 312, 311, 310], "
                       "\"per_credit_at_5\": 800.000000, \"per_credit_at_1\": 250.000000, "
                       "\"draws\": 1, \"expected\": \"4000.00\", \"mistake\": false, "
                       "\"cost\": \"0.00\"}, {",
                       0),
            0u)
      << json;
  // Cost spans all ten hands: (4000 - 625 / 47) x 10 = 39867.02.
  EXPECT_NE(json.find("{\"hold\": \"-1234\", \"cards\": [313, 312, 311, 310], "
                      "\"per_credit_at_5\": 2.659574, \"per_credit_at_1\": 2.659574, "
                      "\"draws\": 47, \"expected\": \"13.30\", \"mistake\": true, "
                      "\"cost\": \"39867.02\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"hold\": \"-----\", \"cards\": [], "), std::string::npos);
  // One brace for the outer object and one for each of the 2^5 = 32 holds.
  EXPECT_EQ(std::count(json.begin(), json.end(), '{'), 33);
  EXPECT_EQ(json.substr(json.size() - 4), "\"}]}");
  EXPECT_EQ(json.find('\n'), std::string::npos);
}

TEST(HintJson, HoldPositions) {
  EXPECT_EQ(HoldPositionsText(0), "-----");
  EXPECT_EQ(HoldPositionsText(31), "01234");
  // Bit i stands for position i from the left, so bits 1 and 4 keep the second and fifth cards.
  EXPECT_EQ(HoldPositionsText(0b10010), "-1--4");
}

}  // namespace
}  // namespace cw
