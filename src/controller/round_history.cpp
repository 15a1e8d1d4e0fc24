// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it.
#include <algorithm>

#include "controller/round_history.hpp"

#include "controller/game.hpp"
#include "rules/variants.hpp"

namespace cw {

void RoundRecorder::NoteDrawn(const std::array<bool, 5>& held) {
  historyDealt = _owner._cards.empty() ? rules::Hand{} : _owner._cards[0];
  historyHeld = held;
}

void RoundRecorder::RecordRound(const std::vector<int>& count) {
  historyRoundId = 0;
  RoundRecord round;
  if (_owner._game >= 0 && _owner._game < static_cast<int>(rules::GAMES))
    round.variant = std::string(rules::GameName(static_cast<rules::GAME>(_owner._game)));
  round.time = _owner.GetPlatform().clock.UtcNow().Ticks();
  round.denom = _owner._denom;
  round.bet = _owner._bet;
  round.hands = _owner._hand;
  round.dealt = historyDealt;
  round.held = historyHeld;
  if (!_owner._cards.empty()) round.drawn = _owner._cards[0];
  for (std::size_t r = 0; r < count.size() && r < _owner.reward_type.size(); ++r) {
    if (count[r] > 0) round.counts.push_back({_owner.reward_type[r], count[r]});
  }
  round.payout = _owner._win;
  round.cashAfter = _owner._cash;
  const std::optional<std::int64_t> id = _owner.GetPlatform().history.Append(round);
  if (!id) {
    _owner.GetPlatform().log.Error("history: the round was not recorded");
    return;
  }
  historyRoundId = *id;
  const std::vector<std::array<bool, 5>> heldByHand(_owner._cards.size(), historyHeld);
  _owner.dealing.Record(historyRoundId, _owner._cards, heldByHand);
}

void RoundRecorder::RecordPick(bool won, std::int64_t stake) {
  if (historyRoundId == 0 || _owner._cards.empty()) return;
  const rules::Hand& pick = _owner._cards[0];
  const auto picked = static_cast<std::size_t>(std::clamp(historyPicked, 1, 4));
  if (!_owner.GetPlatform().history.AddPick(historyRoundId, {pick[0], pick[picked], won, stake},
                                            _owner._cash))
    _owner.GetPlatform().log.Error("history: the pick was not recorded");
}

}  // namespace cw
