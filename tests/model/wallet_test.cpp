#include "model/wallet.hpp"

#include <gtest/gtest.h>

#include <string>

#include "money/money.hpp"

namespace cw::model {
namespace {

Wallet At(std::int64_t cash, std::int64_t denom) {
  Wallet wallet;
  wallet.Load(cash);
  EXPECT_TRUE(wallet.SetDenom(denom));
  return wallet;
}

TEST(Wallet, TheCreditIsTheCashInWholeCreditsAtEveryDenomination) {
  struct Case {
    std::int64_t cash, denom, credit;
  };
  for (const Case c : {Case{30000, 5, 6000}, Case{30004, 5, 6000}, Case{99, 100, 0},
                       Case{kMaxCoins, 50000000, kMaxCoins / 50000000}}) {
    const Wallet wallet = At(c.cash, c.denom);
    EXPECT_EQ(wallet.Credit(), c.credit) << c.cash << " at " << c.denom;
  }
}

TEST(Wallet, ADenominationOfNothingIsRefusedAndTheOldOneKept) {
  Wallet wallet = At(1000, 25);
  EXPECT_FALSE(wallet.SetDenom(0));
  EXPECT_FALSE(wallet.SetDenom(-5));
  EXPECT_EQ(wallet.Denom(), 25);
  EXPECT_EQ(wallet.Credit(), 40);
}

TEST(Wallet, TheDebitLeavesTheCashAtTheDealAndIsOpenUntilTheRoundIsPaid) {
  Wallet wallet = At(30000, 5);
  ASSERT_TRUE(wallet.Debit(75));
  EXPECT_EQ(wallet.Cash(), 30000 - 375);
  EXPECT_EQ(wallet.Credit(), 6000 - 75);
  EXPECT_EQ(wallet.Unsettled(), 375);
  // A bonus collected between deal and draw adds to the debited cash.
  wallet.Add(500);
  EXPECT_EQ(wallet.Cash(), 30500 - 375);
  EXPECT_EQ(wallet.Unsettled(), 375);
  wallet.Pay(10);
  EXPECT_EQ(wallet.Win(), 10);
  EXPECT_EQ(wallet.Unsettled(), 0);
  EXPECT_EQ(wallet.Cash(), 30500 - 375 + 50);
}

TEST(Wallet, AResumedRoundTakesTheStoredCashAndKeepsItsWinAndPicks) {
  Wallet wallet = At(1000, 5);
  ASSERT_TRUE(wallet.Debit(25));
  wallet.Pay(40);
  wallet.StartPick();
  ASSERT_EQ(wallet.SettlePick(true), 40);
  // Played through again from before a bonus the round saw: the stored cash wins.
  wallet.Resume(1000 - 125 + 200 + 200 + 500);
  EXPECT_EQ(wallet.Cash(), 1775);
  EXPECT_EQ(wallet.Win(), 40);
  EXPECT_EQ(wallet.Double(), 1);
  EXPECT_EQ(wallet.DoubleStake(), 40);
}

TEST(Wallet, ADebitTheCreditDoesNotCoverChangesNothing) {
  Wallet wallet = At(74 * 5 + 4, 5);
  Wallet before = wallet;
  EXPECT_FALSE(wallet.Debit(75));
  EXPECT_EQ(wallet.Cash(), before.Cash());
  EXPECT_EQ(wallet.Unsettled(), 0);
  EXPECT_TRUE(wallet.Debit(74));
  EXPECT_EQ(wallet.Cash(), 4);
  EXPECT_EQ(wallet.Credit(), 0);
}

TEST(Wallet, ANewRoundForgetsTheLastWinAndItsPicks) {
  Wallet wallet = At(30000, 5);
  ASSERT_TRUE(wallet.Debit(15));
  wallet.Pay(20);
  wallet.StartPick();
  ASSERT_EQ(wallet.Double(), 1);
  ASSERT_TRUE(wallet.Debit(15));
  EXPECT_EQ(wallet.Win(), 0);
  EXPECT_EQ(wallet.Double(), 0);
  EXPECT_FALSE(wallet.CanDouble());
}

// A chain on a win of 20: each pick stakes the win doubled once per earlier pick, and a lost
// pick takes exactly what the won ones gave.
TEST(Wallet, EachPickStakesTwiceTheLastAndSettlesOnlyItsOwnStake) {
  Wallet wallet = At(30000, 5);
  ASSERT_TRUE(wallet.Debit(15));
  wallet.Pay(20);
  const std::int64_t paid = wallet.Cash();
  EXPECT_EQ(wallet.SettlePick(true), 0) << "no pick under way";
  EXPECT_EQ(wallet.Cash(), paid);
  struct Pick {
    bool won;
    std::int64_t stake;
  };
  std::int64_t expected = paid;
  for (const Pick p : {Pick{true, 20}, Pick{true, 40}, Pick{false, 80}}) {
    ASSERT_TRUE(wallet.CanDouble());
    wallet.StartPick();
    EXPECT_EQ(wallet.DoubleStake(), p.stake);
    EXPECT_EQ(wallet.SettlePick(p.won), p.won ? p.stake : -p.stake);
    expected += (p.won ? p.stake : -p.stake) * 5;
    EXPECT_EQ(wallet.Cash(), expected);
  }
  EXPECT_EQ(wallet.Cash(), paid - 20 * 5);
}

// A lost pick has taken back every coin of the round's win, so a further pick would stake coins
// the round never won: no pick is offered after it, also once the round is brought back, until
// the next round wins.
TEST(Wallet, ALostPickEndsTheChainUntilTheNextRoundWins) {
  for (const int wonFirst : {0, 1, 3}) {
    SCOPED_TRACE(std::to_string(wonFirst) + " won picks first");
    Wallet wallet = At(30000, 5);
    ASSERT_TRUE(wallet.Debit(15));
    wallet.Pay(20);
    for (int k = 0; k < wonFirst; ++k) {
      ASSERT_TRUE(wallet.CanDouble());
      wallet.StartPick();
      ASSERT_GT(wallet.SettlePick(true), 0);
    }
    ASSERT_TRUE(wallet.CanDouble());
    wallet.StartPick();
    EXPECT_EQ(wallet.SettlePick(false), -20 * (1 << wonFirst));
    EXPECT_EQ(wallet.Cash(), 30000 - 75);
    EXPECT_GT(wallet.Win(), 0);
    EXPECT_FALSE(wallet.CanDouble());
    wallet.Resume(wallet.Cash());
    EXPECT_FALSE(wallet.CanDouble());
    ASSERT_TRUE(wallet.Debit(15));
    wallet.Pay(20);
    EXPECT_TRUE(wallet.CanDouble());
  }
}

TEST(Wallet, NoPickIsOfferedWhoseWinWouldPassTheCeiling) {
  Wallet wallet = At(kMaxCoins - 100 * 5 - 99, 5);
  ASSERT_TRUE(wallet.Debit(0));
  wallet.Pay(100);
  EXPECT_EQ(wallet.Cash(), kMaxCoins - 99);
  EXPECT_FALSE(wallet.CanDouble());
  Wallet room = At(kMaxCoins - 100 * 5 - 100 * 5, 5);
  ASSERT_TRUE(room.Debit(0));
  room.Pay(100);
  EXPECT_TRUE(room.CanDouble());
}

TEST(Wallet, CoinsFromOutsideARoundStopAtTheCeiling) {
  Wallet wallet = At(kMaxCoins - 10, 5);
  wallet.Add(500);
  EXPECT_EQ(wallet.Cash(), kMaxCoins);
  wallet.Add(-kMaxCoins - 5);
  EXPECT_EQ(wallet.Cash(), 0);
}

}  // namespace
}  // namespace cw::model
