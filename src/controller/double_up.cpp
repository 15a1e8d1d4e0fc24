// The double-up: the round's win risked on a pick against the dealer's card, on the first hand's
// five cards. A won pick may be followed by another at twice the stake; a lost one ends the chain.
#include <algorithm>

#include "controller/round_director.hpp"
#include "controller/round_history.hpp"
#include "controller/seeded_dealing.hpp"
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
void RoundDirector::OnDouble() {
  if (_wallet.Win() > 0 && _table.IsReady() && _wallet.CanDouble()) StartDouble();
}

void RoundDirector::ShowMoneyLessStake() {
  const std::int64_t stake = _wallet.DoubleStake();
  ShowMoney(_parts.meters(), _wallet.Cash() - stake * _wallet.Denom(), _wallet.Credit() - stake,
            {.lobbyAndShop = false});
}

// Deals the pick's five cards from a fresh plain deck and turns the dealer's card.
void RoundDirector::StartDouble() {
  _sounds.Play(_sounds.Clips().dealSound, 1, 0);
  MoveRound(RoundState::kDealerTurning);
  _wallet.StartPick();
  timer_idle = 0;
  // Only the meters leave the stake out; the money changes when the pick is decided.
  ShowMoneyLessStake();
  // The win meter holds the stake while the pick is open.
  BlankWin();
  _screen.ShowWin(_wallet.DoubleStake());
  _screen.ShowMessage(kPickCaption);
  _screen.HideResults();
  _screen.SetButtonsInteractable(false);
  _screen.HideIdle();
  // Natural cards only, whatever the variant.
  // From the round's seed, after its draw.
  _table.DealPick(_parts.dealing.Dealer());
  _save.PickDealt();
  ShowDealtCards();
  for (const Handle<Card>& handle : _screen.cards0) {
    if (Card* card = handle.Get()) card->Close();
  }
  // Always a flip, so the pick waits for its end (OnCardOpenEnded), frames later.
  _save.ShowWhenStored(
      [this] {
        if (Card* dealer = _screen.cards0[0].Get()) dealer->Open(std::min(_speed, 3));
      },
      _screen.bg.Get());
  ToggleHeld(0, true);
  _screen.MarkPick(0);
}

void RoundDirector::OpenCard(int index) {
  if (index < 1 || index > 4) return;
  Card* card = _screen.cards0[static_cast<std::size_t>(index)].Get();
  if (card == nullptr) return;
  _sounds.Play(_sounds.Clips().flipSound, 0.5f, 0);
  MoveRound(RoundState::kPickTurning);
  _parts.recorder.NotePicked(index);
  // Held before it opens: at speed 4 the card reports its opening inside Open, which starts the
  // reveal of the other cards at once; held by then, the pick is not turned down by that reveal.
  ToggleHeld(index, true);
  _screen.MarkPick(index);
  // Decided, settled and stored before the card turns.
  const std::vector<rules::Hand>& cards = _table.Cards();
  const bool won = !cards.empty() &&
                   rules::PickBeatsDealer(cards[0][0], cards[0][static_cast<std::size_t>(index)]);
  if (_wallet.Double() >= 1) {
    const std::int64_t change = _wallet.SettlePick(won);
    _save.Picked(index, won, change);
  }
  _save.ShowWhenStored(
      [this, index] {
        if (Card* picked = _screen.cards0[static_cast<std::size_t>(index)].Get())
          picked->Open(_speed);
      },
      _screen.bg.Get());
}

// The end of a pick, once its last card has turned.
void RoundDirector::EndDouble() {
  const bool won = PickWins(_screen);
  _screen.ShowMessage(won ? kPickWonCaption : kPickLostCaption);
  // A lost pick takes the round's win, and with it the hands the pay table counts.
  if (!won) {
    _screen.ShowDoubleOffer(false);
    _screen.ShowCounts({});
  }
  // The pick and the dealer's card let go of their held flags for the next round.
  for (int j = 0; j < 5; ++j) {
    const Card* card = _screen.cards0[static_cast<std::size_t>(j)].Get();
    if (card != nullptr && card->held()) ToggleHeld(j, true);
  }
  UpdateDoubleResult(won);
  // A won pick offers the next at twice the stake.
  if (won) ShowDoubleStake();
  _screen.SetButtonsInteractable(true);
  MoveRound(RoundState::kReady);
  // A chain whose next win would no longer fit the counters ends here, won.
  if (won && !_wallet.CanDouble()) _screen.ShowDoubleOffer(false);
}

// Shows the pick's outcome; its stake was paid or taken, and stored, at the pick.
void RoundDirector::UpdateDoubleResult(bool result) {
  if (_wallet.Double() < 1) return;
  const std::int64_t stake = _wallet.DoubleStake();
  ShowMoney(_parts.meters(), _wallet.Cash(), _wallet.Credit());
  if (result) {
    CountUpWin(stake, 2 * stake, stake);
  } else {
    BlankWin();
  }
}

}  // namespace cw
