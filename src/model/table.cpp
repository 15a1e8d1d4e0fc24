/*
 * Holds the legal moves of a round's state: a round runs kReady, kDealing, kHolding, kDrawing and
 * back, and a double-up pick runs kReady, kDealerTurning, kPicking, kPickTurning, kPickRevealing
 * and back.
 */
#include "model/table.hpp"

namespace cw::model {

using rules::RoundState;

bool Table::CanMove(RoundState from, RoundState to) {
  // Switches on the target, so each case names its allowed sources; no state may move to itself.
  switch (to) {
    case RoundState::kReady:
      // A drawn round is paid, a pick is decided.
      return from == RoundState::kDrawing || from == RoundState::kPickRevealing;
    case RoundState::kDealing:
      return from == RoundState::kReady;
    case RoundState::kHolding:
      return from == RoundState::kDealing;
    case RoundState::kDrawing:
      return from == RoundState::kHolding;
    case RoundState::kDealerTurning:
      return from == RoundState::kReady;
    case RoundState::kPicking:
      return from == RoundState::kDealerTurning;
    case RoundState::kPickTurning:
      return from == RoundState::kPicking;
    case RoundState::kPickRevealing:
      return from == RoundState::kPickTurning;
  }
  return false;
}

bool Table::MoveTo(RoundState next) {
  if (!CanMove(_state, next)) return false;
  _state = next;
  return true;
}

}  // namespace cw::model
