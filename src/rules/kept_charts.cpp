#include <initializer_list>
#include <vector>

#include "rules/strategy_chart.hpp"

namespace cw::rules {
namespace {

struct KeptLine {
  std::uint64_t key;
  std::int64_t hands;
};

struct KeptEntry {
  int game;
  double chartReturn;
  double perfectReturn;
  std::initializer_list<KeptLine> lines;
};

// Made by `cardwright strategy all --make`; a test holds each to its exact return. Constant
// data, so the page carries the numbers and no code to build them.
constexpr KeptEntry kEntries[] = {
#include "rules/kept_charts.inc"
};

std::vector<StrategyChart> Build() {
  std::vector<StrategyChart> charts(GAMES);
  for (int g = 0; g < GAMES; ++g) charts[static_cast<std::size_t>(g)].game = static_cast<GAME>(g);
  for (const KeptEntry& entry : kEntries) {
    StrategyChart& chart = charts[static_cast<std::size_t>(entry.game)];
    chart.chartReturn = entry.chartReturn;
    chart.perfectReturn = entry.perfectReturn;
    for (const KeptLine& line : entry.lines) {
      chart.lines.push_back({HoldPattern::FromKey(line.key), line.hands});
    }
  }
  return charts;
}

}  // namespace

const StrategyChart& KeptChart(GAME game) {
  static const std::vector<StrategyChart> charts = Build();
  return charts[static_cast<std::size_t>(game)];
}

}  // namespace cw::rules
