#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ui/game_view.hpp"
#include "ui/layout.hpp"
#include "ui/main_view.hpp"
#include "ui/pickers.hpp"

namespace cw::ui {
namespace {

constexpr float kTol = 0.001f;

ScreenUnits Units(float safeHeight, float banner) {
  return {{640, safeHeight}, {640, safeHeight}, {0, 0}, banner};
}

// ---- The table ----

TEST(TableLayout, TheReferenceScreenPutsTheFirstHandWhereItWasDrawn) {
  const TableLayout t = LayoutTable(Units(1136, 100));
  // (1136 - 100 - 1035) / 4 units a gap; the first hand 640 units below the top rows.
  EXPECT_NEAR(t.gap, 0.25f, kTol);
  EXPECT_NEAR(t.firstHandY, -162.5f, kTol);
  EXPECT_NEAR(t.buttonsY, -421.0f, kTol);
}

struct TableScreen {
  float safeHeight;
  float banner;
};

class TableRows : public testing::TestWithParam<TableScreen> {};

TEST_P(TableRows, RowsKeepTheirOrderAndTheBottomRowClearsTheBanner) {
  const TableScreen c = GetParam();
  const TableLayout t = LayoutTable(Units(c.safeHeight, c.banner));
  // The top bar's buttons, a finger high, end five units under the safe area's top.
  EXPECT_NEAR(t.topBarY + kLeastTarget / 2, c.safeHeight / 2 - 5, kTol);
  const std::vector<float> topToBottom{t.topBarY,    t.payTableY, t.furtherHandsY, t.messageY,
                                       t.firstHandY, t.metersY,   t.betRowY,       t.creditY,
                                       t.cashY,      t.buttonsY};
  for (std::size_t i = 1; i < topToBottom.size(); ++i) {
    EXPECT_GT(topToBottom[i - 1], topToBottom[i]) << "row " << i;
  }
  // The bottom buttons end 7 units above the banner strip along the safe area's foot.
  EXPECT_NEAR(t.buttonsY - kLeastTarget / 2, -c.safeHeight / 2 + c.banner + 7, kTol);
}

INSTANTIATE_TEST_SUITE_P(Screens, TableRows,
                         testing::Values(TableScreen{1136, 100}, TableScreen{1386, 100},
                                         TableScreen{1386, 170}, TableScreen{1706, 240}));

TEST(TableLayout, ExtraHeightIsSharedAsFourEqualGaps) {
  const TableLayout a = LayoutTable(Units(1136, 100));
  const TableLayout b = LayoutTable(Units(1536, 100));  // 400 units taller
  const auto grows = [](float before, float after) { return after - before; };
  // Above the pay table, between it and the hands, and two below the hands.
  EXPECT_NEAR(grows(a.topBarY - a.payTableY, b.topBarY - b.payTableY), 100, kTol);
  EXPECT_NEAR(grows(a.payTableY - a.firstHandY, b.payTableY - b.firstHandY), 100, kTol);
  EXPECT_NEAR(grows(a.firstHandY - a.buttonsY, b.firstHandY - b.buttonsY), 200, kTol);
  // The meters ride one gap above the buttons, the cash line does not.
  EXPECT_NEAR(grows(a.creditY - a.buttonsY, b.creditY - b.buttonsY), 100, kTol);
  EXPECT_NEAR(grows(a.cashY - a.buttonsY, b.cashY - b.buttonsY), 0, kTol);
}

class PayRows : public testing::TestWithParam<int> {};

TEST_P(PayRows, TwoColumnsSideBySideInsideTheSafeWidthWithoutOverlaps) {
  const int rows = GetParam();
  const int left = (rows + 1) / 2;
  std::vector<PayRowLayout> all;
  for (int r = 0; r < rows; ++r) all.push_back(LayoutPayRow(640, r, rows, 0));
  for (int r = 0; r < rows; ++r) {
    SCOPED_TRACE(r);
    const PayRowLayout& row = all[static_cast<std::size_t>(r)];
    EXPECT_EQ(row.at.x < 0, r < left);
    EXPECT_GE(row.at.x - row.size.x / 2, -320 - kTol);
    EXPECT_LE(row.at.x + row.size.x / 2, 320 + kTol);
    // The count box lies inside its row, at its left end.
    EXPECT_GT(row.resultX - 17, -row.size.x / 2);
    // The next row of the same column is below, clear of this one.
    if (r + 1 < rows && (r + 1 < left) == (r < left)) {
      EXPECT_GE(row.at.y - all[static_cast<std::size_t>(r + 1)].at.y, row.size.y);
    }
    // Row r of the right column lines up with row r of the left.
    if (r >= left) {
      EXPECT_FLOAT_EQ(row.at.y, all[static_cast<std::size_t>(r - left)].at.y);
    }
  }
  // The left column is centred on the table's centre line; the columns do not meet.
  EXPECT_NEAR(all.front().at.y, -all[static_cast<std::size_t>(left - 1)].at.y, kTol);
  const PayRowLayout& l = all.front();
  const PayRowLayout& r = all.back();
  EXPECT_LT(l.at.x + l.size.x / 2, r.at.x - r.size.x / 2);
  EXPECT_NEAR(l.at.x - l.size.x / 2, -(r.at.x + r.size.x / 2), kTol);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PayRows, testing::Values(8, 9, 10, 11, 12, 13, 14));

class HandGrids : public testing::TestWithParam<int> {};

// Every hand count the hand picker offers.
TEST_P(HandGrids, FurtherHandsAreCentredApartAndHoldTheirFiveCards) {
  const int hand = GetParam();
  const HandGrid grid = GridFor(hand);
  const float cardHeight = grid.cardWidth * 1.35f;
  EXPECT_LE(4 * grid.spacing + grid.cardWidth, grid.panelWidth);
  EXPECT_LE(static_cast<float>(grid.columns) * grid.panelWidth, 640.0f);
  std::vector<Vec2> at;
  for (int d = 1; d < hand; ++d) at.push_back(FurtherHandAt(grid, hand, d));
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i < at.size(); ++i) {
    minX = std::min(minX, at[i].x);
    maxX = std::max(maxX, at[i].x);
    minY = std::min(minY, at[i].y);
    maxY = std::max(maxY, at[i].y);
    for (std::size_t j = i + 1; j < at.size(); ++j) {
      const bool apart = std::abs(at[i].x - at[j].x) >= grid.panelWidth - kTol ||
                         std::abs(at[i].y - at[j].y) >= cardHeight - kTol;
      EXPECT_TRUE(apart) << "hands " << i + 1 << " and " << j + 1;
    }
  }
  EXPECT_NEAR(minX, -maxX, kTol);
  EXPECT_NEAR(minY, -maxY, kTol);
  // Reading order: left to right, then the next row down.
  if (grid.columns > 1) {
    EXPECT_LT(at[0].x, at[1].x);
    EXPECT_EQ(at[0].y, at[1].y);
  } else {
    EXPECT_GT(at[0].y, at[1].y);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, HandGrids, testing::Values(3, 5, 7, 10, 25, 50));

TEST(PayTableName, WithIsShortenedEverywhere) {
  struct Case {
    const char* name;
    const char* shown;
  };
  for (const Case& c : {Case{"FOUR ACES WITH 2-4", "FOUR ACES W/ 2-4"},
                        Case{"FOUR 2-4 WITH A-4 WITH", "FOUR 2-4 W/ A-4 W/"},
                        Case{"FULL HOUSE", "FULL HOUSE"}, Case{"", ""}}) {
    EXPECT_EQ(PayTableName(c.name), c.shown) << c.name;
  }
}

// ---- Popups ----

TEST(PopupFrame, CoversTheScreenAndCentresOverTheSafeAreaAboveTheBanner) {
  const ScreenUnits units{{640, 1300}, {700, 1400}, {12, -20}, 160};
  const PopupFrame frame = PopupFrameOf(units);
  EXPECT_EQ(frame.winSize, (Vec2{700, 1400}));
  EXPECT_EQ(frame.centre, (Vec2{12, 60}));
}

TEST(DenomChoices, GreyWhenOneCreditPerHandIsTooMuchYellowWhenOnlyTheBetIs) {
  constexpr std::int64_t kDenoms[] = {1, 5, 25, 100, 1000};
  struct Case {
    std::int64_t cash;
    int hand;
    int bet;
    std::vector<DenomChoice> expected;
  };
  const std::vector<Case> cases{
      // 5 hands at 5 credits: 25, 125, 625, 2500 and 25000 coins a round.
      {600,
       5,
       5,
       {{1, true, false},
        {5, true, false},
        {25, true, true},
        {100, true, true},
        {1000, false, false}}},
      // No cash: only the smallest is offered, and it lowers nothing.
      {0,
       3,
       5,
       {{1, true, false},
        {5, false, false},
        {25, false, false},
        {100, false, false},
        {1000, false, false}}},
      // At one credit a hand nothing can lower the bet.
      {500,
       5,
       1,
       {{1, true, false},
        {5, true, false},
        {25, true, false},
        {100, true, false},
        {1000, false, false}}},
      // Exactly the cost of the bet is affordable as it is.
      {2500,
       5,
       5,
       {{1, true, false},
        {5, true, false},
        {25, true, false},
        {100, true, false},
        {1000, false, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DenomChoices(kDenoms, c.cash, c.hand, c.bet), c.expected)
        << c.cash << " coins, " << c.hand << " hands, bet " << c.bet;
  }
}

// ---- The lobby ----

TEST(LobbyLayout, TheCashLineAndTheButtonsShareTheExtraHeight) {
  struct Case {
    float safeHeight;
    float banner;
    float cashY;
    float buttonsY;
  };
  for (const Case& c : {
           Case{1136, 100, -327, -428},  // the reference screen
           Case{1436, 100, -377,
                -528},  // 150 spare: the cash line moves down a third, the buttons two thirds
           Case{1136, 160, -297, -368},  // 60 short: both move up, the cash by half as much
           Case{1436, 250, -327, -428},  // the banner takes exactly the spare height
       }) {
    const LobbyLayout l = LayoutLobby(Units(c.safeHeight, c.banner), 22);
    EXPECT_NEAR(l.cashAt.y, c.cashY, kTol) << c.safeHeight << " / " << c.banner;
    EXPECT_NEAR(l.buttonsY, c.buttonsY, kTol) << c.safeHeight << " / " << c.banner;
    EXPECT_NEAR(l.cashAt.x, -110, kTol);
  }
}

class LobbyTiles : public testing::TestWithParam<int> {};

TEST_P(LobbyTiles, EveryTileAndTheTwoExtrasLieInsideTheList) {
  const int games = GetParam();
  const LobbyLayout l = LayoutLobby(Units(1136, 100), games);
  EXPECT_EQ(l.listSize.x, 640);
  for (int i = 0; i < games + 2; ++i) {
    SCOPED_TRACE(i);
    const Vec2 at = l.TileAt(i);
    EXPECT_EQ(at.x, i % 2 == 0 ? -145 : 145);
    // Tiles are 170 units tall.
    EXPECT_LE(at.y + 85, l.listSize.y / 2);
    EXPECT_GE(at.y - 85, -l.listSize.y / 2);
    if (i >= 2) {
      EXPECT_EQ(l.TileAt(i - 2).y - at.y, 200);
    }
  }
  // The list starts scrolled to its top row, on the window's centre line.
  EXPECT_EQ(l.listY + l.TileAt(0).y, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, LobbyTiles, testing::Values(1, 2, 21, 22, 23));

}  // namespace
}  // namespace cw::ui
