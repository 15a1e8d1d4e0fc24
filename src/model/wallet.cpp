#include "model/wallet.hpp"

#include "money/money.hpp"
#include "rules/double_up.hpp"

namespace cw::model {

std::int64_t Wallet::DoubleStake() const {
  return rules::DoubleStake(_win, _double);
}

bool Wallet::CanDouble() const {
  // A pick after a lost one would stake coins the round never won.
  return !_chainLost && rules::CanDoubleAgain(_win, _double, _cash, _denom);
}

void Wallet::Load(std::int64_t cash) {
  Settle(cash, 0);
  _win = 0;
  _double = 0;
  _chainLost = false;
}

bool Wallet::SetDenom(std::int64_t denom) {
  if (denom <= 0) return false;
  _denom = denom;
  return true;
}

bool Wallet::Debit(std::int64_t credits) {
  if (credits < 0 || Credit() < credits) return false;
  // The debit is saved with the round it opens, so a kill after the deal does not give it back.
  Settle(_cash - credits * _denom, credits * _denom);
  _win = 0;
  _double = 0;
  _chainLost = false;
  return true;
}

void Wallet::Pay(std::int64_t credits) {
  _win = static_cast<int>(credits);
  Settle(AddCoins(_cash, _denom * credits), 0);
}

void Wallet::StartPick() {
  ++_double;
}

std::int64_t Wallet::SettlePick(bool won) {
  if (_double < 1) return 0;
  const std::int64_t stake = DoubleStake();
  const std::int64_t change = won ? stake : -stake;
  if (!won) _chainLost = true;
  Settle(AddCoins(_cash, _denom * change), _unsettled);
  return change;
}

void Wallet::Add(std::int64_t coins) {
  Settle(AddCoins(_cash, coins), _unsettled);
}

void Wallet::Resume(std::int64_t cash) {
  Settle(cash, _unsettled);
}

void Wallet::Settle(std::int64_t cash, std::int64_t unsettled) {
  _cash = cash;
  _unsettled = unsettled;
}

}  // namespace cw::model
