// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it.
#include <algorithm>

#include "controller/round_history.hpp"

#include "controller/seeded_dealing.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "rules/variants.hpp"
#include "services/clock.hpp"
#include "services/history.hpp"
#include "services/log.hpp"

namespace cw {

void RoundRecorder::NoteDrawn(const std::array<bool, 5>& held) {
  // Copied by value because the draw that follows overwrites the table's cards; a table without
  // hands yields a default hand.
  _dealt = _from.table.Cards().empty() ? rules::Hand{} : _from.table.Cards()[0];
  _held = held;
}

void RoundRecorder::RecordRound(const std::vector<int>& count) {
  // Cleared first, so that if the append below fails, RecordPick skips this round's picks instead
  // of adding them to the previous round.
  _roundId = 0;
  RoundRecord round;
  if (_from.table.Variant() >= 0 && _from.table.Variant() < static_cast<int>(rules::GAMES))
    round.variant = std::string(rules::GameName(static_cast<rules::GAME>(_from.table.Variant())));
  round.time = _clock.UtcNow().Ticks();
  round.denom = _from.wallet.Denom();
  round.bet = _from.table.Bet();
  round.hands = _from.table.Hand();
  round.dealt = _dealt;
  round.held = _held;
  if (!_from.table.Cards().empty()) round.drawn = _from.table.Cards()[0];
  // The index in `count` is a pay-table row, stored as its hand type; rows nobody made are left
  // out, so {0, 2} becomes one entry, reward_type[1] with 2.
  for (std::size_t r = 0; r < count.size() && r < _from.variant.reward_type.size(); ++r) {
    if (count[r] > 0) round.counts.push_back({_from.variant.reward_type[r], count[r]});
  }
  round.payout = _from.wallet.Win();
  round.cashAfter = _from.wallet.Cash();
  const std::optional<std::int64_t> id = _history.Append(round);
  if (!id) {
    _log.Error("history: the round was not recorded");
    return;
  }
  _roundId = *id;
  const std::vector<rules::Hand>& cards = _from.table.Cards();
  // Holds apply to all hands alike, so the first hand's flags are repeated once per hand.
  const std::vector<std::array<bool, 5>> heldByHand(cards.size(), _held);
  _from.dealing.Record(_roundId, _dealt, cards, heldByHand);
}

void RoundRecorder::RecordPick(bool won, std::int64_t stake) {
  if (_roundId == 0 || _from.table.Cards().empty()) return;
  // By now the first hand holds the pick's cards, so this must run before another deal replaces
  // them.
  const rules::Hand& pick = _from.table.Cards()[0];
  // The clamp keeps the index off position 0, which is recorded separately as the card picked
  // against.
  const auto picked = static_cast<std::size_t>(std::clamp(_picked, 1, 4));
  if (!_history.AddPick(_roundId, {pick[0], pick[picked], won, stake}, _from.wallet.Cash()))
    _log.Error("history: the pick was not recorded");
}

}  // namespace cw
