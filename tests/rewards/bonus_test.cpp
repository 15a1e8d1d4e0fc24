#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

#include "ads/rewarded_ads_button.hpp"
#include "controller/cash_file.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "rewards/bonus_clock.hpp"
#include "support/started_game.hpp"
#include "ui/number.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

using test::StartedGame;
using test::StartTime;

class BonusTest : public ::testing::Test {
 protected:
  // Starts with "BonusTime" at StartTime() + `ahead`, so the countdown shows `ahead`.
  Game& StartWithBonusIn(std::int64_t aheadTicks) {
    EXPECT_TRUE(
        s.platform.Preferences().SetString("BonusTime", StartTime().AddTicks(aheadTicks).ToText()));
    Game& g = s.Start();
    return g;
  }
  std::string MainText() const { return s.game->Rewards().bonusText_main->Text(); }

  // The first table, opened from the lobby as a player opens it.
  void OpenTable() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(s.Tap("MainView/BG/Safe Box/ScrollView/GameListPanel/Game0"));
    ASSERT_TRUE(s.game->isPlaying);
  }

  StartedGame s;
};

TEST_F(BonusTest, FirstRunMakesTheBonusCollectableWithinASecondAndOwesThePrompt) {
  Game& g = s.Start();
  EXPECT_FALSE(g.Rewards().isBonus);
  EXPECT_EQ(MainText(), "BONUS");
  // The stored time is "now": the once-a-second refresh makes the prompt owed when the clock
  // enters a new second (a tap collects it before that, see the next test).
  s.AdvanceClock(0.5);
  EXPECT_FALSE(g.Rewards().isBonus);
  s.AdvanceClock(0.5);
  EXPECT_TRUE(g.Rewards().isBonus);
  EXPECT_TRUE(g.Rewards().isBonusReady);
  EXPECT_EQ(MainText(), "BONUS");

  // The return to the lobby starts the prompt; it shows 1.5 s later and is then no longer owed.
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(1.4);
  EXPECT_TRUE(s.Dialogs("MainView").empty());
  s.StepSeconds(0.2);
  ASSERT_EQ(s.Dialogs("MainView").size(), 1u);
  Object* prompt = s.Dialogs("MainView")[0];
  EXPECT_EQ(StartedGame::TitleOf(prompt), "BONUS COINS READY");
  EXPECT_EQ(prompt->FindByPath("Popup/Body")->GetComponent<Label>()->Text(),
            "Your free FREE BONUS COINS are now available! Collect them now!");
  EXPECT_EQ(prompt->FindByPath("Popup/Ok/Ok")->GetComponent<Label>()->Text(), "COLLECT");
  EXPECT_EQ(prompt->FindByPath("Popup/Cancel/Cancel")->GetComponent<Label>()->Text(), "CANCEL");
  EXPECT_FALSE(g.Rewards().isBonusReady);
  EXPECT_TRUE(g.Rewards().isBonus);
  // A prompt already shown is not started again.
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(2);
  EXPECT_EQ(s.Dialogs("MainView").size(), 1u);

  // COLLECT opens the coin screen; the bonus itself is collected there.
  s.Tap(prompt->FindByPath("Popup/Ok"));
  EXPECT_TRUE(g.shopView->ActiveSelf());
  EXPECT_TRUE(g.Shop().IsShopViewBuilt());
  EXPECT_TRUE(g.Rewards().isBonus);
  EXPECT_EQ(g.Money().Cash(), Game::CASH);
}

// The coin screen opened in the first second after a first start: its button reads
// "BONUS 500 COINS", and a tap on it collects.
TEST_F(BonusTest, ATapInTheFirstSecondCollectsTheBonusItsLabelShows) {
  Game& g = s.Start();
  g.Shop().OnShop();
  s.Step();
  EXPECT_EQ(s.TextAt("ShopView/Popup/BonusCoin/BonusCoin"), "BONUS\n500 COINS");
  s.Tap("ShopView/Popup/BonusCoin");
  EXPECT_EQ(g.Money().Cash(), Game::CASH + BonusRewards::FREE_BONUS);
  EXPECT_EQ(s.platform.Preferences().GetLong("Cash", 0), Game::CASH + BonusRewards::FREE_BONUS);
  EXPECT_EQ(MainText(), "NEXT BONUS 4:00:00");
}

TEST_F(BonusTest, CancelOnlyClosesThePrompt) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(1.6);
  ASSERT_EQ(s.Dialogs("MainView").size(), 1u);
  s.Tap(s.Dialogs("MainView")[0]->FindByPath("Popup/Cancel"));
  s.Step();
  EXPECT_TRUE(s.Dialogs("MainView").empty());
  EXPECT_FALSE(g.Shop().IsShopViewBuilt());
  EXPECT_TRUE(g.Rewards().isBonus);
  EXPECT_FALSE(g.Rewards().isBonusReady);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
struct CountdownCase {
  const char* name;
  std::int64_t aheadTicks;
  const char* text;
};

// Adds a parameter to the fixture, so that each countdown case runs in a newly started game.
class Countdown : public BonusTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, ShowsTheHoursComponentAndTwoDigitMinutesAndSeconds) {
  Game& g = StartWithBonusIn(GetParam().aheadTicks);
  g.Rewards().UpdateTimer();
  EXPECT_EQ(MainText(), GetParam().text);
  EXPECT_FALSE(g.Rewards().isBonus);
  EXPECT_EQ(g.Rewards().ticks, StartTime().Ticks());
}

INSTANTIATE_TEST_SUITE_P(
    Remaining, Countdown,
    ::testing::Values(CountdownCase{"one_second_ahead", kTicksPerSecond, "NEXT BONUS 0:00:01"},
                      CountdownCase{"three_hours_seven_minutes",
                                    3 * kTicksPerHour + 7 * kTicksPerMinute + 5 * kTicksPerSecond,
                                    "NEXT BONUS 3:07:05"},
                      // Further ahead than a collection puts it: read as the four-hour wait.
                      CountdownCase{"one_day_two_hours", 26 * kTicksPerHour, "NEXT BONUS 4:00:00"},
                      CountdownCase{"the_last_day_of_the_calendar",
                                    DateTime::kMaxTicks - StartTime().Ticks(),
                                    "NEXT BONUS 4:00:00"},
                      CountdownCase{"fraction_dropped", 59 * kTicksPerSecond + kTicksPerSecond - 1,
                                    "NEXT BONUS 0:00:59"}),
    [](const auto& param) { return std::string(param.param.name); });

// Due at its own tick, before the once-a-second refresh has seen it: the bonus button's action
// collects it then.
TEST_F(BonusTest, ATapAtTheTickTheBonusComesDueCollectsIt) {
  Game& g = StartWithBonusIn(kTicksPerSecond);
  g.Shop().OnShop();
  s.Step();
  EXPECT_FALSE(g.Rewards().isBonus);
  EXPECT_EQ(MainText(), "NEXT BONUS 0:00:01");
  s.platform.Clock().AdvanceTicks(kTicksPerSecond);
  g.Rewards().GetBonus();
  EXPECT_EQ(g.Money().Cash(), Game::CASH + BonusRewards::FREE_BONUS);
  EXPECT_FALSE(g.Rewards().isBonus);
  EXPECT_EQ(MainText(), "NEXT BONUS 4:00:00");
}

// A stored bonus time from the future is read as the four-hour wait from now, with a line; the
// key holds that from then on.
TEST_F(BonusTest, ABonusTimeBeyondTheWaitIsReadAsTheWait) {
  EXPECT_TRUE(s.platform.Preferences().SetString("BonusTime", "12/31/9999 00:00:00"));
  Game& g = s.Start();
  EXPECT_EQ(g.Rewards().bonusTime, StartTime().AddHours(4));
  EXPECT_EQ(s.platform.Log().Count("further ahead than the 4-hour wait"), 1u);
  EXPECT_EQ(s.platform.Preferences().GetString("BonusTime", ""), StartTime().AddHours(4).ToText());
  s.AdvanceClock(4 * 3600);
  EXPECT_TRUE(g.Rewards().isBonus);
}

// The clock set back while the game runs: the countdown shows the days it now has to go.
TEST_F(BonusTest, AClockSetBackShowsTheDaysLeft) {
  Game& g = StartWithBonusIn(2 * kTicksPerHour);
  s.platform.Clock().AdvanceTicks(-34 * kTicksPerHour);
  g.Rewards().UpdateTimer();
  EXPECT_EQ(MainText(), "NEXT BONUS 1D 12:00:00");
}

TEST_F(BonusTest, RefreshesOncePerWallClockSecondAndNotWhileCollectable) {
  Game& g = StartWithBonusIn(2 * kTicksPerSecond);
  // The countdown shows from the first frame, then refreshes only when the wall clock enters
  // the next whole second.
  EXPECT_EQ(MainText(), "NEXT BONUS 0:00:02");
  s.Step(120);  // two seconds of frames, the wall clock standing still: no refresh
  EXPECT_EQ(MainText(), "NEXT BONUS 0:00:02");
  s.AdvanceClock(0.5);
  EXPECT_EQ(MainText(), "NEXT BONUS 0:00:02");
  s.AdvanceClock(0.5);
  EXPECT_EQ(MainText(), "NEXT BONUS 0:00:01");
  s.AdvanceClock(1);
  EXPECT_TRUE(g.Rewards().isBonus);
  EXPECT_EQ(MainText(), "BONUS");
  const std::int64_t ticks = g.Rewards().ticks;
  s.AdvanceClock(5);
  EXPECT_EQ(g.Rewards().ticks, ticks);
}

TEST_F(BonusTest, ClockMovedForwardPastTheBonusTimeMakesItCollectable) {
  Game& g = StartWithBonusIn(3 * kTicksPerHour);
  s.AdvanceClock(1);
  EXPECT_FALSE(g.Rewards().isBonus);
  s.AdvanceClock(3 * 3600);
  EXPECT_TRUE(g.Rewards().isBonus);
}

// A clock that moves on by a millisecond every time it is read, as a real one does between the
// reads of one collection.
class CreepingClock final : public IClock {
 public:
  // Keeps a reference, so the inner clock must outlive this one.
  explicit CreepingClock(IClock& inner) : inner_(inner) {}
  DateTime UtcNow() override {
    // The first read adds nothing, the second one millisecond, the sixth five. Moving the inner
    // clock still shows through.
    const DateTime now = inner_.UtcNow().AddTicks(reads_ * kTicksPerSecond / 1000);
    ++reads_;
    return now;
  }
  // Conversions do not count as reads and leave the time as it is.
  DateTime ToLocal(DateTime utc) const override { return inner_.ToLocal(utc); }
  DateTime ToUtc(DateTime local) const override { return inner_.ToUtc(local); }

 private:
  IClock& inner_;
  std::int64_t reads_ = 0;
};

TEST_F(BonusTest, CollectingPaysFiveHundredCoinsAndStartsFourHours) {
  EXPECT_TRUE(s.platform.Preferences().SetLong("Denom", 25));
  EXPECT_TRUE(s.platform.Preferences().SetLong("Cash", 30010));
  CreepingClock clock(s.platform.Clock());
  Platform creeping = s.platform.Services().WithClock(clock);
  Game& g = s.Start(&creeping);
  s.AdvanceClock(1);
  ASSERT_TRUE(g.Rewards().isBonus);
  g.Shop().OnShop();
  s.Step();
  const DateTime before = clock.UtcNow();
  s.platform.Audio().ClearRecords();

  s.Tap("ShopView/Popup/BonusCoin");
  EXPECT_EQ(g.Money().Cash(), 30510);
  EXPECT_EQ(g.Money().Credit(), 30510 / 25);
  EXPECT_FALSE(g.Rewards().isBonus);
  EXPECT_FALSE(g.Rewards().isBonusReady);
  EXPECT_EQ(MainText(), "NEXT BONUS 3:59:59");
  EXPECT_EQ(s.TextAt("ShopView/Popup/BonusCoin/BonusCoin"), "NEXT BONUS\n3:59:59");
  EXPECT_EQ(g.Rewards().bonusButton_shop->SpritePath(), "Images/bt_gray");
  EXPECT_EQ(s.TextAt("MainView/BG/Safe Box/Cash"), "CASH: $305.10");
  // Stored at once, in the store and in the cash file.
  EXPECT_EQ(s.platform.Preferences().GetLong("Cash", 0), 30510);
  const auto file = s.platform.Files().ReadAll(Folder::Data, kCashFileName);
  ASSERT_TRUE(file);
  EXPECT_EQ(DecodeCashFile(*file).cash, 30510);
  const auto stored = ParseDateTime(s.platform.Preferences().GetString("BonusTime", ""));
  ASSERT_TRUE(stored);
  const std::int64_t ahead = stored->Ticks() - before.Ticks();
  EXPECT_GE(ahead, 4 * kTicksPerHour - kTicksPerSecond);
  EXPECT_LE(ahead, 4 * kTicksPerHour);
  EXPECT_EQ(*stored,
            g.Rewards().bonusTime.AddTicks(-(g.Rewards().bonusTime.Ticks() % kTicksPerSecond)));
  // The device is told when the next bonus comes due: notification 1, four hours on.
  const std::vector<HeldNotification> held = s.platform.Notifications().List(before.Ticks());
  const auto one = std::find_if(held.begin(), held.end(),
                                [](const HeldNotification& n) { return n.notification.id == 1; });
  ASSERT_NE(one, held.end());
  EXPECT_GE(one->notification.fireTimeTicks - before.Ticks(),
            4 * kTicksPerHour - 2 * kTicksPerSecond);
  EXPECT_LE(one->notification.fireTimeTicks - before.Ticks(), 4 * kTicksPerHour);

  // The coin screen's counter counts up to it in steps, ticking each step.
  EXPECT_TRUE(g.Shop().CashMeter()->Counter().IsCounting());
  EXPECT_LT(g.Shop().CashMeter()->Counter().Current(), 30510);
  s.StepSeconds(3);
  EXPECT_EQ(g.Shop().CashMeter()->Counter().Current(), 30510);
  EXPECT_EQ(s.TextAt("ShopView/Popup/Cash"), "CASH: $305.10");
  std::size_t ticksPlayed = 0;
  for (const AudioRecord& r : s.platform.Audio().Records())
    ticksPlayed += r.call == AudioCall::PlayOneShot && r.clip == "Sounds/credit";
  EXPECT_GE(ticksPlayed, 5u);
}

TEST_F(BonusTest, ATapWhileCountingDownChangesNothing) {
  Game& g = StartWithBonusIn(kTicksPerHour);
  g.Shop().OnShop();
  s.Step();
  s.platform.Audio().ClearRecords();
  const std::string stored = s.platform.Preferences().GetString("BonusTime", "");
  g.Rewards().GetBonus();
  EXPECT_EQ(g.Money().Cash(), Game::CASH);
  EXPECT_EQ(s.platform.Preferences().GetString("BonusTime", ""), stored);
  EXPECT_TRUE(s.platform.Audio().Records().empty());
}

TEST_F(BonusTest, CollectingAtATableUpdatesItsMetersToo) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  ASSERT_TRUE(s.Tap("MainView/BG/Safe Box/ScrollView/GameListPanel/Game0"));
  s.StepSeconds(1);
  ASSERT_TRUE(g.isPlaying);
  ASSERT_NE(g.table.cashNumber.Get(), nullptr);
  ASSERT_NE(g.table.creditText.Get(), nullptr);
  g.Rewards().GetBonus();
  EXPECT_EQ(g.table.cashNumber->Counter().Number(), Game::CASH + 500);
  EXPECT_EQ(g.table.creditText->Text(),
            "CREDIT: " + std::to_string((Game::CASH + 500) / kDenom.defaultValue));
  g.Rewards().GetAdReward();
  EXPECT_EQ(g.table.cashNumber->Counter().Number(), Game::CASH + 550);
  EXPECT_EQ(g.table.creditText->Text(),
            "CREDIT: " + std::to_string((Game::CASH + 550) / kDenom.defaultValue));
}

TEST_F(BonusTest, APromptForATableLeftWithinItsWaitShowsOnlyOnTheLobby) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  OpenTable();
  g.Rewards().StartBonusPrompt(g.gameView);
  s.StepSeconds(1.0);
  ASSERT_TRUE(s.Tap("GameView/BG/Safe Box/Lobby"));  // and left again
  ASSERT_FALSE(g.isPlaying);
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(0.6);
  EXPECT_TRUE(s.Dialogs("GameView").empty());
  EXPECT_TRUE(s.Dialogs("MainView").empty());
  EXPECT_TRUE(g.Rewards().isBonusReady);
  s.StepSeconds(1.0);
  EXPECT_TRUE(s.Dialogs("GameView").empty());
  ASSERT_EQ(s.Dialogs("MainView").size(), 1u);
  EXPECT_FALSE(g.Rewards().isBonusReady);
}

TEST_F(BonusTest, APromptAtTheTableShowsThere) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  OpenTable();
  g.Rewards().StartBonusPrompt(g.gameView);
  s.StepSeconds(1.6);
  ASSERT_EQ(s.Dialogs("GameView").size(), 1u);
  EXPECT_EQ(StartedGame::TitleOf(s.Dialogs("GameView")[0]), "BONUS COINS READY");
}

TEST_F(BonusTest, TwoPromptsPendingShowOneDialog) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(0.5);
  OpenTable();
  g.Rewards().StartBonusPrompt(g.gameView);
  s.StepSeconds(2);
  EXPECT_EQ(s.Dialogs("MainView").size() + s.Dialogs("GameView").size(), 1u);
}

TEST_F(BonusTest, APromptAfterTheBonusWasCollectedMeanwhileShowsNothing) {
  Game& g = s.Start();
  s.AdvanceClock(1);
  g.Rewards().StartBonusPrompt(g.mainView);
  s.StepSeconds(0.5);
  g.Rewards().GetBonus();
  s.StepSeconds(1.5);
  EXPECT_TRUE(s.Dialogs("MainView").empty());
}

// A word handed to ResultConfirmView and the coins it must add to the starting cash.
struct ResultCase {
  const char* word;
  std::int64_t paid;
};

class ResultConfirm : public BonusTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultConfirm, PaysTheAdRewardOnlyForItsWord) {
  Game& g = s.Start();
  g.Rewards().ResultConfirmView(GetParam().word);
  EXPECT_EQ(g.Money().Cash(), Game::CASH + GetParam().paid);
  EXPECT_EQ(s.platform.Preferences().GetLong("Cash", 0), Game::CASH + GetParam().paid);
}

INSTANTIATE_TEST_SUITE_P(Words, ResultConfirm,
                         ::testing::Values(ResultCase{"GetAdReward", 50}, ResultCase{"", 0},
                                           ResultCase{"getadreward", 0},
                                           ResultCase{"GetAdReward ", 0},
                                           ResultCase{"GetBonus", 0}));

}  // namespace
}  // namespace cw
