// The player's history of rounds: what a finished round was, written after its money is stored.
// A write that fails is logged and forgotten; the money never depends on it.
#include <algorithm>

#include "controller/game.hpp"
#include "rules/variants.hpp"

namespace cw {

void Game::NoteDrawn() {
  historyDealt = _cards.empty() ? rules::Hand{} : _cards[0];
  historyHeld = HeldPositions();
}

void Game::RecordRound(const std::vector<int>& count) {
  historyRoundId = 0;
  RoundRecord round;
  if (_game >= 0 && _game < static_cast<int>(rules::GAMES))
    round.variant = std::string(rules::GameName(static_cast<rules::GAME>(_game)));
  round.time = _platform.clock.UtcNow().Ticks();
  round.denom = _denom;
  round.bet = _bet;
  round.hands = _hand;
  round.dealt = historyDealt;
  round.held = historyHeld;
  if (!_cards.empty()) round.drawn = _cards[0];
  for (std::size_t r = 0; r < count.size() && r < reward_type.size(); ++r) {
    if (count[r] > 0) round.counts.push_back({reward_type[r], count[r]});
  }
  round.payout = _win;
  round.cashAfter = _cash;
  const std::optional<std::int64_t> id = _platform.history.Append(round);
  if (!id) {
    _platform.log.Error("history: the round was not recorded");
    return;
  }
  historyRoundId = *id;
}

void Game::RecordPick(bool won, std::int64_t stake) {
  if (historyRoundId == 0 || _cards.empty()) return;
  const rules::Hand& pick = _cards[0];
  const auto picked = static_cast<std::size_t>(std::clamp(historyPicked, 1, 4));
  if (!_platform.history.AddPick(historyRoundId, {pick[0], pick[picked], won, stake}, _cash))
    _platform.log.Error("history: the pick was not recorded");
}

}  // namespace cw
