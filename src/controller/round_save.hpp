#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "model/round_in_play.hpp"
#include "rules/round_dealer.hpp"
#include "rules/round_state.hpp"
#include "services/history.hpp"

namespace cw {

class Engine;
class Object;
class SeededDealing;
struct Platform;
namespace model {
class Table;
class Wallet;
}  // namespace model
namespace rules {
struct VariantFields;
}

// The round in play, stored before it is shown. The deal stores its debit with the round (its
// seed, the table it is played at), the draw its payout with its result, and each pick its
// outcome, each in the money's one durable step (SaveMoney) and before the first card of it
// turns, so a kill can take back nothing the player has seen. The history row goes into the same
// step (it follows from the round), and into the history once the step is durable; a start after
// a kill writes it when the history lacks it. A start that finds a round in play has its table
// opened and the round played through again from the seed, to the holds, the result or the pick
// it had reached, without touching the money twice. The round's director holds it and moves the
// money; this only reads it.
class RoundSave {
 public:
  // What it stores from, and the one durable step of money it stores in.
  struct Sources {
    const model::Wallet& wallet;
    const model::Table& table;
    const rules::VariantFields& variant;
    std::vector<int>& gamePlayedCount;  // a paid round counts in its variant's entry
    SeededDealing& dealing;
    std::function<bool(const std::function<void()>& alsoStore)> saveMoney;
  };
  // What a round brought back does next, given the table's state.
  struct Move {
    // kHold: the player's stored holds set at the holds.
    enum class Kind { kWait, kDeal, kHold, kDraw, kStartPick, kPick, kFinish };
    Kind kind = Kind::kWait;
    std::array<bool, 5> held{};   // kHold, kDraw: the holds to set
    int position = 0;             // kPick: the stored pick
    std::int64_t storedCash = 0;  // kFinish: the cash the round last stored
    int speed = 4;                // kFinish: the speed the player had set
    bool pickOpen = false;        // kFinish: a pick is under way, its stake off the meters
  };

  RoundSave(Engine& engine, const Platform& platform, Sources sources);
  RoundSave(const RoundSave&) = delete;
  RoundSave& operator=(const RoundSave&) = delete;

  // The deal's dealer: a fresh seed's, or the round's own while one is brought back.
  rules::RoundDealer& DealerFor(rules::DeckKind kind);
  // The deal is in the model (its debit taken, its cards dealt): stored as the round in play.
  void Dealt();
  // The draw is in the model and the round paid `win` credits: stored with its row.
  void Drawn(const std::array<bool, 5>& held, std::int64_t win);
  // A pick's cards are dealt: stored, so that a kill cannot take back the dealer's card seen.
  void PickDealt();
  // The pick at `position` (1..4) is settled, `won` or not, its stake moving the win total by
  // `change` credits: stored.
  void Picked(int position, bool won, std::int64_t change);

  // A hold was toggled at the holds: the first hand's holds now, stored in a later frame once
  // the store has nothing in hand (no money moves, so no step of its own).
  void Held(const std::array<bool, 5>& held);

  // Whether what the round last stored is durable, so that the cards it decided may show.
  [[nodiscard]] bool MayShow();
  // Runs `show` once what the round last stored is durable: at once, or in a later frame of a
  // routine on `owner`.
  void ShowWhenStored(std::function<void()> show, Object* owner);
  // Every frame: the history's writes that wait for a durable save, and the holds to store.
  void Step();
  // While a round is played through again: its next move from the table's `state` and the
  // first hand's holds. kFinish ends the replay.
  [[nodiscard]] Move NextMove(rules::RoundState state);

  // The main start-up, once the cash is read: a row a kill kept out of the history written, and
  // the round in play, to play through again from the cash before its deal, or none. `speed` is
  // the player's, given back at the end of the replay.
  [[nodiscard]] std::optional<model::RoundInPlay> Restore(int speed);
  // The table is left or the game ends. True when no round is in play any more (a finished
  // round is forgotten then), so its seed may be shown.
  bool Left();
  // A round is being played through again from its save.
  [[nodiscard]] bool Replaying() const { return _replay.has_value(); }

 private:
  // The cards of a stored round, dealt again from its seed: the first hand as dealt, every hand
  // after the draw, and each pick's five cards.
  struct Cards {
    rules::Hand dealt{};
    std::vector<rules::Hand> hands;
    std::vector<rules::Hand> picks;
  };
  struct Replay {
    model::RoundInPlay round;
    std::int64_t storedCash = 0;
    std::int64_t recordedId = 0;
    int speed = 4;
    bool dealt = false;
    bool drawn = false;
    std::size_t picksDone = 0;
    bool pickStarted = false;
    bool holdsSet = false;
  };

  Cards DealAgain(const model::RoundInPlay& round, std::size_t picks) const;
  RoundRecord RowOf(const model::RoundInPlay& round, const Cards& cards) const;
  // The money and the round in one durable step; `alsoStore` adds more of the same step. True
  // when stored.
  bool Save(std::string_view what, const std::function<void()>& alsoStore = {});
  // The history's writes whose save is durable (with `wait`, after waiting for it); with
  // `retry` also those the history refused before.
  void WriteOwed(bool wait, bool retry);
  // Before the round on the table is replaced or left: what the history lacks of it written,
  // or kept with the rounds owed.
  void SettleOwed();
  // A stored round's row in the history, written or completed when a kill or a failing store
  // kept it out, looking `lookBack` rows back: its id (0 before the draw or when it cannot be
  // written), whether its seed is shown already, and whether its deal was written now.
  struct Missing {
    std::int64_t id = 0;
    bool revealed = false;
    bool dealWritten = false;
  };
  Missing RecordMissing(const model::RoundInPlay& round, std::size_t lookBack);
  // The finished round on the table is replaced or left while the history still lacks its row
  // or a pick: it joins the rounds owed.
  void KeepOwed();
  // The rounds owed into the history, oldest first, each with its deal and seed (they are
  // over); stops at the first the history refuses.
  void WriteRoundsOwed();
  // The rounds owed, stored when they changed (outside a money step).
  void StoreRoundsOwed();
  Move FinishReplay();

  Engine& _engine;
  const Platform& _platform;
  Sources _sources;
  std::optional<model::RoundInPlay> _round;
  std::optional<Replay> _replay;
  Cards _cards;                  // of the round on the table, as dealt
  std::int64_t _recordedId = 0;  // the round's row in the history, 0 when it has none
  bool _rowOwed = false;
  std::size_t _picksOwed = 0;
  // The history refused a write: it is tried again at the next deal, not every frame.
  bool _historyRefused = false;
  std::vector<model::RoundInPlay> _owed;  // finished rounds the history lacks, oldest first
  bool _owedChanged = false;              // since "RoundsOwed" was last stored
  std::optional<std::array<bool, 5>> _heldToStore;
};

}  // namespace cw
