#pragma once

#include <cstdint>
#include <optional>

// The table's round state machine: the states a round passes through, with the values the game
// stores, and what each input means in each state. The controller keeps the state and acts on
// these answers; the widgets and routines that move a round on report back to it.
namespace cw::rules {

enum class RoundState : std::int32_t {
  kReady = 0,           // between rounds: bet, deal, double, lobby and the pickers act
  kDealing = -1,        // the first hand is revealed, then perhaps held by the game itself
  kHolding = 1,         // the player holds cards; the deal button reads "DRAW"
  kDrawing = -2,        // every hand's replacements are revealed
  kDealerTurning = -3,  // double-up: the dealer's card turns
  kPicking = 2,         // double-up: waiting for the player's pick
  kPickTurning = -4,    // double-up: the picked card turns
  kPickRevealing = -5,  // double-up: the other cards are revealed
};

// What the deal button starts.
enum class DealAction { kNone, kDeal, kDraw };
[[nodiscard]] constexpr DealAction DealButtonAction(RoundState state) {
  switch (state) {
    case RoundState::kReady:
      return DealAction::kDeal;
    case RoundState::kHolding:
      return DealAction::kDraw;
    default:
      return DealAction::kNone;
  }
}

// What a tap on the first hand's card at `position` (0..4) does. The dealer's card (position 0)
// is face up during a pick and cannot be picked.
enum class CardTapAction { kNone, kHold, kPick };
[[nodiscard]] constexpr CardTapAction CardTap(RoundState state, int position) {
  if (state == RoundState::kHolding) return CardTapAction::kHold;
  if (state == RoundState::kPicking && position != 0) return CardTapAction::kPick;
  return CardTapAction::kNone;
}

// The state after a first-hand card finished turning; empty when the turn moves nothing on (the
// reveals of a deal or draw end through RevealEnd instead).
[[nodiscard]] constexpr std::optional<RoundState> AfterCardTurned(RoundState state) {
  if (state == RoundState::kPickTurning) return RoundState::kPickRevealing;
  if (state == RoundState::kDealerTurning) return RoundState::kPicking;
  return std::nullopt;
}

// What a finished reveal of the first hand concludes.
enum class RevealEnd { kNone, kDeal, kDraw, kPick };
[[nodiscard]] constexpr RevealEnd RevealEndOf(RoundState state) {
  switch (state) {
    case RoundState::kDealing:
      return RevealEnd::kDeal;
    case RoundState::kDrawing:
      return RevealEnd::kDraw;
    case RoundState::kPickRevealing:
      return RevealEnd::kPick;
    default:
      return RevealEnd::kNone;
  }
}

// While a double-up's cards turn, the held flag marks the dealer's card and the pick, so the
// held marker made then starts hidden.
[[nodiscard]] constexpr bool HidesHeldMarker(RoundState state) {
  return state == RoundState::kDealerTurning || state == RoundState::kPickTurning ||
         state == RoundState::kPickRevealing;
}

}  // namespace cw::rules
