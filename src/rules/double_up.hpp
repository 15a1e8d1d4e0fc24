#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "money/money.hpp"
#include "rules/card.hpp"

// The double-up's arithmetic: what a pick stakes, whether another may be offered, and who wins.
namespace cw::rules {

// Credits at stake in pick number `pick` (from 1) of a chain on a win of `win` credits: the win
// doubled pick - 1 times. Nothing is at stake without a win or before the first pick.
[[nodiscard]] constexpr std::int64_t DoubleStake(std::int64_t win, int pick) {
  if (pick < 1 || win <= 0) return 0;
  std::int64_t stake = win;
  // Past 32 bits the exact figure no longer matters: CanDoubleAgain refuses it.
  for (int d = 1; d < pick && stake <= INT32_MAX; ++d) stake *= 2;
  return stake;
}

// Whether pick number `picksTaken + 1` may be offered: a won pick shows twice its stake on the
// 32-bit win meter and adds the stake's coins to the cash, and neither may overflow. Nor may it
// pass the cash ceiling: a won pick that saturated would let a later lost one take coins that
// were never added.
[[nodiscard]] constexpr bool CanDoubleAgain(std::int64_t win, int picksTaken, std::int64_t cash,
                                            std::int64_t denom) {
  if (win <= 0) return false;
  const std::int64_t stake = DoubleStake(win, picksTaken + 1);
  if (stake > INT32_MAX / 2) return false;
  if (denom > 0 && stake > (kMaxCoins - std::clamp<std::int64_t>(cash, 0, kMaxCoins)) / denom)
    return false;
  return true;
}

// Whether the picked card beats the dealer's: a higher rank, and an ace always.
[[nodiscard]] constexpr bool PickBeatsDealer(int dealerCode, int pickCode) {
  const int pickRank = Rank(pickCode);
  return Rank(dealerCode) < pickRank || pickRank == kAce;
}

}  // namespace cw::rules
