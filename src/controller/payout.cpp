// The end of a round: every hand evaluated and shown, the round paid in one sum, and the play
// statistics and game-service reports advanced.
#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <string_view>
#include <utility>

#include "controller/round_director.hpp"
#include "controller/services_menu.hpp"
#include "controller/table_controls.hpp"
#include "controller/trainer_session.hpp"
#include "engine/assert.hpp"
#include "money/money.hpp"
#include "money/number_format.hpp"
#include "rewards/game_service_ids.hpp"
#include "rules/auto_hold.hpp"
#include "rules/double_up.hpp"
#include "rules/hand_types.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/game_view.hpp"
#include "ui/money_meters.hpp"
#include "ui/number.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {

namespace {

constexpr int kBigWin = 3;  // credits; above this the win loops its sound while it counts

}  // namespace

// The win meter counts from `from` up to `to`: a win of `amount` above 3 credits loops the coin
// shower until the count ends, a smaller one chimes once. Paid rounds and won picks.
void RoundDirector::CountUpWin(std::int64_t from, std::int64_t to, std::int64_t amount) {
  const GameSounds& sounds = _sounds.Clips();
  const bool big = amount > kBigWin;
  const bool loops = big && _sounds.IsOn() && sounds.audioSource != nullptr;
  _screen.CountWin(from, to, [&sounds, loops] {
    if (!loops || sounds.audioSource == nullptr) return;
    sounds.audioSource->SetLoop(false);
    sounds.audioSource->Stop();
  });
  if (!_sounds.IsOn()) return;
  if (loops) {
    sounds.audioSource->SetClip(sounds.win2Sound);
    sounds.audioSource->SetLoop(true);
    sounds.audioSource->Play();
  } else if (!big) {
    _sounds.Play(sounds.win1Sound, 1, 0);
  }
}

// For the next deal or pick: a count still running stops, and so does its coin shower, which only
// the count's end would have stopped.
void RoundDirector::BlankWin() {
  const GameSounds& sounds = _sounds.Clips();
  _screen.BlankWin();
  // Only the main clip: the deal's one-shot may already be sounding.
  if (sounds.audioSource != nullptr && sounds.audioSource->Loop() &&
      sounds.audioSource->Clip() == sounds.win2Sound) {
    sounds.audioSource->SetLoop(false);
    sounds.audioSource->SetClip(nullptr);
  }
}

void RoundDirector::ShowDoubleStake() {
  _screen.ShowDoubleCaption(DoubleCaption(rules::DoubleStake(_wallet.Win(), _wallet.Double() + 1)));
}

void RoundDirector::EndDraw() {
  _parts.trainer.RoundFinished();
  _screen.ShowDealCaption("DEAL");
  _screen.HideMessage();
  const std::vector<int>& rewardType = _seat.variant.reward_type;
  // Every hand's row, and how many hands made each row.
  std::vector<int> count(rewardType.size(), 0);
  const int hands = _table.Hand();
  std::vector<int> result(static_cast<std::size_t>(hands), -1);
  for (int h = 0; h < hands && static_cast<std::size_t>(h) < _table.Cards().size(); ++h) {
    const int row = HandRow(h);
    result[static_cast<std::size_t>(h)] = row;
    if (row >= 0) ++count[static_cast<std::size_t>(row)];
  }
  _table.SetResult(std::move(result));
  const bool anyWin = std::any_of(count.begin(), count.end(), [](int c) { return c > 0; });
  if (anyWin) _screen.ShowDoubleOffer(true);
  _screen.ShowCounts(count);
  // The first hand and those of small rounds named in full; from 10 hands the others' wins in
  // short, and their misses only while there is room (10 hands).
  std::vector<ui::HandResult> results;
  for (std::size_t h = 0; h < _table.Result().size(); ++h) {
    const int row = _table.Result()[h];
    const auto type =
        row >= 0 ? static_cast<std::size_t>(rewardType[static_cast<std::size_t>(row)]) : 0;
    std::string caption;
    if (h == 0 || hands < ui::kShortResultsFrom) {
      caption = row >= 0 ? _seat.typeNames[type] : std::string(kNoWinCaption);
    } else if (row >= 0) {
      caption = rules::SHORT_TYPES[type];
    } else if (hands <= ui::kShortResultsFrom) {
      caption = kNoWinCaption;
    }
    results.push_back({row, std::move(caption)});
  }
  if (!results.empty() && results[0].row >= 0)
    results[0].winningCards = rules::WinningCards(_table.Cards()[0], rewardType, results[0].row);
  _screen.ShowResults(results);
  // The held cards let go, for the next deal.
  for (int j = 0; j < 5; ++j) {
    const Card* card = _screen.cards0[static_cast<std::size_t>(j)].Get();
    if (card != nullptr && card->held()) ToggleHeld(j, true);
  }
  UpdateResult(count);
  ShowDoubleStake();
  _screen.SetButtonsInteractable(true);
  MoveRound(rules::RoundState::kReady);
}

void RoundDirector::UpdateResult(const std::vector<int>& count) {
  const rules::VariantFields& variant = _seat.variant;
  long long win = 0;
  for (std::size_t r = 0; r < count.size() && r < variant.reward_unit.size(); ++r) {
    win +=
        rules::RowPay(variant.reward_unit, variant.reward_full, static_cast<int>(r), _table.Bet()) *
        count[r];
  }
  // The round was paid and stored at its draw, with its row.
  CW_ASSERT(win == _wallet.Win());
  const std::int64_t winTotal = ReadPreference(_platform.preferences, kWinTotal);
  const std::vector<int>& played = _seat.gamePlayedCount;
  const std::int64_t total = std::accumulate(played.begin(), played.end(), std::int64_t{0});
  ShowMoney(_parts.meters(), _wallet.Cash(), _wallet.Credit());
  IGameServices& services = _platform.gameServices;
  // The win counts up, and a signed-in player's total and hands are reported.
  if (const int won = _wallet.Win(); won > 0) {
    CountUpWin(0, won, won);
    if (services.IsSignedIn()) {
      services.ReportScore(LeaderboardScore(winTotal), GameServiceIds::leaderboard_total_wins, {});
      for (std::size_t r = 0; r < count.size() && r < variant.reward_type.size(); ++r) {
        if (count[r] <= 0) continue;
        const auto type = static_cast<std::size_t>(variant.reward_type[r]);
        const int kind = static_cast<int>(_seat.typeAchievements[type]);
        const auto& ids = _parts.services.HandAchievements();
        if (kind >= 0 && kind < static_cast<int>(ids.size()))
          services.ReportProgress(ids[static_cast<std::size_t>(kind)], 100, {});
      }
    }
  }
  // The achievements for 5, 10, 15 and 20 rounds played.
  if (services.IsSignedIn()) {
    const auto& ids = _parts.services.GameCountAchievements();
    for (int t = 5; t <= _seat.games && t / 5 <= static_cast<int>(ids.size()); t += 5) {
      if (total >= t) services.ReportProgress(ids[static_cast<std::size_t>(t / 5 - 1)], 100, {});
    }
  }
}

}  // namespace cw
