#pragma once

#include <algorithm>
#include <cstdint>

// Coin arithmetic that cannot wrap: every amount the game adds to cash or to "WinTotal" goes
// through here. Pure, so every layer that holds money can use it.
namespace cw {

// The most coins cash and "WinTotal" can hold: 10^15 coins ($10,000,000,000,000.00). Far above
// anything play reaches (the largest round pays about 10^13 coins), and far enough inside 64 bits
// that a sum of two held amounts, or "WinTotal" times the leaderboard's 10,000, never wraps.
inline constexpr std::int64_t kMaxCoins = 1'000'000'000'000'000;

// Both operands are expected inside -kMaxCoins..kMaxCoins (a change of money); the result is held
// to 0..kMaxCoins, so a win at the ceiling keeps the ceiling and no loss goes below nothing.
constexpr std::int64_t AddCoins(std::int64_t amount, std::int64_t change) {
  const std::int64_t held = std::clamp(amount, std::int64_t{0}, kMaxCoins);
  const std::int64_t step = std::clamp(change, -kMaxCoins, kMaxCoins);
  return std::clamp(held + step, std::int64_t{0}, kMaxCoins);
}

}  // namespace cw
