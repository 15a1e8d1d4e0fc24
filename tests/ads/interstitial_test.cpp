// When the follow-up of an interstitial runs, and the video standing in for the first network's
// ad. The first network's own interstitial is tested through the game (display_ads_test.cpp).
#include "ads/interstitial.hpp"

#include <gtest/gtest.h>

#include "backends/headless/fake_ads.hpp"
#include "backends/headless/recording_log.hpp"
#include "engine/engine.hpp"
#include "engine/handle.hpp"

namespace cw {
namespace {

class InterstitialTest : public ::testing::Test {
 protected:
  InterstitialTest() {
    Object* ads = engine.CreateObject("Ads");
    display = ads->AddComponent<DisplayAdsScript>(client, consent, log, ids);
    video = ads->AddComponent<VideoAdsScript>(videoAds, ids);
  }
  void LoadVideo() {
    video->InitializeAds([this] { video->LoadAd(); });
    videoAds.FinishInitialization();
    ASSERT_TRUE(videoAds.FinishLoad(videoAds.Calls().back().substr(5)));
    ASSERT_TRUE(video->IsLoaded());
  }
  std::function<void()> FollowUp() {
    return [this] { ++followUps; };
  }

  Engine engine;
  AdIdentifiers ids = BuiltInAdIdentifiers();
  FakeAdClient client;
  FakeConsent consent;
  RecordingLog log;
  FakeVideoAds videoAds;
  Handle<DisplayAdsScript> display;
  Handle<VideoAdsScript> video;
  int followUps = 0;
};

TEST_F(InterstitialTest, NothingReadyRunsTheFollowUpAtOnce) {
  ShowAnyInterstitial(display.Get(), video.Get(), FollowUp());
  EXPECT_EQ(followUps, 1);
  ShowAnyInterstitial(nullptr, nullptr, FollowUp());
  EXPECT_EQ(followUps, 2);
  ShowAnyInterstitial(nullptr, nullptr, {});  // no follow-up is fine too
  EXPECT_EQ(videoAds.CallCount("Show"), 0u);
}

TEST_F(InterstitialTest, TheVideoStandsInWhenTheFirstNetworkHasNone) {
  LoadVideo();
  ShowAnyInterstitial(display.Get(), video.Get(), FollowUp());
  EXPECT_EQ(videoAds.CallCount("Show"), 1u);
  EXPECT_EQ(followUps, 0);  // until the video is over
  ASSERT_TRUE(videoAds.CompleteShow(ShowCompletionState::Completed));
  EXPECT_EQ(followUps, 1);
}

}  // namespace
}  // namespace cw
