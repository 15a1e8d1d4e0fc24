#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/card.hpp"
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

// One mistake of the session in the review: its row in the list ("4♠ A♥ 5♣ 2♣ J♣  COST 6.31"
// over "YOURS 4♠ A♥ J♣  BEST A♥ J♣") and what opening it shows: the hand dealt twice, once
// with your hold marked and once with the best, each with its worth, and the cost.
struct TrainerReviewRow {
  std::string row;
  std::array<int, 5> dealt{};
  unsigned yours = 0;  // the positions held, bit p for card p
  unsigned best = 0;
  std::string yoursLine;  // "YOUR HOLD  EV 1.48 PER HAND"
  std::string bestLine;   // "BEST HOLD  EV 2.39 PER HAND"
  std::string cost;       // "COST 0.91 CREDITS"
  std::string table;      // the table's title, "JACKS OR BETTER"
  std::string chartLine;  // what the chart says of your hold; may be empty
};

struct TrainerStatsContent {
  TrainerFigures figures;
  // The session's mistakes as REVIEW finds them, newest first.
  std::function<std::vector<TrainerReviewRow>()> review;
  std::function<void()> click;  // every button's click
  bool fourColour = false;      // the faces of the table's deck
  // RESET: empties the tally and answers the figures to show from then on.
  std::function<TrainerFigures()> onReset;
  // STRATEGY beside RESET: the open table's chart.
  std::function<void()> onStrategy;
};

// The session panel as the last child of `view`: the four figures, REVIEW and RESET; the close
// button destroys it whole at the end of that frame. Returns its dimmer.
Object* BuildTrainerStats(Engine& engine, Object* view, const PopupFrame& frame,
                          TrainerStatsContent content);
// REVIEW's list over `view`: every mistake, a page of kReviewPage at a time with arrows to the
// others, each opening its own panel over the list. Returns its dimmer.
inline constexpr std::size_t kReviewPage = 5;
Object* BuildTrainerReview(Engine& engine, Object* view, const PopupFrame& frame,
                           std::vector<TrainerReviewRow> rows, std::function<void()> click,
                           bool fourColour = false);
// One mistake opened over `view`: the hand as the table's cards with both holds. Returns its
// dimmer.
Object* BuildTrainerMistake(Engine& engine, Object* view, const PopupFrame& frame,
                            const TrainerReviewRow& row, const std::function<void()>& click,
                            bool fourColour = false);

// The best hold's glow: a bright frame on each card of `cards` whose position is in `mask`,
// taken off the others (mask 0 takes it off all). It lets taps through to the card.
inline constexpr std::string_view kBestGlow = "BestGlow";
void MarkBestHold(Engine& engine, const std::array<Handle<Card>, 5>& cards, unsigned mask);

}  // namespace cw::ui
