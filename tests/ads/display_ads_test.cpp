/*
 * Runs a started game against fakes of the ad client, the consent service and the second network's
 * video ads. Requests to the fakes stay pending until the test finishes or fails them, so a test
 * sets the order in which answers arrive and can look at the game in between. The checks read what
 * the fakes recorded, such as pending requests, call counts and banners, along with the game's own
 * state. The recurring rule is that a follow-up runs exactly once, whether the ad is closed, fails
 * or was never there.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/display_ads_script.hpp"
#include "ads/video_ads_script.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "support/started_game.hpp"

namespace cw {
namespace {

using test::StartedGame;

// The fixture does not start the game, so a test can set the consent state before it calls
// s.Start().
class DisplayAdsTest : public ::testing::Test {
 protected:
  FakeAdClient& Ads() { return s.platform.AdClient(); }
  FakeConsent& Consent() { return s.platform.Consent(); }
  FakeVideoAds& Video() { return s.platform.VideoAds(); }

  StartedGame s;
  int followUps = 0;
  // The callback only counts, so a check for 1 catches a follow-up that ran twice as well as one
  // that was lost.
  std::function<void()> FollowUp() {
    return [this] { ++followUps; };
  }
};

TEST_F(DisplayAdsTest, StartUpAsksForConsentAndStartsTheClientSideBySide) {
  s.Start();
  ASSERT_TRUE(Consent().LastParameters());
  const ConsentRequestParameters& parameters = *Consent().LastParameters();
  EXPECT_FALSE(parameters.tagForUnderAgeOfConsent);
  EXPECT_EQ(parameters.debugSettings.geography, DebugGeography::Eea);
  EXPECT_EQ(parameters.debugSettings.testDeviceHashedIds,
            s.platform.AdIds().consentTestDeviceHashedIds);
  EXPECT_EQ(Ads().RaiseEventsOnMainThread(), true);
  EXPECT_EQ(Ads().LastRequestConfiguration().sameAppKeyEnabled, false);
  EXPECT_EQ(Ads().LastRequestConfiguration().testDeviceIds, s.platform.AdIds().testDeviceIds);
  // Asked for but not answered yet: no banner may exist before the client has initialised.
  EXPECT_EQ(Ads().PendingInitializations(), 1u);
  EXPECT_EQ(Ads().BannerCount(), 0u);

  // Initialised, without waiting for the consent answer: a banner at the bottom at the full
  // width, and an interstitial.
  Ads().CompleteInitialization();
  ASSERT_EQ(Ads().BannerCount(), 1u);
  EXPECT_EQ(Ads().Banner(0)->Position(), AdPosition::Bottom);
  EXPECT_EQ(Ads().Banner(0)->Size(), AnchoredAdaptiveBannerSize(s.platform.Screen()));
  EXPECT_EQ(Ads().Banner(0)->AdUnitId(), s.platform.AdIds().bannerAdUnitId);
  EXPECT_EQ(Ads().Banner(0)->LoadCount(), 1);
  EXPECT_EQ(Ads().PendingInterstitialLoads(), 1u);
  // The consent update is still unanswered here, which shows that the ads did not wait for it.
  EXPECT_EQ(Consent().PendingUpdates(), 1u);
}

TEST_F(DisplayAdsTest, TheFirstBannerLoadSetsTheBannerHeightOnce) {
  Game& g = s.Start();
  const float estimate = g.BANNER_HEIGHT;
  Ads().CompleteInitialization();
  Ads().Banner(0)->FinishLoad(150);
  // The banner reports 150 screen pixels and the game wants its own units: with a WIN_SIZE.y of
  // 1000 and a screen 2000 high that would be 75.
  const float measured = g.WIN_SIZE.y * 150 / static_cast<float>(s.platform.Screen().height);
  EXPECT_FLOAT_EQ(g.BANNER_HEIGHT, measured);
  // Without this, a load that changed nothing could pass if the estimate happened to match.
  EXPECT_NE(g.BANNER_HEIGHT, estimate);
  // Its refreshes report nothing.
  Ads().Banner(0)->FinishLoad(300);
  EXPECT_FLOAT_EQ(g.BANNER_HEIGHT, measured);
}

TEST_F(DisplayAdsTest, AFailedBannerKeepsTheEstimate) {
  Game& g = s.Start();
  const float estimate = g.BANNER_HEIGHT;
  Ads().CompleteInitialization();
  Ads().Banner(0)->FailLoad();
  EXPECT_FLOAT_EQ(g.BANNER_HEIGHT, estimate);
}

TEST_F(DisplayAdsTest, AUserWhoMustConsentSeesTheFormAndTheAdsStartAgain) {
  Consent().SetRequired(true);
  s.Start();
  Ads().CompleteInitialization();
  Consent().FinishInfoUpdate();
  ASSERT_EQ(Consent().PendingFormLoads(), 1u);
  Consent().FinishFormLoad();
  ASSERT_TRUE(Consent().FormShowing());
  // No start-up is pending before the answer, so the one found after it was caused by the answer.
  EXPECT_EQ(Ads().PendingInitializations(), 0u);
  ASSERT_TRUE(Consent().AnswerForm(ConsentChoice::Consented));
  ASSERT_EQ(Ads().PendingInitializations(), 1u);
  Ads().CompleteInitialization();
  // A second banner replaces the first; a second interstitial is asked for.
  EXPECT_EQ(Ads().BannerCount(), 2u);
  // The count includes replaced banners, so it reads 2 although the first is gone.
  EXPECT_EQ(Ads().Banner(0), nullptr);
  ASSERT_NE(Ads().Banner(1), nullptr);
  EXPECT_EQ(Ads().Banner(1)->LoadCount(), 1);
  EXPECT_EQ(Ads().CallCount("LoadInterstitial"), 2u);
}

TEST_F(DisplayAdsTest, AUserWithoutTheNeedSeesNoForm) {
  s.Start();
  Consent().FinishInfoUpdate();
  EXPECT_EQ(Consent().PendingFormLoads(), 0u);
  EXPECT_FALSE(Consent().FormShowing());
}

TEST_F(DisplayAdsTest, AFormLoadedWhileConsentIsNotRequiredIsNotShown) {
  Consent().SetRequired(true);
  s.Start();
  Consent().FinishInfoUpdate();
  // The status changes between asking for the form and its arrival, so it has to be looked at
  // again once the form is loaded.
  Consent().SetStatus(ConsentStatus::Obtained);
  Consent().FinishFormLoad();
  EXPECT_FALSE(Consent().FormShowing());
}

// The consent steps in the order they run; a later one is reached only after the earlier ones
// succeed.
enum class FailingStep { Update, Load, Show };

class ConsentErrors : public DisplayAdsTest, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(ConsentErrors, GoToTheErrorLogAndEndTheConsentSteps) {
  Consent().SetRequired(true);
  s.Start();
  Ads().CompleteInitialization();
  const ConsentError error{kAdErrorInternal, "broken"};
  if (GetParam() == FailingStep::Update) {
    Consent().FinishInfoUpdate(error);
  } else {
    Consent().FinishInfoUpdate();
    if (GetParam() == FailingStep::Load) {
      Consent().FinishFormLoad(error);
    } else {
      Consent().FinishFormLoad();
      ASSERT_TRUE(Consent().FailFormShow(error));
    }
  }
  // Counts the error entries that carry the message, each match adding 1. Exactly one is wanted,
  // so an error logged at two steps would fail too.
  std::size_t errors = 0;
  for (const auto& entry : s.platform.Log().Entries())
    errors += entry.level == LogLevel::Error && entry.message.find("broken") != std::string::npos;
  EXPECT_EQ(errors, 1u);
  // An error must not be taken for an answer: the client is not started a second time.
  EXPECT_EQ(Ads().PendingInitializations(), 0u);
  EXPECT_EQ(Consent().PendingFormLoads(), 0u);
  // The ads of the first initialisation go on.
  EXPECT_EQ(Ads().BannerCount(), 1u);
  EXPECT_EQ(Ads().CallCount("LoadInterstitial"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, ConsentErrors,
                         ::testing::Values(FailingStep::Update, FailingStep::Load,
                                           FailingStep::Show));

TEST_F(DisplayAdsTest, AnInterstitialRunsTheFollowUpWhenClosedAndTheNextOneLoads) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  FakeInterstitial* ad = Ads().FinishInterstitialLoad();
  ASSERT_NE(ad, nullptr);
  ASSERT_TRUE(g.Ads().displayAdsScript->IsInterstitialLoaded());
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(ad->showCount, 1);
  EXPECT_EQ(followUps, 0);
  // An ad on screen no longer counts as loaded, even before it is closed.
  EXPECT_FALSE(g.Ads().displayAdsScript->IsInterstitialLoaded());
  ad->Close();
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(Ads().Interstitial(0), nullptr);  // dropped for the next one
  EXPECT_EQ(Ads().PendingInterstitialLoads(), 1u);
}

TEST_F(DisplayAdsTest, AnInterstitialThatFailsToShowStillRunsTheFollowUpOnce) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  FakeInterstitial* ad = Ads().FinishInterstitialLoad();
  g.Ads().ShowInterstitial(FollowUp());
  ad->FailToShow();
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(Ads().PendingInterstitialLoads(), 1u);
  FakeInterstitial* next = Ads().FinishInterstitialLoad();
  ASSERT_NE(next, nullptr);
  // The second show brings no follow-up of its own, so a count still at 1 proves that the first
  // callback was not kept and run again.
  g.Ads().ShowInterstitial({});
  next->Close();
  EXPECT_EQ(followUps, 1);
}

// The player answers the consent form and leaves a table before the client's second start-up
// has finished: that start-up asks for a new interstitial while the first is on screen. The ad
// stays up, the lobby waits behind the cover, and closing it brings the lobby back once.
TEST_F(DisplayAdsTest, TheSecondStartUpDuringAShowKeepsTheAdAndItsFollowUp) {
  Consent().SetRequired(true);
  Game& g = s.Start();
  Ads().CompleteInitialization();
  FakeInterstitial* ad = Ads().FinishInterstitialLoad();
  ASSERT_NE(ad, nullptr);
  Consent().FinishInfoUpdate();
  Consent().FinishFormLoad();
  ASSERT_TRUE(Consent().AnswerForm(ConsentChoice::Consented));
  // Going to a table and back to the lobby is what shows the interstitial; the test does not call
  // ShowInterstitial itself.
  g.OnGame(0);
  s.Step();
  g.OnLobby();
  s.Step();
  ASSERT_EQ(ad->showCount, 1);
  ASSERT_FALSE(s.Find("MainView")->ActiveSelf());

  Ads().CompleteInitialization();  // the second start-up: a new banner and interstitial
  FakeInterstitial* next = Ads().FinishInterstitialLoad();
  ASSERT_NE(next, nullptr);
  s.Step();
  EXPECT_EQ(Ads().Interstitial(0), ad) << "the ad on screen was dropped";
  EXPECT_TRUE(ad->showing);
  EXPECT_FALSE(s.Find("MainView")->ActiveSelf());
  // The newer ad has finished loading, yet the script does not report one as loaded while another
  // is on screen.
  EXPECT_FALSE(g.Ads().displayAdsScript->IsInterstitialLoaded());

  ad->Close();
  s.Step();
  EXPECT_TRUE(s.Find("MainView")->ActiveSelf());
  // The next return shows the newer ad.
  g.OnGame(0);
  s.Step();
  g.OnLobby();
  s.Step();
  EXPECT_TRUE(g.Ads().displayAdsScript->IsInterstitialShowing());
}

// A second show asked for while an ad is on screen (either network) cannot show over it: its
// follow-up runs at once, and the first one's still runs once, when that ad is over.
class ShowDuringAnother : public DisplayAdsTest, public ::testing::WithParamInterface<bool> {};

// The parameter picks the network: true readies only the video, false only the first network's
// interstitial, so the first show can go one way only.
TEST_P(ShowDuringAnother, RunsAtOnceAndKeepsTheFirstFollowUp) {
  const bool video = GetParam();
  {
    Game& g = s.Start();
    FakeInterstitial* ad = nullptr;
    if (video) {
      Video().FinishInitialization();
      ASSERT_TRUE(Video().FinishLoad("Android_Interstitial"));
    } else {
      Ads().CompleteInitialization();
      ad = Ads().FinishInterstitialLoad();
      ASSERT_NE(ad, nullptr);
    }
    g.Ads().ShowInterstitial(FollowUp());
    int second = 0;
    g.Ads().ShowInterstitial([&second] { ++second; });
    EXPECT_EQ(second, 1);
    // The second callback has run while the first still waits, so the later show did not replace
    // or trigger the earlier follow-up.
    EXPECT_EQ(followUps, 0);
    if (video) {
      ASSERT_TRUE(Video().Showing());
      EXPECT_TRUE(Video().CompleteShow(ShowCompletionState::Completed));
    } else {
      ASSERT_TRUE(ad->showing);
      ad->Close();
    }
    EXPECT_EQ(followUps, 1);
    EXPECT_EQ(second, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Networks, ShowDuringAnother, ::testing::Values(false, true),
                         [](const auto& param) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so the bool is turned into a word.
                           return std::string(param.param ? "video" : "interstitial");
                         });

TEST_F(DisplayAdsTest, AFailedInterstitialLoadIsNotRetried) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  Ads().FailInterstitialLoad();
  // A failure leaves no load pending, so the show below has nothing to use and runs the follow-up
  // at once.
  EXPECT_EQ(Ads().PendingInterstitialLoads(), 0u);
  EXPECT_FALSE(g.Ads().displayAdsScript->IsInterstitialLoaded());
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(followUps, 1);
}

TEST_F(DisplayAdsTest, TheScriptShownWithNothingHeldRunsTheFollowUpAndAsksAgain) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  Ads().FailInterstitialLoad();
  // This calls the script itself, past the choice between networks. Such a show makes up for the
  // failed load by asking for a new one.
  g.Ads().displayAdsScript->ShowInterstitial(FollowUp());
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(Ads().PendingInterstitialLoads(), 1u);
}

TEST_F(DisplayAdsTest, WithoutAnInterstitialTheSecondNetworksVideoStandsIn) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  Ads().FailInterstitialLoad();
  Video().FinishInitialization();
  ASSERT_TRUE(Video().FinishLoad("Android_Interstitial"));
  ASSERT_TRUE(g.Ads().videoAdsScript->IsLoaded());
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(Video().ShowingPlacement(), "Android_Interstitial");
  EXPECT_EQ(followUps, 0);
  EXPECT_TRUE(Video().CompleteShow(ShowCompletionState::Completed));
  EXPECT_EQ(followUps, 1);
}

TEST_F(DisplayAdsTest, TheFirstNetworksInterstitialIsPreferredOverTheVideo) {
  Game& g = s.Start();
  Ads().CompleteInitialization();
  FakeInterstitial* ad = Ads().FinishInterstitialLoad();
  // Both networks are made ready, so the outcome depends on preference and not on what is
  // available.
  Video().FinishInitialization();
  EXPECT_TRUE(Video().FinishLoad("Android_Interstitial"));
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(ad->showCount, 1);
  EXPECT_FALSE(Video().Showing());
}

TEST_F(DisplayAdsTest, AVideoThatFailsToShowStillRunsTheFollowUp) {
  Game& g = s.Start();
  // The first network is never initialised here, which leaves the video as the only ad to show.
  Video().FinishInitialization();
  EXPECT_TRUE(Video().FinishLoad("Android_Interstitial"));
  g.Ads().ShowInterstitial(FollowUp());
  ASSERT_TRUE(Video().FailShow());
  EXPECT_EQ(followUps, 1);
  // A failed show uses the video up as well, and the next one is asked for at once.
  EXPECT_FALSE(g.Ads().videoAdsScript->IsLoaded());
  EXPECT_EQ(Video().PendingLoads("Android_Interstitial"), 1u);
}

TEST_F(DisplayAdsTest, NothingReadyAnywhereRunsTheFollowUpAtOnce) {
  Game& g = s.Start();
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(followUps, 1);
  g.Ads().ShowInterstitial({});  // no follow-up at all is fine
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(Video().CallCount("Show"), 0u);
}

TEST_F(DisplayAdsTest, TheVideoBeforeItsInitialisationIsNeverShown) {
  Game& g = s.Start();
  EXPECT_EQ(Video().CallCount("Initialize"), 1u);
  EXPECT_FALSE(g.Ads().videoAdsScript->IsLoaded());
  g.Ads().ShowInterstitial(FollowUp());
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(Video().CallCount("Show"), 0u);
  // Loading waits for the initialisation to finish: the start of the game only calls Initialize.
  EXPECT_EQ(Video().CallCount("Load"), 0u);
}

}  // namespace
}  // namespace cw
