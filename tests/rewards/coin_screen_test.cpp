#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/rewarded_ads_button.hpp"
#include "controller/cash_file.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "rewards/scripted_random.hpp"
#include "support/started_game.hpp"
#include "ui/number.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using test::StartedGame;

class CoinScreenTest : public ::testing::Test {
 protected:
  Game& Start() {
    Game& g = s.Start();
    Draws({});
    return g;
  }
  // The first network ready: initialised, banner and interstitial requested, the interstitial
  // loaded.
  FakeInterstitial* LoadInterstitial() {
    s.platform.AdClient().CompleteInitialization();
    return s.platform.AdClient().FinishInterstitialLoad();
  }
  // Draws answered from now on, in order.
  void Draws(std::initializer_list<int> values) {
    auto scripted = std::make_unique<ScriptedRandom>(values);
    random = scripted.get();
    s.engine->SetRandom(std::move(scripted));
  }
  // Taps OK on the one alert over the coin screen.
  void DismissAlert() {
    const std::vector<Object*> dialogs = s.Dialogs("ShopView");
    ASSERT_EQ(dialogs.size(), 1u);
    s.Tap(dialogs[0]->FindByPath("Popup/Ok"));
    s.Step();
  }
  Object* Root() { return s.Find("ShopView"); }
  Object* Popup() { return s.Find("ShopView/Popup"); }

  StartedGame s;
  ScriptedRandom* random = nullptr;
};

TEST_F(CoinScreenTest, FirstOpeningBuildsAndShowsTheScreenInTheSameFrame) {
  Game& g = Start();
  EXPECT_FALSE(g.Shop().IsShopViewBuilt());
  EXPECT_EQ(s.platform.AdClient().PendingRewardedLoads(), 0u);
  g.Shop().OnShop();
  ASSERT_TRUE(g.Shop().IsShopViewBuilt());
  EXPECT_TRUE(Root()->ActiveSelf());
  ASSERT_EQ(Root()->ChildCount(), 2u);
  EXPECT_EQ(Root()->Child(0)->Name(), "BG");
  EXPECT_EQ(Root()->Child(1)->Name(), "Popup");
  EXPECT_EQ(s.TextAt("ShopView/BG/Loading"), "Loading...");
  EXPECT_EQ(s.TextAt("ShopView/Popup/Cash"), "CASH: $300.00");
  EXPECT_EQ(s.TextAt("ShopView/Popup/FreeCoin/FreeCoin"), "50 FREE COINS VIDEO");
  EXPECT_EQ(s.TextAt("ShopView/Popup/BonusCoin/BonusCoin"), "BONUS\n500 COINS");
  EXPECT_EQ(s.TextAt("ShopView/Popup/Comment"), "100 coins = $1.00 game cash");
  EXPECT_EQ(g.Rewards().bonusButton_shop->SpritePath(), "Images/bt_green");
  const Vec3 close = s.Find("ShopView/Popup/Close")->LocalPosition();
  EXPECT_FLOAT_EQ(close.x, 250);
  EXPECT_FLOAT_EQ(close.y, 370);
  EXPECT_FLOAT_EQ(Popup()->LocalPosition().y, g.SAFE_POSITION.y + g.BANNER_HEIGHT / 2);
  EXPECT_EQ(Popup()->Size(), (Vec2{540, 780}));
  // The rewarded ad starts loading only now, from both networks.
  EXPECT_EQ(s.platform.AdClient().PendingRewardedLoads(), 1u);
  EXPECT_EQ(s.platform.VideoAds().PendingLoads("Android_Rewarded"), 1u);

  // Tapped at once: no ad anywhere yet, so nothing is paid and the player is told; the closing
  // interstitial is off for this visit.
  s.Tap("ShopView/Popup/FreeCoin");
  s.Step();
  ASSERT_EQ(s.Dialogs("ShopView").size(), 1u);
  Object* dialog = s.Dialogs("ShopView")[0];
  EXPECT_EQ(dialog->FindByPath("Popup/Body")->GetComponent<Label>()->Text(), "NO VIDEO RIGHT NOW");
  s.Tap(dialog->FindByPath("Popup/Ok"));
  s.Step();
  EXPECT_TRUE(s.Dialogs("ShopView").empty());
  EXPECT_EQ(g.Money().Cash(), Game::CASH);
  EXPECT_TRUE(g.Rewards().isWatchAd);
}

TEST_F(CoinScreenTest, IsBuiltOnceAndLoadsItsRewardedAdOnce) {
  Game& g = Start();
  g.Shop().OnShop();
  s.Tap("ShopView/Popup/Close");
  g.Shop().OnShop();
  EXPECT_EQ(Root()->ChildCount(), 2u);
  EXPECT_EQ(s.platform.AdClient().PendingRewardedLoads(), 1u);
  EXPECT_EQ(s.platform.VideoAds().CallCount("Load Android_Rewarded"), 1u);
}

// While the bonus counts down, both bonus buttons show the countdown from the frame they are
// built in, with the clock still in the start-up second.
TEST_F(CoinScreenTest, TheBonusButtonsShowTheCountdownFromTheirFirstFrame) {
  EXPECT_TRUE(
      s.platform.Preferences().SetString("BonusTime", test::StartTime().AddHours(1).ToText()));
  Game& g = Start();
  EXPECT_EQ(g.Rewards().bonusText_main->Text(), "NEXT BONUS 1:00:00");
  g.Shop().OnShop();
  EXPECT_EQ(s.TextAt("ShopView/Popup/BonusCoin/BonusCoin"), "NEXT BONUS\n1:00:00");
  EXPECT_EQ(g.Rewards().bonusButton_shop->SpritePath(), "Images/bt_gray");
  s.AdvanceClock(1);
  EXPECT_EQ(s.TextAt("ShopView/Popup/BonusCoin/BonusCoin"), "NEXT BONUS\n0:59:59");
  EXPECT_EQ(g.Rewards().bonusButton_shop->SpritePath(), "Images/bt_gray");
}

struct CloseCase {
  const char* name;
  bool atTable;
  bool triedAd;
  int draw;
  bool interstitial;
};

class ClosingTheCoinScreen : public CoinScreenTest,
                             public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheCoinScreen, ShowsAnInterstitialOnlyInTheLobbyWithoutAnAdTriedAndBelow30) {
  const CloseCase& c = GetParam();
  Game& g = Start();
  FakeInterstitial* ad = LoadInterstitial();
  ASSERT_NE(ad, nullptr);
  if (c.atTable) {
    ASSERT_TRUE(s.Tap("MainView/BG/Safe Box/ScrollView/GameListPanel/Game0"));
    ASSERT_TRUE(g.isPlaying);
  }
  g.Shop().OnShop();
  if (c.triedAd) {
    s.Tap("ShopView/Popup/FreeCoin");  // none ready: answered "not shown"
    DismissAlert();
  }
  Draws({c.draw});
  s.Tap("ShopView/Popup/Close");
  if (!c.interstitial) {
    EXPECT_EQ(ad->showCount, 0);
    EXPECT_FALSE(Root()->ActiveSelf());
    // The chance is drawn only where it can matter.
    EXPECT_EQ(random->calls.empty(), c.atTable || c.triedAd);
    return;
  }
  EXPECT_EQ(ad->showCount, 1);
  // The dimmer with "Loading..." shows until the ad is closed.
  EXPECT_TRUE(Root()->ActiveSelf());
  EXPECT_FALSE(Popup()->ActiveSelf());
  EXPECT_TRUE(s.Find("ShopView/BG")->ActiveSelf());
  s.Step(10);
  EXPECT_TRUE(Root()->ActiveSelf());
  ad->Close();
  EXPECT_FALSE(Root()->ActiveSelf());

  // Opened again: the popup is back.
  g.Shop().OnShop();
  EXPECT_TRUE(Root()->ActiveSelf());
  EXPECT_TRUE(Popup()->ActiveSelf());
  EXPECT_FALSE(g.Rewards().isWatchAd);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTheCoinScreen,
                         ::testing::Values(CloseCase{"lobby_draw_0", false, false, 0, true},
                                           CloseCase{"lobby_draw_29", false, false, 29, true},
                                           CloseCase{"lobby_draw_30", false, false, 30, false},
                                           CloseCase{"lobby_draw_99", false, false, 99, false},
                                           CloseCase{"table_draw_0", true, false, 0, false},
                                           CloseCase{"after_an_ad_attempt", false, true, 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CoinScreenTest, ChosenInterstitialWithNoneReadyClosesAtOnce) {
  Game& g = Start();
  g.Shop().OnShop();
  Draws({0});
  s.Tap("ShopView/Popup/Close");
  EXPECT_FALSE(Root()->ActiveSelf());
  EXPECT_EQ(random->calls.size(), 1u);
  g.Shop().OnShop();
  EXPECT_TRUE(Popup()->ActiveSelf());
}

TEST_F(CoinScreenTest, ReopeningAfterAnAdAttemptAllowsTheInterstitialAgain) {
  Game& g = Start();
  FakeInterstitial* ad = LoadInterstitial();
  g.Shop().OnShop();
  s.Tap("ShopView/Popup/FreeCoin");
  ASSERT_TRUE(g.Rewards().isWatchAd);
  DismissAlert();
  Draws({0});
  s.Tap("ShopView/Popup/Close");
  EXPECT_EQ(ad->showCount, 0);
  g.Shop().OnShop();
  EXPECT_FALSE(g.Rewards().isWatchAd);
  Draws({0});
  s.Tap("ShopView/Popup/Close");
  EXPECT_EQ(ad->showCount, 1);
}

// Two completed rewarded ads in one visit: 50 coins each, paid and stored as each video ends,
// before the message that says so; its OK only closes it.
TEST_F(CoinScreenTest, TwoRewardedAdsPayFiftyEachAsTheyEnd) {
  Game& g = Start();
  g.Shop().OnShop();
  FakeAdClient& ads = s.platform.AdClient();
  for (int round = 1; round <= 2; ++round) {
    FakeRewarded* rewarded = ads.FinishRewardedLoad();
    ASSERT_NE(rewarded, nullptr);
    s.Tap("ShopView/Popup/FreeCoin");
    ASSERT_EQ(rewarded->showCount, 1);
    rewarded->EarnReward();
    rewarded->Close();  // asks for the next one
    s.Step();
    ASSERT_EQ(s.Dialogs("ShopView").size(), 1u);
    Object* dialog = s.Dialogs("ShopView")[0];
    EXPECT_EQ(StartedGame::TitleOf(dialog), "COIN REWARDED");
    EXPECT_EQ(dialog->FindByPath("Popup/Body")->GetComponent<Label>()->Text(),
              "You earned 50 coins!");
    EXPECT_EQ(dialog->FindByPath("Popup/Ok/Ok")->GetComponent<Label>()->Text(), "OK");
    // Paid and durable before OK: a kill while the message shows keeps the coins.
    EXPECT_EQ(g.Money().Cash(), Game::CASH + 50 * round);
    EXPECT_EQ(s.platform.Preferences().GetLong("Cash", 0), Game::CASH + 50 * round);
    const auto file = s.platform.Files().ReadAll(Folder::Data, kCashFileName);
    ASSERT_TRUE(file);
    EXPECT_EQ(DecodeCashFile(*file).cash, Game::CASH + 50 * round);
    s.Tap(dialog->FindByPath("Popup/Ok"));
    s.Step();
    EXPECT_EQ(g.Money().Cash(), Game::CASH + 50 * round);
    EXPECT_TRUE(s.Dialogs("ShopView").empty());
  }
  s.StepSeconds(5);
  EXPECT_EQ(g.Shop().CashMeter()->Counter().Current(), Game::CASH + 100);
  EXPECT_EQ(g.Money().Credit(), (Game::CASH + 100) / kDenom.defaultValue);
  EXPECT_TRUE(g.Rewards().isWatchAd);
}

// A video that paid nothing says why, in one alert whose OK pays nothing: closed before its end
// (either network), or, tapped again before the next video has loaded, none to show.
TEST_F(CoinScreenTest, AVideoThatPaysNothingSaysWhy) {
  Game& g = Start();
  FakeVideoAds& video = s.platform.VideoAds();
  video.FinishInitialization();
  g.Shop().OnShop();
  const auto alertOnce = [&](const std::string& body) {
    s.Step();
    ASSERT_EQ(s.Dialogs("ShopView").size(), 1u) << body;
    Object* dialog = s.Dialogs("ShopView")[0];
    EXPECT_EQ(dialog->FindByPath("Popup/Body")->GetComponent<Label>()->Text(), body);
    s.Tap(dialog->FindByPath("Popup/Ok"));
    s.Step();
    EXPECT_TRUE(s.Dialogs("ShopView").empty());
  };

  ASSERT_TRUE(video.FinishLoad("Android_Rewarded"));
  s.Tap("ShopView/Popup/FreeCoin");
  ASSERT_EQ(video.ShowingPlacement(), "Android_Rewarded");
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Skipped));
  alertOnce("WATCH TO THE END TO EARN 50 COINS");
  EXPECT_TRUE(g.Rewards().isWatchAd);

  // The skipped video is used up and the next has not loaded yet.
  s.Tap("ShopView/Popup/FreeCoin");
  EXPECT_FALSE(video.Showing());
  alertOnce("NO VIDEO RIGHT NOW");
  EXPECT_EQ(g.Money().Cash(), Game::CASH);

  // Once it has, the next tap plays it.
  ASSERT_TRUE(video.FinishLoad("Android_Rewarded"));
  s.Tap("ShopView/Popup/FreeCoin");
  EXPECT_EQ(video.ShowingPlacement(), "Android_Rewarded");
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Completed));
  s.Step();
  ASSERT_EQ(s.Dialogs("ShopView").size(), 1u);
  EXPECT_EQ(StartedGame::TitleOf(s.Dialogs("ShopView")[0]), "COIN REWARDED");
  s.Tap(s.Dialogs("ShopView")[0]->FindByPath("Popup/Ok"));
  s.Step();

  FakeRewarded* rewarded = s.platform.AdClient().FinishRewardedLoad();
  ASSERT_NE(rewarded, nullptr);
  s.Tap("ShopView/Popup/FreeCoin");
  ASSERT_EQ(rewarded->showCount, 1);
  rewarded->Close();
  const std::int64_t paid = g.Money().Cash();
  alertOnce("WATCH TO THE END TO EARN 50 COINS");
  EXPECT_EQ(g.Money().Cash(), paid);
}

}  // namespace
}  // namespace cw
