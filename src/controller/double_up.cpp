// The double-up: the round's win risked on a pick against the dealer's card, on the first hand's
// five cards. A won pick may be followed by another at twice the stake; a lost one ends the chain.
#include <algorithm>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/table_controls.hpp"
#include "money/money.hpp"
#include "money/number_format.hpp"
#include "rules/card.hpp"
#include "rules/double_up.hpp"
#include "rules/round_state.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/money_meters.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/label.hpp"

namespace cw {

using rules::RoundState;

namespace {

// Whether the held pick beats the dealer's card.
bool PickWins(const ui::TableScreen& table) {
  const Card* dealer = table.cards0[0].Get();
  if (dealer == nullptr) return false;
  for (std::size_t j = 1; j < 5; ++j) {
    const Card* card = table.cards0[j].Get();
    if (card != nullptr && card->held())
      return rules::PickBeatsDealer(dealer->Face(), card->Face());
  }
  return false;
}

}  // namespace

// The table's DOUBLE?: a pick on the round's win, only between rounds with a win.
void Game::OnDouble() {
  if (_wallet.Win() > 0 && _seat.IsReady() && _wallet.CanDouble()) StartDouble();
}

// Deals the pick's five cards from a fresh plain deck and turns the dealer's card.
void Game::StartDouble() {
  PlaySound(sounds.dealSound, 1, 0);
  MoveRound(RoundState::kDealerTurning);
  _wallet.StartPick();
  timer_idle = 0;
  // Only the meters leave the stake out; the money changes when the pick is decided.
  const std::int64_t stake = _wallet.DoubleStake();
  ShowMoney(Meters(), _wallet.Cash() - stake * _wallet.Denom(), _wallet.Credit() - stake,
            {.lobbyAndShop = false});
  // The win meter holds the stake while the pick is open.
  BlankWin(*this);
  table.ShowWin(stake);
  table.ShowMessage(kPickCaption);
  table.HideResults();
  table.SetButtonsInteractable(false);
  table.HideIdle();
  // Natural cards only, whatever the variant.
  // From the round's seed, after its draw.
  _seat.DealPick(Dealing().Dealer());
  roundSave.PickDealt();
  // The pick's five cards go to every hand; only the first hand's are turned.
  for (int position = 0; position < 5; ++position) {
    const int code = _seat.Cards()[0][static_cast<std::size_t>(position)];
    if (Card* card = table.cards0[static_cast<std::size_t>(position)].Get()) {
      card->SetCard(code);
      if (card->held()) HoldCard(*this, position);
    }
    for (std::size_t h = 1; h < table.cards.size(); ++h) {
      if (Card* card = table.cards[h][static_cast<std::size_t>(position)].Get()) {
        card->SetCard(code);
        card->Close();
        card->held(false);
      }
    }
  }
  for (const Handle<Card>& handle : table.cards0) {
    if (Card* card = handle.Get()) card->Close();
  }
  // Always a flip, so the pick waits for its end (OnCardOpenEnded), frames later.
  roundSave.ShowWhenStored([this] {
    if (Card* dealer = table.cards0[0].Get()) dealer->Open(std::min(_speed, 3));
  });
  HoldCard(*this, 0);
  table.MarkPick(0);
}

void Game::OpenCard(int index) {
  if (index < 1 || index > 4) return;
  Card* card = table.cards0[static_cast<std::size_t>(index)].Get();
  if (card == nullptr) return;
  PlaySound(sounds.flipSound, 0.5f, 0);
  MoveRound(RoundState::kPickTurning);
  Recorder().NotePicked(index);
  // Held before it opens: at speed 4 the card reports its opening inside Open, which starts the
  // reveal of the other cards at once; held by then, the pick is not turned down by that reveal.
  HoldCard(*this, index);
  table.MarkPick(index);
  // Decided and stored before the card turns.
  static_cast<void>(roundSave.Picked(index));
  roundSave.ShowWhenStored([this, index] {
    if (Card* picked = table.cards0[static_cast<std::size_t>(index)].Get()) picked->Open(_speed);
  });
}

// The end of a pick, once its last card has turned.
void Game::EndDouble() {
  const bool won = PickWins(table);
  table.ShowMessage(won ? kPickWonCaption : kPickLostCaption);
  // A lost pick takes the round's win, and with it the hands the pay table counts.
  if (!won) {
    table.ShowDoubleOffer(false);
    table.ShowCounts({});
  }
  // The pick and the dealer's card let go of their held flags for the next round.
  for (int j = 0; j < 5; ++j) {
    const Card* card = table.cards0[static_cast<std::size_t>(j)].Get();
    if (card != nullptr && card->held()) HoldCard(*this, j);
  }
  UpdateDoubleResult(won);
  // A won pick offers the next at twice the stake.
  if (won) ShowDoubleStake(*this);
  table.SetButtonsInteractable(true);
  MoveRound(RoundState::kReady);
  // A chain whose next win would no longer fit the counters ends here, won.
  if (won && !_wallet.CanDouble()) table.ShowDoubleOffer(false);
}

// Shows the pick's outcome; its stake was paid or taken, and stored, at the pick
// (controller/round_save.cpp).
void Game::UpdateDoubleResult(bool result) {
  if (_wallet.Double() < 1) return;
  const std::int64_t stake = _wallet.DoubleStake();
  ShowMoney(Meters(), _wallet.Cash(), _wallet.Credit());
  if (result) {
    CountUpWin(*this, stake, 2 * stake, stake);
  } else {
    BlankWin(*this);
  }
}

}  // namespace cw
