#include <gtest/gtest.h>

#include <vector>

#include "ads/rewarded_ads_button.hpp"
#include "backends/headless/fake_ads.hpp"
#include "engine/engine.hpp"

namespace cw {
namespace {

using Outcome = RewardedOutcome;

// The component on a button of its own, both networks on fakes; the second network is
// initialised, as it is by the time the coin screen opens.
class RewardedAdsButtonTest : public ::testing::Test {
 protected:
  RewardedAdsButtonTest() {
    video.FinishInitialization();
    AdIdentifiers ids = BuiltInAdIdentifiers();
    ids.rewardedAdUnitId = "test-rewarded";
    button = engine.CreateObject("FreeCoin")->AddComponent<RewardedAdsButton>(ads, video, ids);
    button->LoadAd();
  }
  RewardedAdsButton::Callback Record(int id) {
    return [this, id](Outcome outcome) { answers.push_back({id, outcome}); };
  }
  FakeRewarded* FirstNetworkReady() { return ads.FinishRewardedLoad(); }
  void SecondNetworkReady() { ASSERT_TRUE(video.FinishLoad("Android_Rewarded")); }

  struct Answer {
    int id;
    Outcome outcome;
    friend bool operator==(const Answer&, const Answer&) = default;
  };

  Engine engine;
  FakeAdClient ads;
  FakeVideoAds video;
  RewardedAdsButton* button = nullptr;
  std::vector<Answer> answers;
};

TEST_F(RewardedAdsButtonTest, LoadsFromBothNetworks) {
  EXPECT_EQ(button->AdUnitId(), "Android_Rewarded");
  EXPECT_EQ(video.PendingLoads("Android_Rewarded"), 1u);
  EXPECT_EQ(ads.PendingRewardedLoads(), 1u);
  EXPECT_FALSE(button->IsLoaded());
}

TEST_F(RewardedAdsButtonTest, NothingReadyAnswersNotShownAtOnce) {
  button->ShowAd(Record(1));
  EXPECT_EQ(answers, (std::vector<Answer>{{1, Outcome::NotShown}}));
  EXPECT_EQ(video.CallCount("Show"), 0u);
}

TEST_F(RewardedAdsButtonTest, TheFirstNetworkIsPreferred) {
  FakeRewarded* ad = FirstNetworkReady();
  SecondNetworkReady();
  button->ShowAd(Record(1));
  EXPECT_EQ(ad->showCount, 1);
  EXPECT_FALSE(video.Showing());
  EXPECT_TRUE(answers.empty());
  ad->EarnReward();
  EXPECT_EQ(answers, (std::vector<Answer>{{1, Outcome::Completed}}));
  ad->Close();
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(ads.PendingRewardedLoads(), 1u);  // the next one
}

TEST_F(RewardedAdsButtonTest, AFirstNetworkAdClosedEarlyAnswersSo) {
  FakeRewarded* ad = FirstNetworkReady();
  button->ShowAd(Record(1));
  ad->Close();
  EXPECT_EQ(answers, (std::vector<Answer>{{1, Outcome::ClosedEarly}}));
  EXPECT_EQ(ads.PendingRewardedLoads(), 1u);
}

TEST_F(RewardedAdsButtonTest, AFirstNetworkAdThatFailsToShowAnswersFalseAndLoadsAnother) {
  FakeRewarded* ad = FirstNetworkReady();
  button->ShowAd(Record(1));
  ad->FailToShow();
  EXPECT_EQ(answers, (std::vector<Answer>{{1, Outcome::NotShown}}));
  EXPECT_EQ(ads.PendingRewardedLoads(), 1u);
}

struct VideoEnd {
  const char* name;
  ShowCompletionState state;
  bool fails;
  Outcome outcome;
};

class SecondNetworkShow : public RewardedAdsButtonTest,
                          public ::testing::WithParamInterface<VideoEnd> {};

// A shown video is used up however it ended: the button is not ready until the next one loads,
// and that one is asked for at once.
TEST_P(SecondNetworkShow, AnswersOnceAndLoadsTheNextVideo) {
  ads.FailRewardedLoad();
  SecondNetworkReady();
  ASSERT_TRUE(button->IsLoaded());
  button->ShowAd(Record(1));
  ASSERT_EQ(video.ShowingPlacement(), "Android_Rewarded");
  if (GetParam().fails) {
    EXPECT_TRUE(video.FailShow());
  } else {
    EXPECT_TRUE(video.CompleteShow(GetParam().state));
  }
  EXPECT_EQ(answers, (std::vector<Answer>{{1, GetParam().outcome}}));
  EXPECT_EQ(video.PendingLoads("Android_Rewarded"), 1u);
  EXPECT_FALSE(button->IsLoaded());
  // The next video serves the next tap.
  SecondNetworkReady();
  EXPECT_TRUE(button->IsLoaded());
  button->ShowAd(Record(2));
  EXPECT_EQ(video.ShowingPlacement(), "Android_Rewarded");
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Completed));
  EXPECT_EQ(answers.back(), (Answer{2, Outcome::Completed}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SecondNetworkShow,
    ::testing::Values(
        VideoEnd{"completed", ShowCompletionState::Completed, false, Outcome::Completed},
        VideoEnd{"skipped", ShowCompletionState::Skipped, false, Outcome::ClosedEarly},
        VideoEnd{"unknown", ShowCompletionState::Unknown, false, Outcome::ClosedEarly},
        VideoEnd{"failed", ShowCompletionState::Unknown, true, Outcome::NotShown}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RewardedAdsButtonTest, AFailedVideoLoadLeavesOnlyTheFirstNetwork) {
  ASSERT_TRUE(video.FailLoad("Android_Rewarded"));
  EXPECT_FALSE(button->IsLoaded());
  EXPECT_EQ(video.PendingLoads("Android_Rewarded"), 0u);
}

TEST_F(RewardedAdsButtonTest, TwoShowsInARowAnswerOnlyTheSecondOnce) {
  ads.FailRewardedLoad();
  SecondNetworkReady();
  button->ShowAd(Record(1));
  button->ShowAd(Record(2));
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Completed));
  EXPECT_EQ(answers, (std::vector<Answer>{{2, Outcome::Completed}}));
}

// The first show went to the first network and the second to the video: the late reward of the
// first ad belongs to a dropped request and must not answer the second.
TEST_F(RewardedAdsButtonTest, ALateRewardOfADroppedShowAnswersNothing) {
  FakeRewarded* ad = FirstNetworkReady();
  SecondNetworkReady();
  button->ShowAd(Record(1));
  button->ShowAd(Record(2));  // the first ad is on screen already, so the video serves this one
  ASSERT_TRUE(video.Showing());
  ad->EarnReward();
  ad->Close();
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Skipped));
  EXPECT_EQ(answers, (std::vector<Answer>{{2, Outcome::ClosedEarly}}));
}

TEST_F(RewardedAdsButtonTest, AnAnswerAfterTheButtonIsGoneDoesNothing) {
  ads.FailRewardedLoad();
  SecondNetworkReady();
  button->ShowAd(Record(1));
  button->GetObject().Destroy();
  engine.FlushDestroyed();
  EXPECT_TRUE(video.CompleteShow(ShowCompletionState::Completed));
  EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace cw
