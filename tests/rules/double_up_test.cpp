/*
 * Pins the double-up rules with tables of cases: the stake of a pick, the limits that stop another
 * pick, and the card that wins it. DoubleStake counts picks from 1 while CanDoubleAgain takes the
 * picks already taken, so 0 there means that pick number 1 is the one being asked about.
 */
#include "rules/double_up.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "money/money.hpp"
#include "rules/card.hpp"

namespace cw::rules {
namespace {

TEST(DoubleUpRules, TheStakeDoublesWithEveryPickAfterTheFirst) {
  struct Case {
    std::int64_t win;
    int pick;
    std::int64_t stake;
  };
  // A win of 20 at pick 5 has doubled four times, 20 * 16 = 320. A pick below 1, or a win of zero
  // or less, stakes 0.
  for (const Case& c : {Case{20, 1, 20}, Case{20, 2, 40}, Case{20, 5, 320}, Case{1, 31, 1LL << 30},
                        Case{20, 0, 0}, Case{20, -3, 0}, Case{0, 1, 0}, Case{-5, 2, 0}}) {
    EXPECT_EQ(DoubleStake(c.win, c.pick), c.stake) << c.win << " pick " << c.pick;
  }
}

TEST(DoubleUpRules, TheStakeStopsDoublingOncePastThirtyTwoBits) {
  // However long the chain, the figure stays far inside 64 bits.
  const std::int64_t past = DoubleStake(1, 33);
  EXPECT_GT(past, INT32_MAX);
  EXPECT_EQ(DoubleStake(1, 1000), past);
}

TEST(DoubleUpRules, AnotherPickMustFitTheWinMeterAndTheCashCeiling) {
  struct Case {
    const char* what;
    std::int64_t win;
    int picksTaken;
    std::int64_t cash;
    std::int64_t denom;
    bool allowed;
  };
  // Integer division gives 1073741823, whose double, 2147483646, still fits INT32_MAX; one more
  // doubles to 2147483648 and does not.
  const std::int64_t half = INT32_MAX / 2;
  // With 20 won and 25 picks taken the next stake is 20 * 2^25 = 671088640, and its double fits
  // the meter; after 26 picks it does not. On the cash side, 100 at denom 5 adds exactly the 500
  // left under kMaxCoins.
  for (const Case& c : {
           Case{"a first pick", 20, 0, 30000, 5, true},
           Case{"no win", 0, 0, 30000, 5, false},
           Case{"a stake at half the meter", half, 0, 0, 1, true},
           Case{"a stake past half the meter", half + 1, 0, 0, 1, false},
           Case{"the chain's doubling past the meter", 20, 26, 0, 1, false},
           Case{"the chain just inside the meter", 20, 25, 0, 1, true},
           Case{"a stake that just fits under the ceiling", 100, 0, kMaxCoins - 500, 5, true},
           Case{"a stake that would pass the ceiling", 101, 0, kMaxCoins - 500, 5, false},
           Case{"cash at the ceiling", 1, 0, kMaxCoins, 1, false},
           Case{"cash above the ceiling reads as the ceiling", 1, 0, kMaxCoins + 7, 1, false},
       }) {
    EXPECT_EQ(CanDoubleAgain(c.win, c.picksTaken, c.cash, c.denom), c.allowed) << c.what;
  }
}

TEST(DoubleUpRules, APickWinsWithAHigherRankOrAnAce) {
  struct Case {
    int dealer;
    int pick;
    bool wins;
  };
  for (const Case& c : {
           Case{CardCode(1, 5), CardCode(2, 6), true},
           Case{CardCode(1, 6), CardCode(2, 6), false},  // a tie loses
           Case{CardCode(3, 13), CardCode(1, 12), false},
           Case{CardCode(2, 14), CardCode(4, 14), true},  // an ace beats even an ace
           Case{CardCode(4, 2), CardCode(1, 14), true},
           Case{CardCode(1, 14), CardCode(2, 13), false},
       }) {
    EXPECT_EQ(PickBeatsDealer(c.dealer, c.pick), c.wins) << c.dealer << " against " << c.pick;
  }
}

}  // namespace
}  // namespace cw::rules
