#pragma once

#include <cstdint>

// The player's money on the table: the cash, the denomination it is played at, the open round's
// debit, the last round's win and the double-up picks taken on it. Plain state with one owner;
// every change of coins goes through one settle step, and the controller saves after each.
namespace cw::model {

class Wallet {
 public:
  [[nodiscard]] std::int64_t Cash() const { return _cash; }
  [[nodiscard]] std::int64_t Denom() const { return _denom; }
  // Whole credits the cash buys at the denomination, truncating: the one place it is computed.
  [[nodiscard]] std::int64_t Credit() const { return _cash / _denom; }
  // Coins the open round has debited (from its deal until it is paid); 0 between rounds.
  [[nodiscard]] std::int64_t Unsettled() const { return _unsettled; }
  // Credits won by the last finished round, and the double-up picks taken on that win.
  [[nodiscard]] int Win() const { return _win; }
  [[nodiscard]] int Double() const { return _double; }
  // Credits at stake in the pick under way (0 before the first).
  [[nodiscard]] std::int64_t DoubleStake() const;
  // Whether another pick may be offered on the win: never after a lost one, which ended the chain
  // and took back every coin it had won.
  [[nodiscard]] bool CanDouble() const;

  // The cash as read at the start, held to the ceiling; no round is open.
  void Load(std::int64_t cash);
  // Coins per credit; a denomination of 0 or less is refused (the credit divides by it).
  [[nodiscard]] bool SetDenom(std::int64_t denom);
  // The deal's debit of `credits`; refused when the credit does not cover it. A new round
  // forgets the last one's win and picks.
  [[nodiscard]] bool Debit(std::int64_t credits);
  // The round is paid `credits` and closed.
  void Pay(std::int64_t credits);
  // A pick of the double-up begins: its stake is the win doubled once per earlier pick.
  void StartPick();
  // The pick is decided: its stake is added or taken. Returns the change in credits.
  std::int64_t SettlePick(bool won);
  // Coins from outside a round (the bonus, an ad's reward).
  void Add(std::int64_t coins);
  // A round brought back from its save has been played through again: the cash it stored is the
  // cash, whatever else (a bonus in the round) moved it then; the win and the picks stay.
  void Resume(std::int64_t cash);

 private:
  // The one writer of the cash and the round's debit.
  void Settle(std::int64_t cash, std::int64_t unsettled);

  std::int64_t _cash = 0;
  std::int64_t _denom = 1;
  std::int64_t _unsettled = 0;
  int _win = 0;
  int _double = 0;
  bool _chainLost = false;
};

}  // namespace cw::model
