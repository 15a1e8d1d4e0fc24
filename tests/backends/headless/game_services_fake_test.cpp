/*
 * Checks that the fake game services hold answers back: a request is logged as it is made, but its
 * completion runs only when the test calls DeliverCompletions. The first test goes through the
 * platform's service interface and compares the log and the answers with the order of the calls.
 * The second uses a fake on its own and follows sign-in from refusal through cancellation to
 * success.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backends/headless/fake_game_services.hpp"
#include "backends/headless/headless_platform.hpp"

namespace cw {
namespace {

using Kind = FakeGameServices::Call::Kind;

TEST(FakeGameServices, RecordsEveryCallInOrderAndAnswersWhenTold) {
  HeadlessPlatform headless;
  FakeGameServices& fake = headless.GameServices();
  IGameServices& services = headless.Services().gameServices;
  EXPECT_EQ(&services, &fake);

  std::vector<bool> answers;
  const auto keep = [&answers](bool taken) { answers.push_back(taken); };
  services.ReportScore(5, "board", keep);  // signed out: recorded, refused
  fake.SetSignedIn(true);
  services.ReportScore(70000, "board", keep);
  services.ReportProgress("ach", 100, keep);
  // An answer is settled when the report is made, not when it is delivered: the two signed-in
  // reports above still get true, and only the next one gets false.
  fake.SetReportResult(false);
  services.ReportProgress("ach", 50, keep);
  EXPECT_TRUE(services.ShowAchievements());
  EXPECT_TRUE(answers.empty());  // nothing until delivered
  // Five calls but four answers: ShowAchievements is logged yet leaves no completion to deliver.
  EXPECT_EQ(fake.DeliverCompletions(), 4u);
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true, false}));

  const auto& calls = fake.Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, Kind::Score);
  EXPECT_FALSE(calls[0].signedIn);
  EXPECT_EQ(calls[1].score, 70000);
  EXPECT_EQ(calls[1].id, "board");
  EXPECT_TRUE(calls[1].signedIn);
  EXPECT_EQ(calls[2].kind, Kind::Progress);
  EXPECT_EQ(calls[2].percent, 100);
  EXPECT_EQ(calls[3].percent, 50);
  EXPECT_EQ(calls[4].kind, Kind::ShowAchievements);
  EXPECT_EQ(fake.CallsOf(Kind::Progress).size(), 2u);
}

TEST(FakeGameServices, SignInAnswersAsSetAndSignsInOnDelivery) {
  FakeGameServices fake;
  std::optional<SignInStatus> silent;
  std::optional<SignInStatus> prompted;
  fake.SignInSilently([&silent](SignInStatus s) { silent = s; });
  fake.DeliverCompletions();
  EXPECT_EQ(silent, SignInStatus::NotSignedIn);
  EXPECT_FALSE(fake.ShowLeaderboards());

  fake.SetPromptAnswer(SignInStatus::Canceled);
  fake.SignInWithPrompt([&prompted](SignInStatus s) { prompted = s; });
  fake.DeliverCompletions();
  EXPECT_EQ(prompted, SignInStatus::Canceled);
  EXPECT_FALSE(fake.IsSignedIn());

  fake.SetPromptAnswer(SignInStatus::Success);
  fake.SignInWithPrompt([&](SignInStatus s) {
    prompted = s;
    EXPECT_TRUE(fake.IsSignedIn());  // already signed in when the completion runs
    fake.ReportScore(1, "board", nullptr);
  });
  EXPECT_FALSE(fake.IsSignedIn());
  EXPECT_EQ(fake.DeliverCompletions(), 1u);  // the report's answer waits for the next delivery
  EXPECT_EQ(prompted, SignInStatus::Success);
  // The report made inside the completion passed no callback, but it still takes a place in the
  // queue.
  EXPECT_EQ(fake.PendingCompletions(), 1u);
  EXPECT_EQ(fake.PlayerName(), "Tester");
  // The canceled and the successful prompt; the silent attempt is not counted under this kind.
  EXPECT_EQ(fake.CallsOf(Kind::SignInWithPrompt).size(), 2u);
}

}  // namespace
}  // namespace cw
