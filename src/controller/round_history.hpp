#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "controller/game_part.hpp"
#include "rules/card.hpp"

namespace cw {

// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it. The game holds it.
class RoundRecorder : public GamePart {
 public:
  using GamePart::GamePart;

  // At the draw, before any card is replaced: the dealt first hand and the positions held.
  void NoteDrawn(const std::array<bool, 5>& held);
  // Once the round's money is stored: the round appended to the player's history.
  void RecordRound(const std::vector<int>& count);
  // Once a pick's money is stored: the pick added to its round.
  void RecordPick(bool won, std::int64_t stake);

  rules::Hand historyDealt{};
  std::array<bool, 5> historyHeld{};
  int historyPicked = 1;            // position of the current pick
  std::int64_t historyRoundId = 0;  // the last recorded round, 0 when it was not recorded
};

}  // namespace cw
