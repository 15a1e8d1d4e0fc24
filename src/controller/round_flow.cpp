// The round on the table: the bet, the deal after the debit, the reveal over several frames, the
// holds by tap, stroke or by the game itself, the draw of every hand, and the idle messages.
#include <optional>
#include <string>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/table_controls.hpp"
#include "controller/views.hpp"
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

// Shows or takes off the HELD marker of card `index` of the first hand, and holds or frees it.
void ToggleHeldMarker(Game& game, int index, bool withSound) {
  Card* card = CardAt(game.table.cards0, index);
  if (card == nullptr) return;
  if (!card->held() && withSound) game.PlaySound(game.sounds.cardSound, 1, 0);
  game.table.MarkHeld(game.GetEngine(), index, !card->held(),
                      rules::HidesHeldMarker(game.Seat().State()));
  card->held(!card->held());
}

// The positions to hold of hand `index`, which makes pay row `row`.
rules::HoldList HoldsFor(const Game& game, int row, int index) {
  const std::vector<rules::Hand>& cards = game.Seat().Cards();
  CW_ASSERT(index >= 0 && static_cast<std::size_t>(index) < cards.size());
  return rules::CheckCardsToHold(cards[static_cast<std::size_t>(index)], game.reward_type, row);
}

// One reveal pass on the table, which ends with it.
void StartReveal(Game& game, int speed) {
  game.GetEngine().StartRoutine(game.OpenCards(speed), game.table.bg.Get());
}

}  // namespace

void Game::SetBet(int bet) {
  if (!_seat.IsReady()) return;
  PlaySound(sounds.buttonSound, 1, 0);
  _seat.SetBet(bet);
  ShowTable(*this);
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kBet, _seat.Bet()));
  table.ShowDoubleOffer(false);
}

void Game::MoveRound(RoundState next) {
  [[maybe_unused]] const bool moved = _seat.MoveTo(next);
  CW_ASSERT(moved);
}

// The holding phase begins: DRAW and the stroke are live.
void Game::FinishHolding() {
  if (TextButton* button = table.dealButton.Get()) button->SetInteractable(true);
  if (Swipe* swipe = table.cardPanelSwipe.Get()) swipe->SetEnable(true);
  MoveRound(RoundState::kHolding);
}

int HandRow(const Game& game, int index) {
  const std::vector<rules::Hand>& cards = game.Seat().Cards();
  CW_ASSERT(index >= 0 && static_cast<std::size_t>(index) < cards.size());
  return rules::CheckHand(cards[static_cast<std::size_t>(index)], game.reward_type);
}

void Game::OnBet() {
  SetBet(_seat.Bet() % MAXBET + 1);
}

// Bet one cycles like the bet button; both it and bet max show the new bet everywhere the bet
// button does, so the pay table never shows the pays of another bet.
void Game::OnBet1() {
  SetBet(_seat.Bet() % MAXBET + 1);
}

void Game::OnBet5() {
  SetBet(MAXBET);
}

// The table has no speed label: between rounds the idle board shows the new speed.
void Game::OnSpeed() {
  PlaySound(sounds.buttonSound, 1, 0);
  _speed = _speed % 4 + 1;
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kSpeed, _speed));
  if (!_seat.IsReady() || !isPlaying) return;
  table.ShowIdle("SPEED " + std::string(static_cast<std::size_t>(_speed), '>'));
}

void Game::OnDeal() {
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kLastPlayedGame, _seat.Variant()));
  switch (rules::DealButtonAction(_seat.State())) {
    case rules::DealAction::kDraw:
      if (!Trainer().HoldsDraw()) StartDraw();
      break;
    case rules::DealAction::kDeal:
      StartDeal();
      break;
    case rules::DealAction::kNone:
      break;
  }
}

void Game::StartDeal() {
  PlaySound(sounds.dealSound, 1, 0);
  if (!_wallet.Debit(_seat.TotalBet())) {
    ShowConfirm(gameView.Get(), "NOT ENOUGH CREDIT",
                "Lower your bet amount, cash denomination, or get more coins.", "GET COINS",
                "CLOSE", [this](bool ok) {
                  if (ok) ChangeScreen([this] { Shop().OnShop(); });
                });
    return;
  }
  MoveRound(RoundState::kDealing);
  timer_idle = 0;
  BlankWin(*this);
  ShowMoney(Meters(), _wallet.Cash(), _wallet.Credit(), {.lobbyAndShop = false});
  table.HideResults();
  table.ShowCounts({});
  table.SetButtonsInteractable(false);
  table.HideIdle();
  table.HideMessage();
  table.ShowDoubleOffer(false);
  // The dealt hand goes to every hand's widgets; only the first hand's are turned.
  _seat.Deal(isJoker, isDeuce, roundSave.DealerFor({isJoker, isDeuce}));
  // The debit and the round are stored before a card turns.
  roundSave.Dealt();
  for (int position = 0; position < 5; ++position) {
    const int code = _seat.Cards()[0][static_cast<std::size_t>(position)];
    if (Card* card = CardAt(table.cards0, position)) {
      card->SetCard(code);
      if (card->held()) HoldCard(*this, position);
    }
    for (std::size_t h = 1; h < table.cards.size(); ++h) {
      if (Card* card = CardAt(table.cards[h], position)) {
        card->SetCard(code);
        card->Close();
        card->held(false);
      }
    }
  }
  StartReveal(*this, _speed);
}

// One reveal pass; each pass starts the next and ends, so one is waiting at any time.
Routine Game::OpenCards(int speed) {
  // Turn down what the last reveal left face up, one card per pass.
  if (_state_card == 1) {
    for (int j = 0; j < 5; ++j) {
      Card* card = CardAt(table.cards0, j);
      if (card != nullptr && card->open() && !card->held()) {
        card->Close();
        StartReveal(*this, speed);
        co_return;
      }
    }
  }
  _state_card = 0;
  // One closed card of the first hand per pass.
  for (int j = 0; j < 5; ++j) {
    Card* card = CardAt(table.cards0, j);
    if (card == nullptr || card->open()) continue;
    co_await Wait(kRevealPause);
    while (!roundSave.MayShow()) co_await NextFrame();
    if (speed < 4) {
      PlaySound(sounds.flipSound, 0.5f, 0);
    } else {
      PlaySound(sounds.openSound, 0.35f, 0);
    }
    if (Card* still = CardAt(table.cards0, j)) still->Open(speed);
    co_await Wait((5 - speed) * kRevealPause);
    StartReveal(*this, speed);
    co_return;
  }
  // The first hand is face up: a deal or a pick ends here, a draw goes on to the other hands.
  if (_seat.State() != RoundState::kDrawing) {
    OnOpenCardsEnded();
    co_return;
  }
  // The draw: the further hands one by one.
  const double pause = (0.01 * _seat.Hand() + 0.5) / _seat.Hand();
  for (std::size_t i = 1; i < table.cards.size(); ++i) {
    for (int j = 0; j < 5; ++j) {
      if (Card* card = CardAt(table.cards[i], j)) card->Open(5);
    }
    PlaySound(sounds.openSound, 0.2f, 0);
    co_await Wait(pause);
  }
  co_await Wait(0.1);
  OnOpenCardsEnded();
}

void Game::OnCardOpenEnded() {
  // Both belong to the double-up: the picked card turned, then the dealer's card turned.
  const std::optional<RoundState> next = rules::AfterCardTurned(_seat.State());
  if (!next) return;
  MoveRound(*next);
  if (_seat.State() == RoundState::kPickRevealing) StartReveal(*this, 3);
}

void Game::OnOpenCardsEnded() {
  _state_card = 1;
  switch (rules::RevealEndOf(_seat.State())) {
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

void Game::EndDeal() {
  Trainer().Dealt();
  table.ShowDealCaption("DRAW");
  const int row = HandRow(*this, 0);
  if (row >= 0) {
    PlaySound(sounds.handSound, 1, 0);
    const auto r = static_cast<std::size_t>(row);
    table.ShowMessage(TYPES[static_cast<std::size_t>(reward_type[r])]);
    std::vector<int> counts(r + 1, 0);
    counts[r] = 1;
    table.ShowCounts(counts);
    if (isAutoHold) {
      _engine.StartRoutine(AutoHoldCards(HoldsFor(*this, row, 0)), table.bg.Get());
      return;
    }
  } else if (ReadPreference(_platform.preferences, kPlayCount) <= kHoldHintRounds) {
    // The hint, for the first rounds after an install.
    table.ShowMessage(kHoldHintCaption);
  }
  FinishHolding();
}

// Input stays blocked until the last hold: the state is still -1 and the stroke is off.
Routine Game::AutoHoldCards(rules::HoldList hands) {
  for (const int position : hands) {
    HoldHands(position, true);
    co_await Wait(kAutoHoldPause);
  }
  FinishHolding();
}

void Game::OnCard(int index) {
  switch (rules::CardTap(_seat.State(), index)) {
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

void Game::HoldHands(int index, bool isAuto) {
  // A hold by hand takes the hand's name or hint off the board.
  if (!isAuto) table.HideMessage();
  ToggleHeldMarker(*this, index, !isAuto);
  // The other hands turn the held card face up, or down again when it is let go.
  for (std::size_t h = 1; h < table.cards.size(); ++h) {
    if (Card* card = CardAt(table.cards[h], index)) card->Hold();
  }
}

void HoldCard(Game& game, int index) {
  ToggleHeldMarker(game, index, true);
}

void Game::StartDraw() {
  PlaySound(sounds.dealSound, 1, 0);
  MoveRound(RoundState::kDrawing);
  if (Swipe* swipe = table.cardPanelSwipe.Get()) swipe->SetEnable(false);
  if (TextButton* button = table.dealButton.Get()) button->SetInteractable(false);
  // Every hand draws from its own copy of the deck; held positions keep the dealt card.
  const std::array<bool, 5> held = HeldPositions(table);
  Recorder().NoteDrawn(held);
  _seat.Draw(held, Dealing().Dealer());
  // Judged, paid and stored before the first new card turns.
  roundSave.Drawn(held);
  const std::vector<rules::Hand>& cards = _seat.Cards();
  for (std::size_t h = 0; h < cards.size() && h < table.cards.size(); ++h) {
    for (int j = 0; j < 5; ++j) {
      if (held[static_cast<std::size_t>(j)]) continue;
      if (Card* card = CardAt(table.cards[h], j))
        card->SetCard(cards[h][static_cast<std::size_t>(j)]);
    }
  }
  StartReveal(*this, _speed);
}

// Every frame: the idle board cycles while the table waits between rounds.
void Game::StepIdle() {
  if (!isPlaying || !_seat.IsReady()) return;
  table.ShowCommitment(Dealing().CommitmentLine());
  ++timer_idle;
  if (timer_idle < kIdleFirstFrame || (timer_idle - kIdleFirstFrame) % kIdleEveryFrames != 0)
    return;
  if (table.idleBoard.Get() == nullptr) return;
  // The board sits over the first hand: while that hand's result or the pick's plates show, it
  // waits rather than cover their text.
  if (table.FirstHandShowsOutcome()) {
    table.HideIdle();
    return;
  }
  ++_idle;
  table.ShowIdle(table.str_idle[static_cast<std::size_t>(_idle % 4)]);
}

void Game::OnKey(Key key) {
  if (!isPlaying) return;
  const auto tap = [this](const Object* object) {
    if (!Reachable(_engine, object, true)) return;
    if (auto* button = object->GetComponent<Button>()) button->Click();
  };
  const Object* deal = table.dealButton ? &table.dealButton->GetObject() : nullptr;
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
      if (Card* card = CardAt(table.cards0, index)) tap(&card->GetObject());
      break;
    }
    case Key::B:
      if (Object* safe = table.bg ? table.bg->Find("Safe Box") : nullptr)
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
      tap(table.doubleObject.Get());
      break;
    case Key::H:
      tap(Trainer().HintObject());
      break;
  }
}

}  // namespace cw
