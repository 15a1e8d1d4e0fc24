#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/card.hpp"
#include "rules/hand_types.hpp"
#include "support/table_fixture.hpp"
#include "ui/number.hpp"

namespace cw {
namespace {

using test::C;

class RoundHistoryTest : public test::TableFixture {
 protected:
  MemoryHistory& History() { return platform.History(); }
  std::vector<RoundRecord> Rounds() { return History().ReadLast(IHistory::kKeptRounds); }
  // Holds `positions` by tapping the first hand's cards.
  void Hold(std::initializer_list<int> positions) {
    for (const int j : positions) Tap("Cards0 Panel/Card" + std::to_string(j + 1));
  }
};

// Three hands at bet 5: the aces held, each hand drawing its own three cards.
TEST_F(RoundHistoryTest, APlayedRoundIsRecordedWithItsCardsHoldsAndPays) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Settings(3, 5, 25);
  Start();
  const std::vector<int> dealt{C(1, 14), C(3, 6), C(2, 14), C(4, 9), C(1, 3)};
  stacked->Want(dealt);
  DealAndWait();
  Hold({0, 2});
  // The first hand draws two more aces and a six: four aces.
  stacked->Want({C(3, 14), C(4, 14), C(2, 6)});
  DrawAndWait();

  const std::vector<RoundRecord> rounds = Rounds();
  ASSERT_EQ(rounds.size(), 1u);
  const RoundRecord& round = rounds[0];
  EXPECT_EQ(round.variant, "jacks_or_better");
  EXPECT_EQ(round.time, platform.Clock().UtcNow().Ticks());
  EXPECT_EQ(round.denom, 25);
  EXPECT_EQ(round.bet, 5);
  EXPECT_EQ(round.hands, 3);
  EXPECT_EQ(std::vector<int>(round.dealt.begin(), round.dealt.end()), dealt);
  EXPECT_EQ(round.held, (std::array<bool, 5>{true, false, true, false, false}));
  EXPECT_EQ(round.drawn, (rules::Hand{C(1, 14), C(3, 14), C(2, 14), C(4, 14), C(2, 6)}));
  EXPECT_EQ(round.drawn, game->Seat().Cards()[0]);
  // The counts are those the pay table showed, by hand type, over every hand.
  int hands = 0;
  std::vector<HandTypeCount> expected;
  for (std::size_t r = 0; r < game->reward_type.size(); ++r) {
    const auto made = static_cast<int>(std::count(
        game->Seat().Result().begin(), game->Seat().Result().end(), static_cast<int>(r)));
    if (made > 0) expected.push_back({game->reward_type[r], made});
    hands += made;
  }
  EXPECT_EQ(round.counts, expected);
  EXPECT_GE(hands, 1);
  EXPECT_EQ(round.counts.front().type, 34);  // FOUR OF A KIND, the first hand
  EXPECT_EQ(round.payout, game->Money().Win());
  EXPECT_GE(round.payout, 125 + 2 * 5);
  EXPECT_EQ(round.cashAfter, game->Money().Cash());
  EXPECT_TRUE(round.picks.empty());
}

TEST_F(RoundHistoryTest, PicksAreAddedToTheirRoundWithTheCashTheyLeft) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Settings(5, 2);
  Start();
  stacked->Want({C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)});
  DealAndWait();
  Hold({0, 1, 2, 3, 4});
  DrawAndWait();
  ASSERT_EQ(game->Money().Win(), 20);
  ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  const auto pick = [this](std::initializer_list<int> cards, int position) {
    stacked->Want(cards);
    Tap("DoubleButton");
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kPicking; }), 0);
    Tap("Cards0 Panel/Card" + std::to_string(position + 1));
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
    ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  };
  pick({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)}, 1);  // a ten beats a six
  pick({C(1, 12), C(2, 4), C(3, 3), C(4, 4), C(2, 8)}, 3);  // a four loses to a queen
  const std::vector<RoundRecord> rounds = Rounds();
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_EQ(rounds[0].payout, 20);
  EXPECT_EQ(rounds[0].picks, (std::vector<DoublePick>{{C(1, 6), C(2, 10), true, 20},
                                                      {C(1, 12), C(4, 4), false, 40}}));
  EXPECT_EQ(rounds[0].cashAfter, game->Money().Cash());
  EXPECT_EQ(rounds[0].cashAfter, 30000 - 50 + 100 + 100 - 200);
}

// The money is stored first and whatever the history does: a row the history refuses leaves the
// cash exactly as it would have been, is told to the player, and is kept, with the picks made on
// it, for the next deal, which writes it before the round it deals.
TEST_F(RoundHistoryTest, ARefusedRowNeverTouchesTheMoneyAndIsWrittenByTheNextDeal) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Settings(5, 2);
  Start();
  History().SetFailing(true);
  stacked->Want({C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)});
  DealAndWait();
  Hold({0, 1, 2, 3, 4});
  DrawAndWait();
  EXPECT_EQ(game->Money().Win(), 20);
  EXPECT_EQ(game->Money().Cash(), 30050);
  EXPECT_EQ(FileCash(), 30050);
  EXPECT_EQ(ReadPreference(Prefs(), kCash), 30050);
  EXPECT_EQ(History().Size(), 0u);
  EXPECT_EQ(platform.Log().Count("history: the round was not recorded"), 1u);
  driver->Step();
  EXPECT_EQ(Visible("the round could not be added to your history"), 1);
  DismissAlert("PROGRESS NOT SAVED");
  // A pick on the unrecorded round is paid; the row waits, and the history is not asked again
  // every frame.
  History().SetFailing(false);
  ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  stacked->Want({C(1, 6), C(2, 10), C(3, 3), C(4, 4), C(2, 8)});
  Tap("DoubleButton");
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kPicking; }), 0);
  Tap("Cards0 Panel/Card2");
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  EXPECT_EQ(game->Money().Cash(), 30150);
  EXPECT_EQ(FileCash(), 30150);
  EXPECT_EQ(History().Size(), 0u);
  // The next deal writes it first, with its pick and its cards, then the new round is recorded.
  DealAndWait();
  std::vector<RoundRecord> rows = Rounds();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].payout, 20);
  EXPECT_EQ(rows[0].dealt, (rules::Hand{C(1, 5), C(2, 5), C(3, 9), C(4, 9), C(1, 13)}));
  ASSERT_EQ(rows[0].picks.size(), 1u);
  EXPECT_TRUE(rows[0].picks[0].won);
  EXPECT_EQ(rows[0].cashAfter, 30150);
  DrawAndWait();
  rows = Rounds();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cashAfter, game->Money().Cash());
  const std::vector<DealRecord> deals = History().ReadDeals(10);
  ASSERT_EQ(deals.size(), 2u);
  EXPECT_EQ(deals[0].roundId, rows[0].id);
  EXPECT_FALSE(deals[0].seed.empty()) << "the first round is over";
}

}  // namespace
}  // namespace cw
