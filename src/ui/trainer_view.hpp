#pragma once

#include <functional>
#include <string>

#include "engine/engine.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/layout.hpp"
#include "ui/text_widgets.hpp"

namespace cw::ui {

// The trainer's HINT button on the table's bottom row, between the denomination and DOUBLE?,
// under `safe` (the table's "Safe Box"); hidden until the controller shows it.
Handle<TextButton> BuildHintButton(Engine& engine, Object* safe, const ScreenUnits& units,
                                   std::function<void()> onHint);

// CHART beside HINT: the strategy chart while a dealt hand waits for its holds (DOUBLE? takes
// that place between rounds); hidden until the controller shows it.
Handle<TextButton> BuildChartButton(Engine& engine, Object* safe, const ScreenUnits& units,
                                    std::function<void()> onChart);

// The trainer's figures as the session panel shows them.
struct TrainerFigures {
  std::string rounds;
  std::string mistakes;
  std::string lost;  // credits, "12.35"
  std::string accuracy;
};

struct TrainerStatsContent {
  TrainerFigures figures;
  std::function<void()> click;  // every button's click
  // RESET: empties the tally and answers the figures to show from then on.
  std::function<TrainerFigures()> onReset;
  // STRATEGY beside RESET: the open table's chart.
  std::function<void()> onStrategy;
};

// The session panel as the last child of `view`: the four figures and RESET; the close button
// destroys it whole at the end of that frame. Returns its dimmer.
Object* BuildTrainerStats(Engine& engine, Object* view, const PopupFrame& frame,
                          TrainerStatsContent content);

}  // namespace cw::ui
