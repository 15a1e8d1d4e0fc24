#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/object.hpp"

namespace cw {

class Game;

// Where the HISTORY screen lays out its cash chart: one bar per column, the newest last; at most
// `columns` bars, each the last cash of the rounds it stands for. Heights from 0 to 1.
struct ChartBar {
  float height = 0;
  bool up = false;  // at or above the cash the chart starts from
};
std::vector<ChartBar> ChartBars(std::span<const std::int64_t> cash, std::size_t columns);

// The HISTORY screen over `view` (the lobby's or the table's root); reads the history once, as it
// opens.
void ShowHistory(Game& game, Object* view);

}  // namespace cw
