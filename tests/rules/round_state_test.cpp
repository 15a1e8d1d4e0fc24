/*
 * Checks the rules that decide, from the round's state alone, what the deal button and a card tap
 * do, which state follows a turned card, which reveal ends and whether the held marker is hidden.
 * One list of states serves both tests: the first pins the number behind each, the second compares
 * every rule with a table row per state.
 */
#include "rules/round_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace cw::rules {
namespace {

using S = RoundState;

constexpr RoundState kAll[] = {S::kReady,         S::kDealing, S::kHolding,     S::kDrawing,
                               S::kDealerTurning, S::kPicking, S::kPickTurning, S::kPickRevealing};

TEST(RoundStateRules, TheValuesAreTheStoredOnes) {
  // Entries pair with kAll by index, so both lists must change together. The states that accept a
  // deal, draw, hold or pick are 0, 1 and 2; those that accept no input are negative.
  const std::int32_t values[] = {0, -1, 1, -2, -3, 2, -4, -5};
  for (std::size_t i = 0; i < std::size(kAll); ++i)
    EXPECT_EQ(static_cast<std::int32_t>(kAll[i]), values[i]);
}

TEST(RoundStateRules, EachInputActsOnlyInItsStates) {
  struct Case {
    RoundState state;
    DealAction deal;
    CardTapAction tapOnDealerCard;
    CardTapAction tapOnOtherCard;
    std::optional<RoundState> afterTurn;
    RevealEnd revealEnd;
    bool hidesMarker;
  };
  using D = DealAction;
  using T = CardTapAction;
  using E = RevealEnd;
  const Case cases[] = {
      {S::kReady, D::kDeal, T::kNone, T::kNone, std::nullopt, E::kNone, false},
      {S::kDealing, D::kNone, T::kNone, T::kNone, std::nullopt, E::kDeal, false},
      {S::kHolding, D::kDraw, T::kHold, T::kHold, std::nullopt, E::kNone, false},
      {S::kDrawing, D::kNone, T::kNone, T::kNone, std::nullopt, E::kDraw, false},
      {S::kDealerTurning, D::kNone, T::kNone, T::kNone, S::kPicking, E::kNone, true},
      {S::kPicking, D::kNone, T::kNone, T::kPick, std::nullopt, E::kNone, false},
      {S::kPickTurning, D::kNone, T::kNone, T::kNone, S::kPickRevealing, E::kNone, true},
      {S::kPickRevealing, D::kNone, T::kNone, T::kNone, std::nullopt, E::kPick, true},
  };
  // This compares lengths only: a state listed twice in place of another would still compile.
  static_assert(std::size(cases) == std::size(kAll));
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(DealButtonAction(c.state), c.deal);
    EXPECT_EQ(CardTap(c.state, 0), c.tapOnDealerCard);
    // Position 0 is the dealer's card and 1 to 4 are the rest. Only kPicking tells them apart:
    // tapping 0 does nothing, tapping 3 picks.
    for (int position = 1; position < 5; ++position)
      EXPECT_EQ(CardTap(c.state, position), c.tapOnOtherCard) << position;
    EXPECT_EQ(AfterCardTurned(c.state), c.afterTurn);
    EXPECT_EQ(RevealEndOf(c.state), c.revealEnd);
    EXPECT_EQ(HidesHeldMarker(c.state), c.hidesMarker);
  }
}

}  // namespace
}  // namespace cw::rules
