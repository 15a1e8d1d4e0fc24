#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "ui/game_view.hpp"
#include "ui/layout.hpp"
#include "ui/table_widgets.hpp"

namespace cw::ui {

// The bet row and the pay table as they stand: what the bet, hand, denomination and total
// labels and the pays of the rows say.
struct TableView {
  int bet = 0;
  int hand = 0;
  std::int64_t totalBet = 0;
  std::int64_t denom = 0;
  std::vector<std::int64_t> pays;  // each row's pay at the bet, row 0 first
};

// One hand's result board after a draw: the row it made (or -1) and its caption.
struct HandResult {
  int row = -1;
  std::string caption;  // empty leaves the board's text as it is
  // The first hand's only: bit p set for each position whose card makes the win.
  unsigned winningCards = 0;
};

// The table screen: it owns the table's widgets, which its builder made, and is the one place
// that sets their texts. The round drives the cards and buttons through the widgets; everything
// the table says goes through the calls below.
class TableScreen : public TableWidgets {
 public:
  // Builds the whole table under `gameView` (see BuildTable), with the idle board's messages.
  void Build(Engine& engine, Object* gameView, const ScreenUnits& units,
             const TableContent& content, const TableActions& actions,
             const std::array<std::string, 4>& idleMessages);
  // Replaces the further hands by those of a round of `hand` hands (the old ones go at the end
  // of the frame), keeping the message board on top of them.
  void RebuildHands(Engine& engine, int hand, const std::vector<std::string>& resultNames,
                    const std::function<void()>& onCardOpenEnded);

  // The bet row and the pays.
  void Show(const TableView& view);
  // Every button of the table on or off.
  void SetButtonsInteractable(bool interactable);
  // Puts the HELD marker on card `index` of the first hand (hidden while `hidden`), or takes it
  // off.
  void MarkHeld(Engine& engine, int index, bool held, bool hidden);
  // The round's commitment beside the denomination.
  void ShowCommitment(const std::string& line);
  // "DEAL" between rounds, "DRAW" while holding.
  void ShowDealCaption(std::string_view caption);
  // The board under the first hand: a hand's name, the hint or the pick's captions.
  void ShowMessage(std::string_view text);
  void HideMessage();
  // The idle board over the first hand, sized to its text.
  void ShowIdle(std::string_view text);
  void HideIdle();
  // "3x" beside each pay row that many hands made, and those rows lit; nothing on the rest.
  void ShowCounts(const std::vector<int>& counts);
  // Each hand's result board, coloured by its row, its text readable on that colour. A first
  // hand that won frames the cards that make the win and dims the others.
  void ShowResults(const std::vector<HandResult>& results);
  // The boards hidden, and the first hand's cards as dealt: no frame, none dimmed, no plate.
  void HideResults();
  // The double-up's plate on card `index` of the first hand: the dealer's at 0, else the pick's.
  void MarkPick(int index);
  // DOUBLE? in place of + while a win can be staked, with its stake's caption.
  void ShowDoubleOffer(bool offered);
  void ShowDoubleCaption(std::string_view caption);
  // The win meter: counts from `from` up to `to`, then `ended`; blank until the next count.
  void CountWin(std::int64_t from, std::int64_t to, std::function<void()> ended);
  // The win meter at `amount` at once (the stake while a pick is open).
  void ShowWin(std::int64_t amount);
  void BlankWin();
};

// The message board shows `text`, as tall as its lines need.
void ShowBoardMessage(const TableWidgets& widgets, std::string_view text);

}  // namespace cw::ui
