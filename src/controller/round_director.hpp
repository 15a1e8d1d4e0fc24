#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controller/dialog_port.hpp"
#include "controller/round_save.hpp"
#include "controller/sounds.hpp"
#include "engine/engine.hpp"
#include "engine/key_input.hpp"
#include "engine/routine.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "rules/auto_hold.hpp"
#include "rules/hand_types.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "services/platform.hpp"
#include "ui/money_meters.hpp"
#include "ui/table_screen.hpp"

namespace cw {

class RoundRecorder;
class SeededDealing;
class ServicesMenu;
class TrainerSession;

// The round on the table: the bet, the deal after the debit, the reveal over several frames, the
// holds, the draw of every hand and its payout, the double-up, and the idle board between rounds.
// It is the one writer of the table's bet, hands and round state and of the wallet's round
// money, and it tells the table screen what to show. It does not know the game.
class RoundDirector {
 public:
  // The model it plays on and the game's state it reads; all of it outlives the round.
  struct Seat {
    model::Wallet& wallet;
    model::Table& table;
    ui::TableScreen& screen;
    const rules::VariantFields& variant;  // the pay table of the table's variant
    const ObjectHandle& gameView;
    const bool& isPlaying;
    const bool& isAutoHold;
    const std::vector<std::string>& typeNames;                // by hand-type index
    const std::vector<rules::ACHIEVEMENT>& typeAchievements;  // by hand-type index
    const int& games;
    std::vector<int>& gamePlayedCount;  // finished rounds per variant
  };
  // The game's parts it uses, and what it asks of the game.
  struct Parts {
    TrainerSession& trainer;
    SeededDealing& dealing;
    RoundRecorder& recorder;
    ServicesMenu& services;
    std::function<MoneyMeters()> meters;
    // One durable step of money with what `alsoStore` sets (Game::SaveMoney).
    std::function<bool(const std::function<void()>& alsoStore)> saveMoney;
    std::function<void()> openShop;
  };

  RoundDirector(Engine& engine, const Platform& platform, SoundPort sounds, DialogPort dialogs,
                Seat seat, Parts parts);
  RoundDirector(const RoundDirector&) = delete;
  RoundDirector& operator=(const RoundDirector&) = delete;

  // The stored bet, hands, denomination and speed, at the main start-up, before any table.
  void Load(int bet, int hands, std::int64_t denom, int speed);
  // The reveal speed, 1..4.
  [[nodiscard]] int Speed() const { return _speed; }

  // ---- The player's controls (controller/round_flow.cpp) ----
  void OnBet();
  void OnBet1();
  void OnBet5();
  void OnSpeed();
  void OnDeal();
  void OnCard(int index);
  // Holds card `index` of the first hand in every hand, or lets it go.
  void HoldHands(int index, bool isAuto);
  // A card finished opening: at once inside Card::Open for a speed above 3, otherwise at the end
  // of its flip, during the frame's updates.
  void OnCardOpenEnded();
  // A desktop shortcut, during the input phase of a frame, while a table is open.
  void OnKey(Key key);
  // A denomination from kDenomChoices and a hand count from kHandCounts, between rounds.
  void ChooseDenom(std::int64_t denom);
  void ChooseHands(int hands);

  // ---- Double-up (controller/double_up.cpp) ----
  void OnDouble();
  void OpenCard(int index);  // the player's pick, position 1..4 of the first hand

  // ---- The round's life beside the table ----
  // The table of `variant` is opened: the idle board starts over.
  void TableOpened(int variant);
  // Every frame: the idle board cycles while the table waits between rounds.
  void StepIdle();
  // Every frame: the history's writes that wait for a durable save, and the next move of a round
  // brought back.
  void StepSave();
  // The main start-up, once the cash is read: the variant whose table a round in play comes back
  // at, or none.
  [[nodiscard]] std::optional<int> Restore();
  // The table is left or the game ends. True when no round is in play any more, so its seed may
  // be shown.
  [[nodiscard]] bool Left() { return _save.Left(); }
  // A round is being played through again from its save.
  [[nodiscard]] bool Replaying() const { return _save.Replaying(); }

  // The table's bet row and pays, from the table and the wallet as they are now.
  void ShowTable();

 private:
  void SetBet(int bet);
  void StartDeal();
  void StartDraw();
  Routine OpenCards(int speed);  // one reveal pass, which starts the next
  void StartReveal(int speed);
  Routine AutoHoldCards(rules::HoldList hands);
  void OnOpenCardsEnded();
  void EndDeal();
  void FinishHolding();
  // The one way the round's state moves (see model::Table::MoveTo).
  void MoveRound(rules::RoundState next);
  // The pay-table row hand `index` of the round makes, or -1.
  [[nodiscard]] int HandRow(int index) const;
  // The HELD marker of card `index` of the first hand, and its hold, with the click.
  void ToggleHeld(int index, bool withSound);
  // The five cards of the first hand to every hand's widgets; only the first hand's are turned.
  void ShowDealtCards();

  // ---- The round's end (controller/payout.cpp) ----
  void EndDraw();
  void UpdateResult(const std::vector<int>& count);
  void CountUpWin(std::int64_t from, std::int64_t to, std::int64_t amount);
  void BlankWin();
  void ShowDoubleStake();

  // ---- The pick's steps (controller/double_up.cpp) ----
  void StartDouble();
  void EndDouble();
  void UpdateDoubleResult(bool result);
  // The wallet's meters while the stake of the pick under way is left out of them.
  void ShowMoneyLessStake();

  Engine& _engine;
  const Platform& _platform;
  SoundPort _sounds;
  DialogPort _dialogs;
  Seat _seat;
  model::Wallet& _wallet;
  model::Table& _table;
  ui::TableScreen& _screen;
  Parts _parts;
  RoundSave _save;
  int _speed = 4;
  // 1 once a reveal has ended: the next reveal first turns down what it left face up.
  int _state_card = 0;
  int _idle = 0;
  int timer_idle = 0;
};

}  // namespace cw
