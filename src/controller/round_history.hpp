#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/card.hpp"

namespace cw {

class IClock;
class IHistory;
class ILog;
class SeededDealing;
namespace model {
class Table;
class Wallet;
}  // namespace model
namespace rules {
struct VariantFields;
}  // namespace rules

// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it. The game holds it.
class RoundRecorder {
 public:
  // The round comes from the model and the open variant's pay table; its cards and seed go
  // beside it through `dealing`.
  struct Sources {
    const model::Wallet& wallet;
    const model::Table& table;
    const rules::VariantFields& variant;
    SeededDealing& dealing;
  };
  RoundRecorder(IClock& clock, IHistory& history, ILog& log, Sources sources)
      : _clock(clock), _history(history), _log(log), _from(sources) {}
  RoundRecorder(const RoundRecorder&) = delete;
  RoundRecorder& operator=(const RoundRecorder&) = delete;

  // At the draw, before any card is replaced: the dealt first hand and the positions held.
  void NoteDrawn(const std::array<bool, 5>& held);
  // Once the round's money is stored: the round appended to the player's history.
  void RecordRound(const std::vector<int>& count);
  // Once a pick's money is stored: the pick added to its round.
  void RecordPick(bool won, std::int64_t stake);

  // The player picked position `index` (1..4) of the first hand in a double-up.
  void NotePicked(int index) { _picked = index; }

 private:
  rules::Hand _dealt{};
  std::array<bool, 5> _held{};
  int _picked = 1;            // position of the current pick
  std::int64_t _roundId = 0;  // the last recorded round, 0 when it was not recorded
  IClock& _clock;
  IHistory& _history;
  ILog& _log;
  Sources _from;
};

}  // namespace cw
