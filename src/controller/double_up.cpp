// The double-up: the round's win risked on a pick against the dealer's card, on the first hand's
// five cards. A won pick may be followed by another at twice the stake; a lost one ends the chain.
#include <algorithm>
#include <climits>

#include "controller/captions.hpp"
#include "controller/game.hpp"
#include "controller/money.hpp"
#include "controller/preference_keys.hpp"
#include "rules/card.hpp"
#include "ui/number_format.hpp"

namespace cw {

namespace {

constexpr int kAce = 14;

}  // namespace

std::int64_t Game::DoubleStake(int pick) const {
  if (pick < 1 || _win <= 0) return 0;
  std::int64_t stake = _win;
  // Past 32 bits the exact figure no longer matters: it is refused by CanDoubleAgain.
  for (int d = 1; d < pick && stake <= INT32_MAX; ++d) stake *= 2;
  return stake;
}

bool Game::CanDoubleAgain() const {
  if (_win <= 0) return false;
  const std::int64_t stake = DoubleStake(_double + 1);
  // A won pick shows twice the stake on the win meter and adds the stake's coins to the cash.
  if (stake > INT32_MAX / 2) return false;
  // Nor may it pass the ceiling of cash: a won pick that saturated would make a later lost one
  // take coins that were never added.
  if (_denom > 0 && stake > (kMaxCoins - std::clamp<std::int64_t>(_cash, 0, kMaxCoins)) / _denom)
    return false;
  return true;
}

void Game::OnDouble() {
  if (_win > 0 && _state == 0 && CanDoubleAgain()) StartDouble();
}

void Game::StartDouble() {
  // 1.
  PlaySound(dealSound, 1, 0);
  // 2.
  _state = -3;
  ++_double;
  timer_idle = 0;
  // 3. Only the meters leave the stake out; the money changes when the pick is decided.
  const std::int64_t stake = DoubleStake(_double);
  if (Number* number = cashNumber.Get()) number->SetNumber(_cash - stake * _denom, kCashFormat, 2);
  if (Label* label = creditText.Get()) label->SetText(FormatCredit(_credit - stake));
  // 4.
  BlankWin();
  if (TextBoard* board = messageBoard.Get()) {
    if (Label* label = board->Label()) label->SetText(std::string(kPickCaption));
    board->SetActive(true);
  }
  // 5.
  for (const Handle<TextBoard>& panel : winPanel) {
    if (TextBoard* board = panel.Get()) board->SetActive(false);
  }
  SetButtonsInteractable(false);
  if (TextBoard* board = idleBoard.Get()) board->SetActive(false);
  // 6. Natural cards only, whatever the variant.
  _deck = rules::BuildPlainDeck();
  // 7.
  if (_cards.empty()) _cards.resize(1);
  for (int position = 0; position < 5; ++position) {
    const int code = rules::DrawCard(_deck, _engine.Random());
    _cards[0][static_cast<std::size_t>(position)] = code;
    if (Card* card = cards0[static_cast<std::size_t>(position)].Get()) {
      card->SetCard(code);
      if (card->held()) HoldCard(position);
    }
    for (std::size_t h = 1; h < cards.size(); ++h) {
      if (Card* card = cards[h][static_cast<std::size_t>(position)].Get()) {
        card->SetCard(code);
        card->Close();
        card->held(false);
      }
    }
  }
  // 8.
  for (const Handle<Card>& handle : cards0) {
    if (Card* card = handle.Get()) card->Close();
  }
  // 9. Always a flip, so the state moves on to 2 at its end (OnCardOpenEnded), frames later.
  if (Card* dealer = cards0[0].Get()) dealer->Open(std::min(_speed, 3));
  HoldCard(0);
}

void Game::OpenCard(int index) {
  if (index < 1 || index > 4) return;
  Card* card = cards0[static_cast<std::size_t>(index)].Get();
  if (card == nullptr) return;
  // 1., 2.
  PlaySound(flipSound, 0.5f, 0);
  _state = -4;
  // 4. before 3.: at speed 4 the card reports its opening inside Open, which starts the reveal
  // of the other cards at once; held by then, the pick is not turned down by that reveal.
  HoldCard(index);
  card->Open(_speed);
}

bool Game::CheckDoubleWin() const {
  const Card* dealer = cards0[0].Get();
  if (dealer == nullptr) return false;
  for (std::size_t j = 1; j < 5; ++j) {
    const Card* card = cards0[j].Get();
    if (card == nullptr || !card->held()) continue;
    const int dealerRank = rules::Rank(dealer->Face());
    const int pickRank = rules::Rank(card->Face());
    return dealerRank < pickRank || pickRank == kAce;
  }
  return false;
}

void Game::EndDouble() {
  // 1.
  const bool won = CheckDoubleWin();
  // 2.
  if (TextBoard* board = messageBoard.Get()) {
    if (Label* label = board->Label())
      label->SetText(std::string(won ? kPickWonCaption : kPickLostCaption));
    board->SetActive(true);
  }
  if (!won) {
    if (Object* object = doubleObject.Get()) object->SetActive(false);
    if (Object* object = plusObject.Get()) object->SetActive(true);
  }
  // 3.
  for (int j = 0; j < 5; ++j) {
    const Card* card = cards0[static_cast<std::size_t>(j)].Get();
    if (card != nullptr && card->held()) HoldCard(j);
  }
  // 4.
  UpdateDoubleResult(won);
  // 5.
  SetButtonsInteractable(true);
  _state = 0;
  // A chain whose next win would no longer fit the counters ends here, won.
  if (won && !CanDoubleAgain()) {
    if (Object* object = doubleObject.Get()) object->SetActive(false);
    if (Object* object = plusObject.Get()) object->SetActive(true);
  }
}

void Game::UpdateDoubleResult(bool result) {
  // 1.
  if (_double < 1) return;
  // 2.
  const std::int64_t stake = DoubleStake(_double);
  const std::int64_t change = result ? stake : -stake;
  // 3.
  _cash = AddCoins(_cash, _denom * change);
  _credit = _cash / _denom;
  // 4. One durable step (controller/persistence.cpp): "WinTotal" commits with "Cash", before the
  // cash file, so a kill leaves the pick paid or taken in full, or not at all.
  IPreferences& preferences = _platform.preferences;
  const bool stored = SaveMoney(true, [&] {
    // A set that fails fails the batch, which SaveMoney reports.
    static_cast<void>(WritePreference(
        preferences, kWinTotal, AddCoins(ReadPreference(preferences, kWinTotal), _denom * change)));
  });
  if (!stored) _platform.log.Error("cash: the double-up's values were not stored");
  // 5.
  if (Number* number = cashNumber.Get()) number->SetNumber(_cash, kCashFormat, 2);
  if (Label* label = creditText.Get()) label->SetText(FormatCredit(_credit));
  // 6.
  if (result) {
    CountUpWin(stake, 2 * stake, stake);
  } else {
    BlankWin();
  }
  // 7.
  if (IsShopViewBuilt()) {
    if (Number* shop = cashNumber_shop.Get()) shop->SetNumber(_cash, kCashFormat, 2);
  }
  if (Number* main = cashNumber_main.Get()) main->SetNumber(_cash, kCashFormat, 2);
}

}  // namespace cw
