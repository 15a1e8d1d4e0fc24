#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/round_dealer.hpp"
#include "rules/round_seed.hpp"
#include "support/table_fixture.hpp"

namespace cw {
namespace {

class SeededDealingTest : public test::TableFixture {
 protected:
  // The fair dealer from the round's seed, in place of the fixture's stacked cards.
  void StartFair(int hands) {
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(hands, 1);
    Start();
    game->Dealing().makeDealer = nullptr;
    Step();
  }
  std::deque<DealRecord>& Deals() { return platform.History().Deals(); }
};

TEST_F(SeededDealingTest, TheCommitmentIsMadeBeforeTheDealAndTheSeedKeptBackUntilTheRoundIsOver) {
  StartFair(5);
  const std::string commitment = game->Dealing().NextCommitment();
  ASSERT_EQ(commitment.size(), 64u);

  DealAndWait();
  EXPECT_EQ(game->Dealing().Commitment(), commitment);
  DrawAndWait();
  ASSERT_EQ(Deals().size(), 1u);
  // Paid, but a double-up may still take cards from the seed: it is not written yet.
  EXPECT_EQ(Deals()[0].commitment, commitment);
  EXPECT_TRUE(Deals()[0].seed.empty());
  EXPECT_EQ(Deals()[0].roundId, platform.History().ReadLast(1)[0].id);
  // The next round's commitment is another one.
  EXPECT_NE(game->Dealing().NextCommitment(), commitment);

  DealAndWait();
  const std::optional<rules::RoundSeed> seed = rules::SeedFromHex(Deals()[0].seed);
  ASSERT_TRUE(seed);
  EXPECT_EQ(rules::CommitmentHex(*seed), commitment);
  // The recorded cards are the seed's: five hands drawing from their own copies.
  const std::optional<rules::DeckRound> recorded =
      rules::UnpackDeckRound({0, false}, Deals()[0].cards);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->hands, 5);
  const RoundRecord round = platform.History().ReadLast(2)[0];
  EXPECT_EQ(recorded->first, round.dealt);
  EXPECT_EQ(rules::ReplayRound(*seed, {0, false}, 5, round.held, 0).round, *recorded);
}

// The harness's seeds are a fixed sequence: a second launch deals what the first one did.
TEST_F(SeededDealingTest, TheSameSeedSourceDealsTheSameCardsAgain) {
  std::vector<rules::Hand> first;
  for (int run = 0; run < 2; ++run) {
    StartFair(3);
    DealAndWait();
    const rules::Hand dealt = game->Seat().Cards()[0];
    if (run == 0) {
      first.push_back(dealt);
    } else {
      EXPECT_EQ(dealt, first[0]);
    }
  }
}

}  // namespace
}  // namespace cw
