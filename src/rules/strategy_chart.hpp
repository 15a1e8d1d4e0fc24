#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/analyzer.hpp"
#include "rules/hold_pattern.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

struct ChartLine {
  HoldPattern pattern;
  std::int64_t hands = 0;  // dealt hands, of all the deck deals, that this line decides
};

// A table's strategy chart: hold what the first line that fits says. Its return is that of
// following it on every dealt hand at five credits, computed exactly.
struct StrategyChart {
  GAME game = GAME::jacks_or_better;
  std::vector<ChartLine> lines;
  double chartReturn = 0;    // per credit bet
  double perfectReturn = 0;  // per credit bet, under perfect play
};

// The bound a chart keeps to: the most it may return below perfect play, per credit (two
// hundredths of a percentage point is 0.0002); tables with wild cards get more room.
double ChartBound(const VariantFields& variant);

// The line of `lines` that decides a dealt hand and the hold it says; empty when none fits.
struct ChartPick {
  int line = -1;
  unsigned mask = 0;
};
std::optional<ChartPick> ChartHold(std::span<const ChartLine> lines, const PatternContext& context,
                                   const VariantFields& variant, const Hand& dealt);

// Every dealt hand once per suit pattern (the analyzer's classes), with how many deals it
// stands for; `visit` gets the codes and the weight.
void ForEachDealtClass(const Analyzer& analyzer,
                       const std::function<void(const Hand&, std::int64_t)>& visit);

// Follows `lines` on every dealt hand: the exact return, perfect play's, and the hands each line
// decides (a hand no line fits is played by discarding everything).
struct ChartCheck {
  double chartReturn = 0;
  double perfectReturn = 0;
  std::vector<std::int64_t> hands;
};
ChartCheck CheckChart(const Analyzer& analyzer, std::span<const ChartLine> lines);

// Makes the chart of a table from the exact value of every hold of every dealt hand: the lines
// are ordered so the first fitting one loses least against the best hold, then thinned while the
// chart stays within its bound.
StrategyChart MakeChart(GAME game, const Analyzer& analyzer);

// The chart kept for each table (made ahead by `cardwright strategy --make`).
const StrategyChart& KeptChart(GAME game);

// What the kept chart of `game` says of a hold that was a mistake: "LINE 7: 4 TO A FLUSH BEATS
// LOW PAIR", the line that decides the dealt hand and, when the chosen hold fits a later line,
// that one; "LINE 7: 4 TO A FLUSH" when it fits none. Empty when the chart itself holds the
// chosen cards (the chart's rare misses against perfect play), so no line is blamed wrongly.
std::string ChartVerdict(GAME game, const Hand& dealt, unsigned chosen);

// The kept charts as the source file that holds them.
std::string KeptChartsSource(std::span<const StrategyChart> charts);

}  // namespace cw::rules
