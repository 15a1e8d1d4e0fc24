#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"

namespace cw::ui {

struct StrategyContent {
  std::string title;               // the table's title
  std::string summary;             // the chart's return beside perfect play's
  std::vector<std::string> lines;  // the chart's lines, first line first
  int marked = -1;                 // the line that fits the hand now dealt, -1 for none
  std::function<void()> click;     // the close button's click
};

// The STRATEGY screen as the last child of `view`: the open table's chart, numbered, in a list
// that scrolls, the marked line highlighted and scrolled into view; the close button destroys it
// whole at the end of that frame. Returns its dimmer.
Object* BuildStrategyChart(Engine& engine, Object* view, const PopupFrame& frame,
                           StrategyContent content);

}  // namespace cw::ui
