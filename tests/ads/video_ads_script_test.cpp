/*
 * Checks a video ad component against a fake network that answers only when the test tells it to,
 * so the state between a request and its answer can be examined. Initialisation has to finish
 * before a load is passed on, and a load has to finish before the video counts as ready; showing
 * the video uses it up.
 */
#include <gtest/gtest.h>

#include "ads/video_ads_script.hpp"
#include "backends/headless/fake_ads.hpp"
#include "engine/engine.hpp"

namespace cw {
namespace {

class VideoAdsScriptTest : public ::testing::Test {
 protected:
  // The two game ids differ, so a test can tell which platform's id was picked.
  VideoAdsScript& Make(AdsPlatform platform = AdsPlatform::Android) {
    AdIdentifiers ids = BuiltInAdIdentifiers();
    ids.androidGameId = "1234567";
    ids.iosGameId = "7654321";
    ids.testMode = true;
    ids.platform = platform;
    return *engine.CreateObject("Ads")->AddComponent<VideoAdsScript>(video, ids);
  }

  Engine engine;
  FakeVideoAds video;
  int runs = 0;
};

TEST_F(VideoAdsScriptTest, BeforeItsInitialisationNothingLoadsAndNothingIsReady) {
  VideoAdsScript& script = Make();
  script.LoadAd();
  EXPECT_EQ(video.CallCount("Load"), 0u);
  EXPECT_FALSE(script.IsLoaded());
  script.InitializeAds([&] { ++runs; });
  // The text joins the Android game id set in Make with its test mode; runs stays 0 until the
  // network answers.
  EXPECT_EQ(video.Calls().back(), "Initialize 1234567 test");
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(script.IsLoaded());
}

TEST_F(VideoAdsScriptTest, LoadsShowsAndLoadsAgain) {
  VideoAdsScript& script = Make();
  // Asking from the callback matters: a LoadAd made before initialisation sends no load to the
  // network.
  script.InitializeAds([&] { script.LoadAd(); });
  video.FinishInitialization();
  EXPECT_TRUE(script.IsInitialized());
  ASSERT_EQ(video.PendingLoads("Android_Interstitial"), 1u);
  ASSERT_TRUE(video.FinishLoad("Android_Interstitial"));
  EXPECT_TRUE(script.IsLoaded());
  script.ShowAd([&] { ++runs; });
  // Whatever the completion state, the follow-up runs and the next video is asked for.
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Skipped));
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(script.IsLoaded());
  EXPECT_EQ(video.PendingLoads("Android_Interstitial"), 1u);
}

TEST_F(VideoAdsScriptTest, AFailedInitialisationLeavesItUnready) {
  VideoAdsScript& script = Make();
  script.InitializeAds([&] { ++runs; });
  video.FinishInitialization(false);
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(script.IsInitialized());
  script.LoadAd();
  EXPECT_EQ(video.CallCount("Load"), 0u);
}

TEST_F(VideoAdsScriptTest, OnIosUsesTheIosIds) {
  VideoAdsScript& script = Make(AdsPlatform::Ios);
  EXPECT_EQ(script.GameId(), "7654321");
  EXPECT_EQ(script.AdUnitId(), "iOS_Interstitial");
}

TEST_F(VideoAdsScriptTest, AnEventAfterTheComponentIsGoneDoesNothing) {
  VideoAdsScript& script = Make();
  script.InitializeAds([&] { ++runs; });
  script.GetObject().Destroy();
  // After this flush the component is gone, so the network's answer below arrives too late and
  // must not run the callback.
  engine.FlushDestroyed();
  video.FinishInitialization();
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace cw
