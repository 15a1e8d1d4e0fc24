#include "model/table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/random.hpp"

namespace cw::model {
namespace {

using rules::RoundState;

constexpr std::array kStates{RoundState::kReady,         RoundState::kDealing,
                             RoundState::kHolding,       RoundState::kDrawing,
                             RoundState::kDealerTurning, RoundState::kPicking,
                             RoundState::kPickTurning,   RoundState::kPickRevealing};

// The round's two paths, and nothing else: ready -> deal -> hold -> draw -> ready, and
// ready -> dealer's card -> pick -> picked card -> reveal -> ready.
TEST(Table, TheRoundMovesOnlyAlongItsTwoPaths) {
  const std::array<std::pair<RoundState, RoundState>, 8> legal{{
      {RoundState::kReady, RoundState::kDealing},
      {RoundState::kDealing, RoundState::kHolding},
      {RoundState::kHolding, RoundState::kDrawing},
      {RoundState::kDrawing, RoundState::kReady},
      {RoundState::kReady, RoundState::kDealerTurning},
      {RoundState::kDealerTurning, RoundState::kPicking},
      {RoundState::kPicking, RoundState::kPickTurning},
      {RoundState::kPickTurning, RoundState::kPickRevealing},
  }};
  for (const RoundState from : kStates) {
    for (const RoundState to : kStates) {
      const bool expected =
          std::find(legal.begin(), legal.end(), std::pair{from, to}) != legal.end() ||
          (from == RoundState::kPickRevealing && to == RoundState::kReady);
      EXPECT_EQ(Table::CanMove(from, to), expected)
          << static_cast<int>(from) << " -> " << static_cast<int>(to);
    }
  }
}

TEST(Table, ARefusedMoveLeavesTheStateWhereItWas) {
  Table table;
  EXPECT_FALSE(table.MoveTo(RoundState::kDrawing));
  EXPECT_EQ(table.State(), RoundState::kReady);
  EXPECT_TRUE(table.MoveTo(RoundState::kDealing));
  EXPECT_FALSE(table.IsReady());
  EXPECT_FALSE(table.MoveTo(RoundState::kReady)) << "a deal is not abandoned halfway";
  EXPECT_EQ(table.State(), RoundState::kDealing);
}

TEST(Table, TheTotalBetIsHandsTimesBet) {
  Table table;
  table.SetHand(50);
  table.SetBet(5);
  EXPECT_EQ(table.TotalBet(), 250);
  table.SetHand(3);
  EXPECT_EQ(table.TotalBet(), 15);
}

// Every hand draws from its own copy of what the deal left: no card twice in a hand, none of
// the dealt cards among the replacements, and held positions keep the dealt card.
TEST(Table, EveryHandDrawsFromItsOwnCopyOfTheDeck) {
  Table table;
  table.SetHand(10);
  StdRandom random(42);
  table.Deal(0, false, random);
  ASSERT_EQ(table.Cards().size(), 1u);
  EXPECT_EQ(table.Deck().size(), 47u);
  EXPECT_EQ(table.Result(), std::vector<int>(10, 0));
  const rules::Hand dealt = table.Cards()[0];
  table.Draw({true, false, true, false, false}, random);
  ASSERT_EQ(table.Cards().size(), 10u);
  EXPECT_EQ(table.Deck().size(), 47u) << "the deck itself does not change";
  for (const rules::Hand& hand : table.Cards()) {
    EXPECT_EQ(hand[0], dealt[0]);
    EXPECT_EQ(hand[2], dealt[2]);
    for (const std::size_t p : {1u, 3u, 4u}) {
      EXPECT_EQ(std::count(dealt.begin(), dealt.end(), hand[p]), 0);
      EXPECT_EQ(std::count(hand.begin(), hand.end(), hand[p]), 1);
    }
  }
}

TEST(Table, APickIsDealtFromNaturalCardsWhateverTheVariant) {
  Table table;
  table.SetHand(3);
  StdRandom random(7);
  table.Deal(2, true, random);  // two jokers and wild deuces
  table.Draw({}, random);
  const std::vector<rules::Hand> drawn = table.Cards();
  table.DealPick(random);
  EXPECT_EQ(table.Deck().size(), 47u);
  for (const int code : table.Cards()[0]) {
    EXPECT_GE(rules::Rank(code), 2);
    EXPECT_NE(code, 0);
  }
  // Only the first hand takes the pick's cards.
  EXPECT_EQ(table.Cards()[1], drawn[1]);
}

}  // namespace
}  // namespace cw::model
