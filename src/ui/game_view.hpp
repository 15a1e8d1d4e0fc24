#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"
#include "ui/card.hpp"
#include "ui/layout.hpp"
#include "ui/number.hpp"
#include "ui/swipe.hpp"
#include "ui/table_widgets.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

// Where the table's rows go, in layout units of the safe area (its centre is the origin). The
// safe area's height beyond the reference screen, less the banner strip, is shared out as four
// equal gaps (`gap`): above the pay table, between it and the hands, and twice below.
struct TableLayout {
  float gap = 0;
  float topBarY = 0;  // OPTIONS, MORE GAMES and the title
  float payTableY = 0;
  float firstHandY = 0;  // the first hand, its strokes and the idle board
  float furtherHandsY = 0;
  float messageY = 0;
  float buttonsY = 0;  // DEAL, +, DOUBLE? and the denomination
  float cashY = 0;
  float creditY = 0;
  float betRowY = 0;  // HAND and BET
  float metersY = 0;  // the total bet and the win
  // Where each part goes. Upright they follow the rows above; turned, the pay table, HAND, BET,
  // the denomination and the meters take the left of the screen, the hands with DEAL and DOUBLE?
  // the right 640 units.
  Vec2 option, lobby;
  float titleX = 0, titleHalfWidth = 0;
  Vec2 payTable;
  float payWidth = 0;
  float payBand = 240;  // the height the pay rows may take
  Vec2 firstHand;
  float firstHandScale = 1;
  Vec2 furtherHands;
  float furtherScale = 1;
  Vec2 message;
  float messageWidth = 0;
  Vec2 deal, plus, doubleUp, denom, hand, bet, total, win;
  float commitmentLeft = 0, commitmentRight = 0;
  float cashLeft = 0, cashWidth = 0, creditRight = 0, creditWidth = 0;
  Vec2 hint, chart;  // the trainer's HINT and CHART
};
TableLayout LayoutTable(const ScreenUnits& units);

// One row of the pay table of `rows` rows, in two columns: the first half (rounded up) on the
// left, wider, the rest on the right; rows are closer together the more there are.
struct PayRowLayout {
  Vec2 at;  // the row's centre, in the pay table
  Vec2 size;
  float rewardWidth = 0;  // the pay's box, right-aligned in the row
  float resultX = 0;      // the black "3x" box near the row's left end
  int textSize = 24;      // the name's and the pay's
};
// `freeShare` is the table's free share m: where it is negative (a short screen, a tall banner) the
// rows close up so the table stays inside its band.
PayRowLayout LayoutPayRow(float safeWidth, int row, int rows, float freeShare);
// The same in a table `width` wide whose rows take at most `band` units of height.
PayRowLayout LayoutPayRowIn(float width, float band, int row, int rows);

// The grid of the further hands for a round of `hand` hands (2 or more): columns, the distance
// between rows, the card width, a hand's panel width, the distance between a hand's cards and the
// size of its result text.
struct HandGrid {
  int columns;
  float pitch;
  float cardWidth;
  float panelWidth;
  float spacing;
  int textSize;
};
HandGrid GridFor(int hand);
// From this many hands a further hand's board names its win in short, in the hand's width.
inline constexpr int kShortResultsFrom = 10;
// The centre of further hand `d` (1 .. hand - 1) in the further hands' panel.
Vec2 FurtherHandAt(const HandGrid& grid, int hand, int d);

// "WITH" is shortened so the longest names fit their row.
std::string PayTableName(std::string_view name);

// One row of the pay table as shown: the hand's name, its colour, the pay at the current bet.
struct PayRow {
  std::string name;
  Color color;
  std::int64_t pay = 0;
  std::int64_t widestPay = 0;  // the largest pay the row can show at any bet
};

// What the table shows when it is built.
struct TableContent {
  std::string title;
  std::vector<PayRow> payRows;
  // What a result panel may say (the paying hands and the miss) and, besides those, what the
  // message board may say: both are made ready with the table.
  std::vector<std::string> resultNames;
  std::vector<std::string> messages;
  std::int64_t cash = 0;
  std::int64_t credit = 0;
  std::int64_t denom = 0;
  int hand = 0;
  int bet = 0;
  int win = 0;
};

// What the table's controls do.
struct TableActions {
  std::function<void()> onOptions;
  std::function<void()> onLobby;
  std::function<void(int)> onCard;    // a card of the first hand, 0..4
  std::function<void(int)> onStroke;  // a stroke crossed card 0..4 of the first hand
  std::function<void()> onCardOpenEnded;
  std::function<void()> onDeal;
  std::function<void()> onShop;
  std::function<void()> onDouble;
  std::function<void()> onHand;
  std::function<void()> onBet;
  std::function<void()> onDenom;
};

// A further hand: its five cards and its result board.
struct FurtherHand {
  std::array<Handle<Card>, 5> cards;
  Handle<TextBoard> board;
};

// The hand lists become the first hand followed by `further`.
void SetFurtherHands(TableWidgets& w, const std::vector<FurtherHand>& further);

// Builds the whole table under `gameView`, in drawing order: the top bar, the pay table, the
// first hand, the idle board, the further hands, the message board, the buttons and the meters.
TableWidgets BuildTable(Engine& engine, Object* gameView, const ScreenUnits& units,
                        const TableContent& content, const TableActions& actions);

// The further hands of a round of `hand` hands in `container`, face down; nothing below 2.
// Their result boards have text only up to 10 hands.
std::vector<FurtherHand> BuildFurtherHands(Engine& engine, Object* container, int hand,
                                           const std::vector<std::string>& resultNames,
                                           const std::function<void()>& onCardOpenEnded);

}  // namespace cw::ui
