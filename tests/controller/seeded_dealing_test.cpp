#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/memory_history.hpp"
#include "backends/headless/recording_log.hpp"
#include "controller/seeded_dealing.hpp"
#include "engine/engine.hpp"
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

// The dealing alone, over an engine's seeds and a history in memory: which writes a round's seed
// waits for, and what a failed one leaves.
TEST(SeededDealingAlone, TheSeedIsWrittenOnlyBesideTheRoundsRecordedCards) {
  struct Case {
    const char* name;
    bool dealWriteFails;
    bool revealWriteFails;
    bool seedStored;
    const char* logged;  // the error line, or null for none
  };
  const Case cases[] = {
      {"both stored", false, false, true, nullptr},
      {"cards not stored", true, false, false, "the round's cards were not recorded"},
      {"seed not stored", false, true, false, "the round's seed was not recorded"},
  };
  constexpr rules::DeckKind kind{0, false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    MemoryHistory history;
    RecordingLog log;
    SeededDealing dealing(engine, history, log);
    const std::string commitment = dealing.NextCommitment();
    rules::RoundDealer& dealer = dealing.StartRound(kind);
    std::vector<int> deck;
    const rules::Hand dealt = dealer.DealFirst(kind, deck);
    const std::array<bool, 5> held{true, true, false, false, false};
    std::vector<rules::Hand> cards(3, dealt);
    const std::vector<std::array<bool, 5>> heldByHand(cards.size(), held);
    dealer.DrawAll(deck, cards, heldByHand);

    history.SetFailing(c.dealWriteFails);
    dealing.Record(7, dealt, cards, heldByHand);
    history.SetFailing(c.revealWriteFails);
    // Nothing is revealed while a pick may still come from the seed.
    EXPECT_TRUE(dealing.RevealedSeed().empty());
    dealing.Reveal();
    history.SetFailing(false);
    dealing.Reveal();  // once revealed, never written again

    const std::optional<rules::RoundSeed> seed = rules::SeedFromHex(dealing.RevealedSeed());
    ASSERT_TRUE(seed);
    EXPECT_EQ(rules::CommitmentHex(*seed), commitment);
    ASSERT_EQ(history.Deals().size(), c.dealWriteFails ? 0u : 1u);
    if (!c.dealWriteFails) {
      EXPECT_EQ(history.Deals()[0].roundId, 7);
      EXPECT_EQ(history.Deals()[0].commitment, commitment);
      EXPECT_EQ(history.Deals()[0].seed, c.seedStored ? dealing.RevealedSeed() : "");
      EXPECT_EQ(rules::UnpackDeckRound(kind, history.Deals()[0].cards),
                rules::ReplayRound(*seed, kind, 3, held, 0).round);
    }
    EXPECT_EQ(log.Entries().size(), c.logged != nullptr ? 1u : 0u);
    if (c.logged != nullptr) {
      EXPECT_EQ(log.Count(c.logged), 1u);
    }
  }
}

}  // namespace
}  // namespace cw
