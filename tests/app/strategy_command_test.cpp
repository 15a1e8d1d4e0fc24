/*
 * Runs the strategy command through RunCardwright and checks its exit code and printed text. For
 * single games the expected text is built at run time from the same KeptChart the rules library
 * serves, so a regenerated chart needs no edits here, while a change to the output's layout does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "command_runner.hpp"
#include "rules/strategy_chart.hpp"

namespace cw::app {
namespace {

using testing::RunCardwright;

TEST(StrategyCommand, PrintsTheKeptChartNumberedWithItsReturns) {
  const auto result = RunCardwright("strategy jacks_or_better", "", "job");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const rules::StrategyChart& chart = rules::KeptChart(rules::GAME::jacks_or_better);
  const rules::PatternContext context =
      rules::PatternContext::Of(rules::LoadVariant(rules::GAME::jacks_or_better));
  char returns[160];
  // The returns are stored as fractions and shown as percentages: 0.995 must print as 99.5000%.
  std::snprintf(returns, sizeof returns, "chart return %.4f%%, perfect play %.4f%%",
                100 * chart.chartReturn, 100 * chart.perfectReturn);
  EXPECT_NE(result.out.find(returns), std::string::npos) << result.out;
  for (std::size_t i = 0; i < chart.lines.size(); ++i) {
    char line[160];
    // Column widths are part of the check: index 0 gives "  1", the pattern is padded to 58
    // columns and the count right-aligned in 10.
    std::snprintf(line, sizeof line, "%3zu  %-58s %10lld hands\n", i + 1,
                  rules::PatternText(chart.lines[i].pattern, context).c_str(),
                  static_cast<long long>(chart.lines[i].hands));
    EXPECT_NE(result.out.find(line), std::string::npos) << line;
  }
}

TEST(StrategyCommand, JsonHasEveryLineAndTheSummary) {
  const auto result = RunCardwright("strategy deuces_wild --json", "", "json");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const rules::StrategyChart& chart = rules::KeptChart(rules::GAME::deuces_wild);
  EXPECT_NE(result.out.find("\"variant\": \"deuces_wild\""), std::string::npos);
  EXPECT_NE(result.out.find("\"lines\": " + std::to_string(chart.lines.size())), std::string::npos);
  EXPECT_NE(result.out.find("\"within_bound\": true"), std::string::npos);
  // 2598960 is the number of five-card hands from 52 cards, so no joker is counted.
  EXPECT_NE(result.out.find("\"dealt_hands\": 2598960"), std::string::npos);
  const std::string last =
      "{\"line\": " + std::to_string(chart.lines.size()) + ", \"text\": \"DISCARD EVERYTHING\"";
  EXPECT_NE(result.out.find(last), std::string::npos) << result.out;
  // Numbering starts at 1, so an entry numbered size + 1 would mean an extra line.
  EXPECT_EQ(result.out.find("{\"line\": " + std::to_string(chart.lines.size() + 1)),
            std::string::npos);
}

TEST(StrategyCommand, AllSummarisesTheTablesWithinTheirBounds) {
  const auto result = RunCardwright("strategy all", "", "all");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // One newline per game leaves no room for a heading or a total.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), rules::GAMES);
  EXPECT_EQ(result.out.find("OVER"), std::string::npos) << result.out;
  for (int g = 0; g < rules::GAMES; ++g) {
    // The trailing space keeps a name from matching as the start of a longer one.
    EXPECT_NE(result.out.find(std::string(rules::GameName(static_cast<rules::GAME>(g))) + " "),
              std::string::npos);
  }
}

TEST(StrategyCommand, RejectsBadInput) {
  EXPECT_EQ(RunCardwright("strategy nope", "", "variant").exitCode, 2);
  EXPECT_EQ(RunCardwright("strategy jacks_or_better --frob", "", "option").exitCode, 2);
  EXPECT_EQ(RunCardwright("strategy jacks_or_better --source x", "", "source").exitCode, 2);
  EXPECT_EQ(RunCardwright("strategy", "", "none").exitCode, 2);
}

}  // namespace
}  // namespace cw::app
