// The round on the table: the bet, the deal after the debit, the reveal over several frames, the
// holds by tap, stroke or by the game itself, the draw of every hand, and the idle messages.
#include <algorithm>
#include <optional>
#include <string>

#include "controller/round_director.hpp"
#include "controller/round_history.hpp"
#include "controller/seeded_dealing.hpp"
#include "controller/table_controls.hpp"
#include "controller/trainer_session.hpp"
#include "engine/assert.hpp"
#include "engine/pointer_router.hpp"
#include "money/number_format.hpp"
#include "rules/evaluator.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/factory.hpp"
#include "ui/money_meters.hpp"
#include "ui/swipe.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

using rules::RoundState;

namespace {

// Pause before each card of a reveal, and the unit of the pause after it.
constexpr double kRevealPause = 0.07;
constexpr double kAutoHoldPause = 0.2;
constexpr int kIdleFirstFrame = 180;
constexpr int kIdleEveryFrames = 120;
constexpr int kHoldHintRounds = 10;

Card* CardAt(const std::array<Handle<Card>, 5>& hand, int index) {
  return hand[static_cast<std::size_t>(index)].Get();
}

// The held flags of the first hand, for the draw.
std::array<bool, 5> HeldPositions(const ui::TableWidgets& table) {
  std::array<bool, 5> held{};
  for (int j = 0; j < 5; ++j) {
    const Card* card = CardAt(table.cards0, j);
    held[static_cast<std::size_t>(j)] = card != nullptr && card->held();
  }
  return held;
}

// A shortcut taps its control only where a finger could: the control is shown, can be pressed
// and nothing (a dialog's dimmer) lies over it.
bool Reachable(const Engine& engine, const Object* object, bool pressable) {
  if (object == nullptr || !object->ActiveInHierarchy()) return false;
  if (const auto* button = object->GetComponent<Button>(); button != nullptr && pressable) {
    if (!button->IsInteractive()) return false;
  }
  const Object* hit = HitTest(engine, object->WorldTransform().Apply({0, 0}));
  return hit != nullptr && (hit == object || hit->IsDescendantOf(object));
}

}  // namespace

RoundDirector::RoundDirector(Engine& engine, const Platform& platform, SoundPort sounds,
                             DialogPort dialogs, Seat seat, Parts parts)
    : _engine(engine),
      _platform(platform),
      _sounds(sounds),
      _dialogs(std::move(dialogs)),
      _seat(seat),
      _wallet(seat.wallet),
      _table(seat.table),
      _screen(seat.screen),
      _parts(std::move(parts)),
      _save(engine, platform,
            {_seat.wallet, _seat.table, _seat.variant, _seat.gamePlayedCount, _parts.dealing,
             _parts.saveMoney}) {}

void RoundDirector::Load(int bet, int hands, std::int64_t denom, int speed) {
  // The stored denomination is one the game offers, never 0.
  [[maybe_unused]] const bool set = _wallet.SetDenom(denom);
  CW_ASSERT(set);
  _speed = speed;
  _table.SetBet(bet);
  _table.SetHand(hands);
  // No table is open at the start.
  _table.ClearDeck();
  _table.SetVariant(-1);
}

void RoundDirector::SetBet(int bet) {
  if (!_table.IsReady()) return;
  _sounds.Click();
  _table.SetBet(bet);
  ShowTable();
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kBet, _table.Bet()));
  _screen.ShowDoubleOffer(false);
}

void RoundDirector::ShowTable() {
  const rules::VariantFields& variant = _seat.variant;
  ui::TableView view{_table.Bet(), _table.Hand(), _table.TotalBet(), _wallet.Denom(), {}};
  for (std::size_t r = 0; r < variant.reward_unit.size(); ++r) {
    view.pays.push_back(
        rules::RowPay(variant.reward_unit, variant.reward_full, static_cast<int>(r), view.bet));
  }
  _screen.Show(view);
}

void RoundDirector::ChooseDenom(std::int64_t denom) {
  // The bet steps up to the top and wraps to 1, as the bet button would step it; bounded,
  // since OnBet refuses outside an idle round.
  const std::int64_t e = denom * _table.Hand();
  if (e <= _wallet.Cash() && _wallet.Cash() < e * _table.Bet()) {
    for (int step = 0; step < rules::MAXBET && _table.Bet() != 1; ++step) OnBet();
  }
  // A win is staked at the denomination it was won at: the double-up offer ends here, as it
  // does on a bet change.
  if (denom != _wallet.Denom()) _screen.ShowDoubleOffer(false);
  [[maybe_unused]] const bool set = _wallet.SetDenom(denom);
  CW_ASSERT(set);
  ShowTable();
  ShowMoney(_parts.meters(), _wallet.Cash(), _wallet.Credit(), {.lobbyAndShop = false});
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kDenom, _wallet.Denom()));
}

void RoundDirector::ChooseHands(int hands) {
  _table.SetHand(hands);
  ShowTable();
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kHand, _table.Hand()));
}

void RoundDirector::MoveRound(RoundState next) {
  [[maybe_unused]] const bool moved = _table.MoveTo(next);
  CW_ASSERT(moved);
}

// The holding phase begins: DRAW and the stroke are live.
void RoundDirector::FinishHolding() {
  if (TextButton* button = _screen.dealButton.Get()) button->SetInteractable(true);
  if (Swipe* swipe = _screen.cardPanelSwipe.Get()) swipe->SetEnable(true);
  MoveRound(RoundState::kHolding);
}

int RoundDirector::HandRow(int index) const {
  const std::vector<rules::Hand>& cards = _table.Cards();
  CW_ASSERT(index >= 0 && static_cast<std::size_t>(index) < cards.size());
  return rules::CheckHand(cards[static_cast<std::size_t>(index)], _seat.variant.reward_type);
}

void RoundDirector::OnBet() {
  SetBet(_table.Bet() % rules::MAXBET + 1);
}

// Bet one cycles like the bet button; both it and bet max show the new bet everywhere the bet
// button does, so the pay table never shows the pays of another bet.
void RoundDirector::OnBet1() {
  SetBet(_table.Bet() % rules::MAXBET + 1);
}

void RoundDirector::OnBet5() {
  SetBet(rules::MAXBET);
}

// The table has no speed label: between rounds the idle board shows the new speed.
void RoundDirector::OnSpeed() {
  _sounds.Click();
  _speed = _speed % 4 + 1;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kSpeed, _speed));
  if (!_table.IsReady() || !_seat.isPlaying) return;
  _screen.ShowIdle("SPEED " + std::string(static_cast<std::size_t>(_speed), '>'));
}

void RoundDirector::OnDeal() {
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kLastPlayedGame, _table.Variant()));
  switch (rules::DealButtonAction(_table.State())) {
    case rules::DealAction::kDraw:
      if (!_parts.trainer.HoldsDraw()) StartDraw();
      break;
    case rules::DealAction::kDeal:
      StartDeal();
      break;
    case rules::DealAction::kNone:
      break;
  }
}

void RoundDirector::ShowDealtCards() {
  for (int position = 0; position < 5; ++position) {
    const int code = _table.Cards()[0][static_cast<std::size_t>(position)];
    if (Card* card = CardAt(_screen.cards0, position)) {
      card->SetCard(code);
      if (card->held()) ToggleHeld(position, true);
    }
    for (std::size_t h = 1; h < _screen.cards.size(); ++h) {
      if (Card* card = CardAt(_screen.cards[h], position)) {
        card->SetCard(code);
        card->Close();
        card->held(false);
      }
    }
  }
}

void RoundDirector::StartDeal() {
  _sounds.Play(_sounds.Clips().dealSound, 1, 0);
  if (!_wallet.Debit(_table.TotalBet())) {
    _dialogs.confirm(_seat.gameView.Get(), "NOT ENOUGH CREDIT",
                     "Lower your bet amount, cash denomination, or get more coins.", "GET COINS",
                     "CLOSE", [this](bool ok) {
                       if (ok) _parts.openShop();
                     });
    return;
  }
  MoveRound(RoundState::kDealing);
  timer_idle = 0;
  BlankWin();
  ShowMoney(_parts.meters(), _wallet.Cash(), _wallet.Credit(), {.lobbyAndShop = false});
  _screen.HideResults();
  _screen.ShowCounts({});
  _screen.SetButtonsInteractable(false);
  _screen.HideIdle();
  _screen.HideMessage();
  _screen.ShowDoubleOffer(false);
  const rules::VariantFields& variant = _seat.variant;
  _table.Deal(variant.isJoker, variant.isDeuce,
              _save.DealerFor({variant.isJoker, variant.isDeuce}));
  // The debit and the round are stored before a card turns.
  _save.Dealt();
  ShowDealtCards();
  StartReveal(_speed);
}

// One reveal pass on the table, which ends with it.
void RoundDirector::StartReveal(int speed) {
  _engine.StartRoutine(OpenCards(speed), _screen.bg.Get());
}

// One reveal pass; each pass starts the next and ends, so one is waiting at any time.
Routine RoundDirector::OpenCards(int speed) {
  // Turn down what the last reveal left face up, one card per pass.
  if (_state_card == 1) {
    for (int j = 0; j < 5; ++j) {
      Card* card = CardAt(_screen.cards0, j);
      if (card != nullptr && card->open() && !card->held()) {
        card->Close();
        StartReveal(speed);
        co_return;
      }
    }
  }
  _state_card = 0;
  // One closed card of the first hand per pass.
  for (int j = 0; j < 5; ++j) {
    Card* card = CardAt(_screen.cards0, j);
    if (card == nullptr || card->open()) continue;
    co_await Wait(kRevealPause);
    while (!_save.MayShow()) co_await NextFrame();
    if (speed < 4) {
      _sounds.Play(_sounds.Clips().flipSound, 0.5f, 0);
    } else {
      _sounds.Play(_sounds.Clips().openSound, 0.35f, 0);
    }
    if (Card* still = CardAt(_screen.cards0, j)) still->Open(speed);
    co_await Wait((5 - speed) * kRevealPause);
    StartReveal(speed);
    co_return;
  }
  // The first hand is face up: a deal or a pick ends here, a draw goes on to the other hands.
  if (_table.State() != RoundState::kDrawing) {
    OnOpenCardsEnded();
    co_return;
  }
  // The draw: the further hands one by one.
  const double pause = (0.01 * _table.Hand() + 0.5) / _table.Hand();
  for (std::size_t i = 1; i < _screen.cards.size(); ++i) {
    for (int j = 0; j < 5; ++j) {
      if (Card* card = CardAt(_screen.cards[i], j)) card->Open(5);
    }
    _sounds.Play(_sounds.Clips().openSound, 0.2f, 0);
    co_await Wait(pause);
  }
  co_await Wait(0.1);
  OnOpenCardsEnded();
}

void RoundDirector::OnCardOpenEnded() {
  // Both belong to the double-up: the picked card turned, then the dealer's card turned.
  const std::optional<RoundState> next = rules::AfterCardTurned(_table.State());
  if (!next) return;
  MoveRound(*next);
  if (_table.State() == RoundState::kPickRevealing) StartReveal(3);
}

void RoundDirector::OnOpenCardsEnded() {
  _state_card = 1;
  switch (rules::RevealEndOf(_table.State())) {
    case rules::RevealEnd::kPick:
      EndDouble();
      break;
    case rules::RevealEnd::kDraw:
      EndDraw();
      break;
    case rules::RevealEnd::kDeal:
      EndDeal();
      break;
    case rules::RevealEnd::kNone:
      break;
  }
}

void RoundDirector::EndDeal() {
  _parts.trainer.Dealt();
  _screen.ShowDealCaption("DRAW");
  const int row = HandRow(0);
  if (row >= 0) {
    _sounds.Play(_sounds.Clips().handSound, 1, 0);
    const auto r = static_cast<std::size_t>(row);
    _screen.ShowMessage(_seat.typeNames[static_cast<std::size_t>(_seat.variant.reward_type[r])]);
    std::vector<int> counts(r + 1, 0);
    counts[r] = 1;
    _screen.ShowCounts(counts);
    if (_seat.isAutoHold) {
      const std::vector<rules::Hand>& cards = _table.Cards();
      _engine.StartRoutine(
          AutoHoldCards(rules::CheckCardsToHold(cards[0], _seat.variant.reward_type, row)),
          _screen.bg.Get());
      return;
    }
  } else if (ReadPreference(_platform.preferences, kPlayCount) <= kHoldHintRounds) {
    // The hint, for the first rounds after an install.
    _screen.ShowMessage(kHoldHintCaption);
  }
  FinishHolding();
}

// Input stays blocked until the last hold: the state is still -1 and the stroke is off.
Routine RoundDirector::AutoHoldCards(rules::HoldList hands) {
  for (const int position : hands) {
    HoldHands(position, true);
    co_await Wait(kAutoHoldPause);
  }
  FinishHolding();
}

void RoundDirector::OnCard(int index) {
  switch (rules::CardTap(_table.State(), index)) {
    case rules::CardTapAction::kHold:
      HoldHands(index, false);
      break;
    case rules::CardTapAction::kPick:
      OpenCard(index);
      break;
    case rules::CardTapAction::kNone:
      break;
  }
}

void RoundDirector::HoldHands(int index, bool isAuto) {
  // A hold by hand takes the hand's name or hint off the board.
  if (!isAuto) _screen.HideMessage();
  ToggleHeld(index, !isAuto);
  // The other hands turn the held card face up, or down again when it is let go.
  for (std::size_t h = 1; h < _screen.cards.size(); ++h) {
    if (Card* card = CardAt(_screen.cards[h], index)) card->Hold();
  }
  // What the table shows comes back after a kill.
  _save.Held(HeldPositions(_screen));
}

// Shows or takes off the HELD marker of card `index` of the first hand, and holds or frees it.
void RoundDirector::ToggleHeld(int index, bool withSound) {
  Card* card = CardAt(_screen.cards0, index);
  if (card == nullptr) return;
  if (!card->held() && withSound) _sounds.Play(_sounds.Clips().cardSound, 1, 0);
  _screen.MarkHeld(_engine, index, !card->held(), rules::HidesHeldMarker(_table.State()));
  card->held(!card->held());
}

void RoundDirector::StartDraw() {
  _sounds.Play(_sounds.Clips().dealSound, 1, 0);
  MoveRound(RoundState::kDrawing);
  if (Swipe* swipe = _screen.cardPanelSwipe.Get()) swipe->SetEnable(false);
  if (TextButton* button = _screen.dealButton.Get()) button->SetInteractable(false);
  // Every hand draws from its own copy of the deck; held positions keep the dealt card.
  const std::array<bool, 5> held = HeldPositions(_screen);
  _parts.recorder.NoteDrawn(held);
  _table.Draw(held, _parts.dealing.Dealer());
  // Judged, paid and stored before the first new card turns.
  const rules::VariantFields& variant = _seat.variant;
  std::int64_t win = 0;
  const std::size_t hands =
      std::min(_table.Cards().size(), static_cast<std::size_t>(std::max(_table.Hand(), 0)));
  for (std::size_t h = 0; h < hands; ++h) {
    const int row = HandRow(static_cast<int>(h));
    if (row >= 0) win += rules::RowPay(variant.reward_unit, variant.reward_full, row, _table.Bet());
  }
  _wallet.Pay(win);
  _save.Drawn(held, win);
  const std::vector<rules::Hand>& cards = _table.Cards();
  for (std::size_t h = 0; h < cards.size() && h < _screen.cards.size(); ++h) {
    for (int j = 0; j < 5; ++j) {
      if (held[static_cast<std::size_t>(j)]) continue;
      if (Card* card = CardAt(_screen.cards[h], j))
        card->SetCard(cards[h][static_cast<std::size_t>(j)]);
    }
  }
  StartReveal(_speed);
}

void RoundDirector::TableOpened(int variant) {
  _table.SetVariant(variant);
  _screen.HideIdle();
  timer_idle = 0;
  _idle = 0;
}

void RoundDirector::StepIdle() {
  if (!_seat.isPlaying || !_table.IsReady()) return;
  _screen.ShowCommitment(_parts.dealing.CommitmentLine());
  ++timer_idle;
  if (timer_idle < kIdleFirstFrame || (timer_idle - kIdleFirstFrame) % kIdleEveryFrames != 0)
    return;
  if (_screen.idleBoard.Get() == nullptr) return;
  // The board sits over the first hand: while that hand's result shows, it waits rather than
  // cover the result's text.
  if (const TextBoard* result = _screen.winPanel0.Get();
      result != nullptr && result->GetObject().ActiveSelf()) {
    _screen.HideIdle();
    return;
  }
  ++_idle;
  _screen.ShowIdle(_screen.str_idle[static_cast<std::size_t>(_idle % 4)]);
}

std::optional<int> RoundDirector::Restore() {
  const std::optional<model::RoundInPlay> round = _save.Restore(_speed);
  if (!round) return std::nullopt;
  // Played through again from the cash before its deal, at once; the stored cash is put back at
  // the end.
  static_cast<void>(_wallet.SetDenom(round->denom));
  _wallet.Load(round->cashBefore);
  _table.SetBet(round->bet);
  _table.SetHand(round->hands);
  _speed = 4;
  return round->variant;
}

// A round brought back is played through again one move a frame, as the player had played it.
void RoundDirector::StepSave() {
  _save.Step();
  if (!_save.Replaying() || !_seat.isPlaying) return;
  const RoundSave::Move move = _save.NextMove(_table.State());
  switch (move.kind) {
    case RoundSave::Move::Kind::kWait:
      break;
    case RoundSave::Move::Kind::kDeal:
      StartDeal();
      break;
    case RoundSave::Move::Kind::kHold:
    case RoundSave::Move::Kind::kDraw:
      for (int p = 0; p < 5; ++p) {
        const Card* card = CardAt(_screen.cards0, p);
        const bool held = card != nullptr && card->held();
        if (held != move.held[static_cast<std::size_t>(p)]) HoldHands(p, true);
      }
      if (move.kind == RoundSave::Move::Kind::kDraw) StartDraw();
      break;
    case RoundSave::Move::Kind::kStartPick:
      StartDouble();
      break;
    case RoundSave::Move::Kind::kPick:
      OpenCard(move.position);
      break;
    case RoundSave::Move::Kind::kFinish:
      _speed = move.speed;
      _wallet.Resume(move.storedCash);
      // The stake of a pick under way stays off the meters until it is decided.
      if (move.pickOpen) {
        ShowMoneyLessStake();
      } else {
        ShowMoney(_parts.meters(), _wallet.Cash(), _wallet.Credit());
      }
      break;
  }
}

void RoundDirector::OnKey(Key key) {
  const auto tap = [this](const Object* object) {
    if (!Reachable(_engine, object, true)) return;
    if (auto* button = object->GetComponent<Button>()) button->Click();
  };
  const Object* deal = _screen.dealButton ? &_screen.dealButton->GetObject() : nullptr;
  switch (key) {
    case Key::Space:
    case Key::Enter:
      tap(deal);
      break;
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5: {
      const int index = static_cast<int>(key) - static_cast<int>(Key::Digit1);
      if (Card* card = CardAt(_screen.cards0, index)) tap(&card->GetObject());
      break;
    }
    case Key::B:
      if (Object* safe = _screen.bg ? _screen.bg->Find("Safe Box") : nullptr)
        tap(safe->Find("BetButton"));
      break;
    // Bet max and speed have no control of their own: they act while nothing lies over the
    // table (the deal button stands for it), and refuse what their operation refuses.
    case Key::M:
      if (Reachable(_engine, deal, false)) OnBet5();
      break;
    case Key::S:
      if (Reachable(_engine, deal, false)) OnSpeed();
      break;
    case Key::D:
      tap(_screen.doubleObject.Get());
      break;
    case Key::H:
      tap(_parts.trainer.HintObject());
      break;
  }
}

}  // namespace cw
