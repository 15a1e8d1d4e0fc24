#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "controller/deal_history.hpp"
#include "controller/history_figures.hpp"
#include "engine/object.hpp"
#include "ui/history_view.hpp"

namespace cw {

class Game;

// Where the HISTORY screen lays out its cash chart: one bar per column, the newest last; at most
// `columns` bars, each the last cash of the rounds it stands for. Heights from 0 to 1.
struct ChartBar {
  float height = 0;
  bool up = false;  // at or above the cash the chart starts from
};
std::vector<ChartBar> ChartBars(std::span<const std::int64_t> cash, std::size_t columns);

// The cash axis of that chart: the lowest and the highest cash, or the one figure of a flat
// session; none for no rounds.
std::vector<ui::HistoryTick> CashTicks(std::span<const std::int64_t> cash);

// The fairness check in plain words: whether the deals look fair, and over how many rounds.
std::string FairnessVerdict(const std::vector<DeckFairness>& checks, const DealAudit& audit);

// The HISTORY screen over `view` (the lobby's or the table's root); reads the history once, as it
// opens.
void ShowHistory(Game& game, Object* view);

}  // namespace cw
