// The end of a round: every hand evaluated and shown, the round paid in one sum, and the play
// statistics and game-service reports advanced.
#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <string_view>
#include <utility>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/table_controls.hpp"
#include "engine/assert.hpp"
#include "money/money.hpp"
#include "money/number_format.hpp"
#include "rewards/game_service_ids.hpp"
#include "rules/auto_hold.hpp"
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

// A win of `amount` above 3 credits loops the coin shower until the count ends, a smaller one
// chimes once. Paid rounds and won picks.
void CountUpWin(Game& game, std::int64_t from, std::int64_t to, std::int64_t amount) {
  GameSounds& sounds = game.sounds;
  const bool big = amount > kBigWin;
  const bool loops = big && game.isSound && sounds.audioSource != nullptr;
  game.table.CountWin(from, to, [&sounds, loops] {
    if (!loops || sounds.audioSource == nullptr) return;
    sounds.audioSource->SetLoop(false);
    sounds.audioSource->Stop();
  });
  if (!game.isSound) return;
  if (loops) {
    sounds.audioSource->SetClip(sounds.win2Sound);
    sounds.audioSource->SetLoop(true);
    sounds.audioSource->Play();
  } else if (!big) {
    game.PlaySound(sounds.win1Sound, 1, 0);
  }
}

// For the next deal or pick: a count still running stops, and so does its coin shower, which only
// the count's end would have stopped.
void BlankWin(Game& game) {
  GameSounds& sounds = game.sounds;
  game.table.BlankWin();
  // Only the main clip: the deal's one-shot may already be sounding.
  if (sounds.audioSource != nullptr && sounds.audioSource->Loop() &&
      sounds.audioSource->Clip() == sounds.win2Sound) {
    sounds.audioSource->SetLoop(false);
    sounds.audioSource->SetClip(nullptr);
  }
}

void Game::EndDraw() {
  Trainer().RoundFinished();
  table.ShowDealCaption("DEAL");
  table.HideMessage();
  // Every hand's row, and how many hands made each row.
  std::vector<int> count(reward_type.size(), 0);
  const int hands = _seat.Hand();
  std::vector<int> result(static_cast<std::size_t>(hands), -1);
  for (int h = 0; h < hands && static_cast<std::size_t>(h) < _seat.Cards().size(); ++h) {
    const int row = HandRow(*this, h);
    result[static_cast<std::size_t>(h)] = row;
    if (row >= 0) ++count[static_cast<std::size_t>(row)];
  }
  _seat.SetResult(std::move(result));
  const bool anyWin = std::any_of(count.begin(), count.end(), [](int c) { return c > 0; });
  if (anyWin) table.ShowDoubleOffer(true);
  table.ShowCounts(count);
  // The first hand and those of small rounds named in full; from 10 hands the others' wins in
  // short, and their misses only while there is room (10 hands).
  std::vector<ui::HandResult> results;
  for (std::size_t h = 0; h < _seat.Result().size(); ++h) {
    const int row = _seat.Result()[h];
    const auto type =
        row >= 0 ? static_cast<std::size_t>(reward_type[static_cast<std::size_t>(row)]) : 0;
    std::string caption;
    if (h == 0 || hands < ui::kShortResultsFrom) {
      caption = row >= 0 ? std::string(TYPES[type]) : std::string(kNoWinCaption);
    } else if (row >= 0) {
      caption = rules::SHORT_TYPES[type];
    } else if (hands <= ui::kShortResultsFrom) {
      caption = kNoWinCaption;
    }
    results.push_back({row, std::move(caption)});
  }
  if (!results.empty() && results[0].row >= 0)
    results[0].winningCards = rules::WinningCards(_seat.Cards()[0], reward_type, results[0].row);
  table.ShowResults(results);
  // The held cards let go, for the next deal.
  for (int j = 0; j < 5; ++j) {
    const Card* card = table.cards0[static_cast<std::size_t>(j)].Get();
    if (card != nullptr && card->held()) HoldCard(*this, j);
  }
  UpdateResult(count);
  ShowDoubleStake(*this);
  table.SetButtonsInteractable(true);
  MoveRound(rules::RoundState::kReady);
}

void Game::UpdateResult(const std::vector<int>& count) {
  long long win = 0;
  for (std::size_t r = 0; r < count.size() && r < reward_unit.size(); ++r)
    win += rules::RowPay(reward_unit, reward_full, static_cast<int>(r), _seat.Bet()) * count[r];
  // The round was paid and stored at its draw, with its row (controller/round_save.cpp).
  CW_ASSERT(win == _wallet.Win());
  const std::int64_t winTotal = ReadPreference(_platform.preferences, kWinTotal);
  const std::int64_t total =
      std::accumulate(gamePlayedCount.begin(), gamePlayedCount.end(), std::int64_t{0});
  ShowMoney(Meters(), _wallet.Cash(), _wallet.Credit());
  IGameServices& services = _platform.gameServices;
  // The win counts up, and a signed-in player's total and hands are reported.
  if (const int won = _wallet.Win(); won > 0) {
    CountUpWin(*this, 0, won, won);
    if (services.IsSignedIn()) {
      services.ReportScore(LeaderboardScore(winTotal), GameServiceIds::leaderboard_total_wins, {});
      for (std::size_t r = 0; r < count.size() && r < reward_type.size(); ++r) {
        if (count[r] <= 0) continue;
        const auto type = static_cast<std::size_t>(reward_type[r]);
        const int kind = static_cast<int>(TYPE_ACHIEVEMENT[type]);
        const auto& ids = Services().HandAchievements();
        if (kind >= 0 && kind < static_cast<int>(ids.size()))
          services.ReportProgress(ids[static_cast<std::size_t>(kind)], 100, {});
      }
    }
  }
  // The achievements for 5, 10, 15 and 20 rounds played.
  if (services.IsSignedIn()) {
    const auto& ids = Services().GameCountAchievements();
    for (int t = 5; t <= GAMES && t / 5 <= static_cast<int>(ids.size()); t += 5) {
      if (total >= t) services.ReportProgress(ids[static_cast<std::size_t>(t / 5 - 1)], 100, {});
    }
  }
}

}  // namespace cw
