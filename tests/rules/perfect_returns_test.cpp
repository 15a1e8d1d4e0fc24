#include "rules/perfect_returns.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "rules/analyzer.hpp"

namespace cw::rules {
namespace {

class PerfectReturns : public ::testing::TestWithParam<int> {};

// The kept return of every variant is the analyzer's, and so is its text to one decimal.
TEST_P(PerfectReturns, AreTheAnalyzers) {
  const auto game = static_cast<GAME>(GetParam());
  const double percent = 100 * Analyzer(LoadVariant(game), 2).Return(2).maxBet.perCredit;
  EXPECT_NEAR(PerfectReturnTenThousandths(game) / 10000.0, percent, 0.00005);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", percent);
  EXPECT_EQ(PerfectReturnText(game), text);
}

INSTANTIATE_TEST_SUITE_P(Variants, PerfectReturns, ::testing::Range(0, GAMES),
                         [](const ::testing::TestParamInfo<int>& game) {
                           return std::string(GameName(static_cast<GAME>(game.param)));
                         });

}  // namespace
}  // namespace cw::rules
