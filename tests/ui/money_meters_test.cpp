/*
 * Calls ShowMoney on four meters standing on bare objects and reads their labels back to see which
 * were written. Each label starts as "old", so a text left alone can be told from a refreshed one.
 * The frame driver advances the engine where a count has to run or a destroyed object has to go.
 */
#include "ui/money_meters.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

// The four meters on bare objects, each starting from a text no refresh writes.
class MoneyMetersTest : public testing::Test {
 protected:
  MoneyMetersTest() {
    meters.tableCash = Meter("TableCash");
    meters.lobbyCash = Meter("LobbyCash");
    meters.shopCash = Meter("ShopCash");
    Object* credit = engine.CreateObject("Credit");
    meters.tableCredit = credit->AddComponent<Label>();
    meters.tableCredit->SetText("old");
  }
  Number* Meter(const std::string& name) {
    Object* object = engine.CreateObject(name);
    object->AddComponent<Label>()->SetText("old");
    return object->AddComponent<Number>();
  }
  static std::string Text(const Handle<Number>& number) {
    return number->GetObject().GetComponent<Label>()->Text();
  }

  Engine engine;
  // Declared after engine because members are built in order and the driver needs an engine to
  // bind to.
  FrameDriver driver{engine};
  MoneyMeters meters;
};

TEST_F(MoneyMetersTest, EachRefreshReachesTheMetersItNames) {
  struct Case {
    const char* what;
    MeterRefresh refresh;
    bool table;
    bool elsewhere;
  };
  // Fields left out of the braces keep their defaults, and with the empty braces of the first case
  // the refresh reaches all four meters.
  for (const Case& c : {Case{"settled money", {}, true, true},
                        Case{"a round in play", {.lobbyAndShop = false}, true, false},
                        Case{"away from the table", {.table = false}, false, true}}) {
    SCOPED_TRACE(c.what);
    for (const Handle<Number>& number : {meters.tableCash, meters.lobbyCash, meters.shopCash})
      number->GetObject().GetComponent<Label>()->SetText("old");
    meters.tableCredit->SetText("old");
    ShowMoney(meters, 123456789, 24691, c.refresh);
    EXPECT_EQ(Text(meters.tableCash), c.table ? "CASH: $1,234,567.89" : "old");
    EXPECT_EQ(meters.tableCredit->Text(), c.table ? "CREDIT: 24691" : "old");
    EXPECT_EQ(Text(meters.lobbyCash), c.elsewhere ? "CASH: $1,234,567.89" : "old");
    EXPECT_EQ(Text(meters.shopCash), c.elsewhere ? "CASH: $1,234,567.89" : "old");
  }
}

TEST_F(MoneyMetersTest, ACountingCoinScreenArrivesOnTheFixedStepsWhileTheOthersShowAtOnce) {
  ShowMoney(meters, 30000, 6000);
  ShowMoney(meters, 30500, 6100, {.countShop = true});
  EXPECT_EQ(Text(meters.lobbyCash), "CASH: $305.00");
  EXPECT_EQ(Text(meters.tableCash), "CASH: $305.00");
  EXPECT_TRUE(meters.shopCash->Counter().IsCounting());
  EXPECT_EQ(Text(meters.shopCash), "CASH: $300.00");
  // The rise of 500 takes six steps of 71, ten of 7 and four of 1, twenty counts that fit well
  // within ten seconds.
  driver.StepSeconds(10);
  EXPECT_FALSE(meters.shopCash->Counter().IsCounting());
  EXPECT_EQ(Text(meters.shopCash), "CASH: $305.00");
}

TEST_F(MoneyMetersTest, MetersOfScreensNotBuiltOrGoneAreSkipped) {
  meters.lobbyCash->GetObject().Destroy();
  // The destroyed object is gone once this step ends, and its handle then tests false.
  driver.Step();
  ASSERT_FALSE(meters.lobbyCash);
  MoneyMeters partial;
  // tableCash and shopCash stay empty here while lobbyCash refers to the destroyed object, so both
  // kinds of missing meter are covered.
  partial.tableCredit = meters.tableCredit;
  partial.lobbyCash = meters.lobbyCash;
  ShowMoney(partial, -150, -30);
  EXPECT_EQ(meters.tableCredit->Text(), "CREDIT: -30");
  EXPECT_EQ(Text(meters.tableCash), "old");
}

}  // namespace
}  // namespace cw
