// Saves that fail (a full disk, a deleted folder): play goes on, the player is told once a
// session, and every later save tries again.
#include <gtest/gtest.h>

#include <string>

#include "support/table_fixture.hpp"

namespace cw {
namespace {

constexpr const char* kTitle = "PROGRESS NOT SAVED";

class SaveFailureTest : public test::TableFixture {
 protected:
  void FailWrites(bool fail) {
    Prefs().SetFailWrites(fail);
    platform.Files().SetFailWrites(fail);
  }
  void Dismiss() { DismissAlert(kTitle); }
};

// The store takes every value of a money step but fails to commit them: the cash file is not
// replaced, so it never runs ahead of "Cash" and the bonus clock stored with it.
TEST_F(SaveFailureTest, ACommitThatFailsLeavesTheCashFileAsItWas) {
  Game& g = Start();
  const std::int64_t before = g.Money().Cash();
  ASSERT_EQ(FileCash(), before);
  g.GainCoins(500);
  Prefs().FailNextCommit();
  EXPECT_FALSE(g.SaveMoney(true, {}));
  EXPECT_EQ(ReadPreference(Prefs(), kCash), before);
  EXPECT_EQ(FileCash(), before);
  EXPECT_GE(platform.Log().Count("were not stored"), 1u);
  // The next save stores both.
  EXPECT_TRUE(g.SaveMoney(true, {}));
  EXPECT_EQ(ReadPreference(Prefs(), kCash), before + 500);
  EXPECT_EQ(FileCash(), before + 500);
}

// One value of a round's step cannot be stored: none of the step is, the file included, and the
// round is still paid in play.
TEST_F(SaveFailureTest, ARoundWhoseWinTotalFailsStoresNoneOfItsStep) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Game& g = Start();
  DealAndWait();
  // The deal stored its debit; the draw's step is what fails.
  const std::int64_t before = g.Money().Cash();
  ASSERT_EQ(ReadPreference(Prefs(), kCash), before);
  Prefs().FailNextWriteOf(kWinTotal.name);
  DrawAndWait();
  EXPECT_EQ(ReadPreference(Prefs(), kCash), before);
  EXPECT_EQ(ReadPreference(Prefs(), kPlayCount), 0);
  EXPECT_EQ(FileCash(), before);
  EXPECT_EQ(platform.Log().Count("round's values were not stored"), 1u);
  EXPECT_EQ(g.Money().Unsettled(), 0) << "the round is settled in play";
}

TEST_F(SaveFailureTest, AFailedRoundSaveIsShownOnceAndRetriedAtTheNextSave) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Game& g = Start();
  EXPECT_EQ(Visible(kTitle), 0);

  FailWrites(true);
  // The deal stores the table played: the first save that fails.
  DealAndWait();
  EXPECT_EQ(Visible(kTitle), 1);
  EXPECT_EQ(Visible("writes are switched off"), 1);
  EXPECT_EQ(platform.Log().Count("progress not saved"), 1u);
  Dismiss();
  EXPECT_EQ(Visible(kTitle), 0);
  DrawAndWait();
  driver->Step();
  EXPECT_EQ(Visible(kTitle), 0);

  // Still failing: no second alert this session, and play goes on.
  DealAndWait();
  DrawAndWait();
  driver->Step();
  EXPECT_EQ(Visible(kTitle), 0);

  // The disk has room again: the next round is saved.
  FailWrites(false);
  DealAndWait();
  DrawAndWait();
  EXPECT_EQ(FileCash(), g.Money().Cash());
  EXPECT_EQ(ReadPreference(Prefs(), kCash), g.Money().Cash());
  EXPECT_EQ(Visible(kTitle), 0);
}

// A store that refuses every write from the start: the start-up's own saves fail before any
// screen exists, and the alert comes with the first frame that has one.
TEST_F(SaveFailureTest, FailingFromTheStartIsShownOverTheFirstScreen) {
  FailWrites(true);
  Start();
  driver->Step();
  EXPECT_EQ(Visible(kTitle), 1);
  // A new session tells again.
  Start();
  driver->Step();
  EXPECT_EQ(Visible(kTitle), 1);
}

TEST_F(SaveFailureTest, SavesThatWorkShowNothing) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  for (int round = 0; round < 2; ++round) {
    DealAndWait();
    DrawAndWait();
  }
  driver->Step();
  EXPECT_EQ(Visible(kTitle), 0);
}

}  // namespace
}  // namespace cw
