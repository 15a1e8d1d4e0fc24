/*
 * Drives the headless ad, consent and video fakes through the platform interfaces, then completes
 * each request from the fake's side. The stages share one order: make the request, let the fake
 * finish it, and check what the callbacks left in local variables. Those callbacks capture locals
 * by reference, so the answers must come while the test is running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"

namespace cw {
namespace {

// The fakes answer only when told, record each call, and know when the game dropped an ad.
TEST(AdFakes, AnswerWhenToldAndRecordCalls) {
  HeadlessPlatform headless;
  Platform& platform = headless.Services();
  FakeAdClient& client = headless.AdClient();

  std::unique_ptr<InterstitialAd> held;
  int closed = 0;
  platform.ads.LoadInterstitial("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto) {
    held = std::move(ad);
    // The handler frees the ad from inside its own close event, so Close has to cope with the ad
    // being destroyed while it is still running.
    held->events.onClosed = [&] {
      ++closed;
      held.reset();
    };
  });
  EXPECT_EQ(held, nullptr);
  // held owns the ad and fake only points at it, so fake must not be used after Close.
  FakeInterstitial* fake = client.FinishInterstitialLoad();
  ASSERT_NE(fake, nullptr);
  held->Show();
  EXPECT_FALSE(fake->CanShowAd());
  fake->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(client.Interstitial(0), nullptr);  // destroyed by the handler
  EXPECT_EQ(client.Calls(),
            (std::vector<std::string>{"LoadInterstitial unit", "Interstitial#0 Show",
                                      "Interstitial#0 Destroy"}));

  std::unique_ptr<BannerView> banner =
      platform.ads.CreateBanner("b", {314, 50}, AdPosition::Bottom);
  float height = 0;
  // Reads the height while the load event runs, so FinishLoad must set it before it calls the
  // handler.
  banner->events.onLoaded = [&] { height = banner->GetHeightInPixels(); };
  banner->LoadAd({});
  client.LastBanner()->FinishLoad(102);
  EXPECT_EQ(height, 102);

  FakeConsent& consent = headless.Consent();
  consent.SetRequired(true);
  platform.consent.RequestConsentInfoUpdate({}, nullptr);
  consent.FinishInfoUpdate();
  EXPECT_EQ(platform.consent.GetConsentStatus(), ConsentStatus::Required);
  std::unique_ptr<ConsentForm> form;
  platform.consent.LoadConsentForm([&](auto f, auto) { form = std::move(f); });
  consent.FinishFormLoad();
  ASSERT_NE(form, nullptr);
  int dismissed = 0;
  // Adds 1 for a dismissal without an error and 100 for one with an error, so a total of 1 means a
  // single call without error.
  form->Show([&](auto error) { dismissed += error ? 100 : 1; });
  EXPECT_TRUE(consent.AnswerForm(ConsentChoice::Consented));
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(platform.consent.GetConsentStatus(), ConsentStatus::Obtained);

  FakeVideoAds& video = headless.VideoAds();
  std::vector<std::string> events;
  platform.videoAds.Initialize("5500001", true, {[&] { events.emplace_back("init"); }, nullptr});
  video.FinishInitialization();
  VideoShowListener show;
  show.onShowComplete = [&](const std::string& p, ShowCompletionState s) {
    events.push_back(p + (s == ShowCompletionState::Skipped ? " skipped" : " other"));
  };
  platform.videoAds.Show("Android_Rewarded", show);
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Skipped));
  EXPECT_FALSE(video.CompleteShow(ShowCompletionState::Completed));  // answered once
  EXPECT_EQ(events, (std::vector<std::string>{"init", "Android_Rewarded skipped"}));
  EXPECT_EQ(video.LastGameId(), "5500001");
}

}  // namespace
}  // namespace cw
