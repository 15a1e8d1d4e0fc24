// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it.
#include <algorithm>

#include "controller/round_history.hpp"

#include "controller/game.hpp"
#include "rules/variants.hpp"

namespace cw {

void RoundRecorder::NoteDrawn(const std::array<bool, 5>& held) {
  historyDealt = _owner.Seat().Cards().empty() ? rules::Hand{} : _owner.Seat().Cards()[0];
  historyHeld = held;
}

void RoundRecorder::RecordRound(const std::vector<int>& count) {
  historyRoundId = 0;
  RoundRecord round;
  if (_owner.Seat().Variant() >= 0 && _owner.Seat().Variant() < static_cast<int>(rules::GAMES))
    round.variant = std::string(rules::GameName(static_cast<rules::GAME>(_owner.Seat().Variant())));
  round.time = _owner.GetPlatform().clock.UtcNow().Ticks();
  round.denom = _owner.Money().Denom();
  round.bet = _owner.Seat().Bet();
  round.hands = _owner.Seat().Hand();
  round.dealt = historyDealt;
  round.held = historyHeld;
  if (!_owner.Seat().Cards().empty()) round.drawn = _owner.Seat().Cards()[0];
  for (std::size_t r = 0; r < count.size() && r < _owner.reward_type.size(); ++r) {
    if (count[r] > 0) round.counts.push_back({_owner.reward_type[r], count[r]});
  }
  round.payout = _owner.Money().Win();
  round.cashAfter = _owner.Money().Cash();
  const std::optional<std::int64_t> id = _owner.GetPlatform().history.Append(round);
  if (!id) {
    _owner.GetPlatform().log.Error("history: the round was not recorded");
    return;
  }
  historyRoundId = *id;
  const std::vector<rules::Hand>& cards = _owner.Seat().Cards();
  const std::vector<std::array<bool, 5>> heldByHand(cards.size(), historyHeld);
  _owner.dealing.Record(historyRoundId, historyDealt, cards, heldByHand);
}

void RoundRecorder::RecordPick(bool won, std::int64_t stake) {
  if (historyRoundId == 0 || _owner.Seat().Cards().empty()) return;
  const rules::Hand& pick = _owner.Seat().Cards()[0];
  const auto picked = static_cast<std::size_t>(std::clamp(historyPicked, 1, 4));
  if (!_owner.GetPlatform().history.AddPick(historyRoundId, {pick[0], pick[picked], won, stake},
                                            _owner.Money().Cash()))
    _owner.GetPlatform().log.Error("history: the pick was not recorded");
}

}  // namespace cw
