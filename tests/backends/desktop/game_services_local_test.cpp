/*
 * Drives the local game services client through an engine scene with scripted taps and reads the
 * outcome from its callbacks, its store and the text on its screens. A request posts a completion
 * that a later frame delivers, so the helpers make the call, run a frame and return what arrived.
 * Open() replaces the client on the same folder, which shows what is kept between runs. Reports
 * and screens need a sign-in first. The last tests cover a damaged store, an unusable folder, a
 * client without a scene and the text formatting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/desktop/game_services_screens.hpp"
#include "backends/desktop/local_game_services.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/headless/script_runner.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "root_views.hpp"
#include "support/temp_folder.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

constexpr Vec2 kWin{640, 1136};
const std::vector<GameServiceEntry> kBoards = {{"board_total", "TOTAL WINNINGS"},
                                               {"board_rounds", "ROUNDS"}};
const std::vector<GameServiceEntry> kAchievements = {
    {"ach_royal", "ROYAL FLUSH"}, {"ach_flush", "FLUSH"}, {"ach_5", "5 GAMES"}};

// A missing object or label comes back as a text naming the path, so a failed comparison says what
// was not found and no test follows a null pointer.
std::string TextAt(const Engine& engine, const std::string& path) {
  const Object* object = engine.FindByPath(path);
  if (object == nullptr) return "<no " + path + ">";
  const Label* label = object->GetComponent<Label>();
  return label != nullptr ? label->Text() : "<no label at " + path + ">";
}

// A scene with the game's four roots, the client attached after them, and a script driver.
class LocalGameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CreateRootViews(engine, kWin);
    Open();
  }

  // A new run of the client on the same data folder.
  void Open() {
    // SetUp comes here with no client yet. Later calls destroy the old client before the new one
    // opens the folder, and the frame between them keeps GameServicesView paths from finding the
    // previous run's root.
    if (client) {
      client.reset();
      driver.Step();  // the old root goes at the end of this frame
    }
    client = std::make_unique<LocalGameServices>(folder.Path(), log);
    client->Attach(engine, kWin);
    client->Register(kBoards, kAchievements);
  }

  // The tap runs frames of its own, so its effects on the scene are there on return. True means
  // that the tap was made, not that the object reacted: a button behind a dialog still gives true.
  bool Tap(const std::string& path) {
    std::ostringstream out;
    return runner.RunLine("tap GameServicesView/" + path, out).ok;
  }
  Object* At(const std::string& path) const {
    return engine.FindByPath("GameServicesView/" + path);
  }
  std::string Text(const std::string& path) const {
    return TextAt(engine, "GameServicesView/" + path);
  }

  // The callback writes to a local, so it has to run within the one frame stepped here. With no
  // answer by then the result stays nullopt, which equals no status.
  std::optional<SignInStatus> SilentSignIn() {
    std::optional<SignInStatus> result;
    client->SignInSilently([&result](SignInStatus status) { result = status; });
    driver.Step();
    return result;
  }
  // Prompted sign-in answered by tapping the dialog's button (or none when `button` is empty).
  std::optional<SignInStatus> PromptedSignIn(const std::string& button) {
    std::optional<SignInStatus> result;
    client->SignInWithPrompt([&result](SignInStatus status) { result = status; });
    // An empty button is for cases where no dialog opens. With a dialog left open, the callback
    // would still be waiting when the local it writes to is gone.
    if (!button.empty()) {
      EXPECT_TRUE(Tap("SignInDialog/Panel/" + button));
    }
    driver.Step();
    return result;
  }
  // ASSERT_EQ needs a void function, and on a mismatch it leaves only this helper: the calling
  // test goes on.
  void SignIn() { ASSERT_EQ(PromptedSignIn("SignInButton"), SignInStatus::Success); }

  // nullopt does not equal false, so EXPECT_EQ(Score(500), false) passes on a refusal but not on a
  // report that was never answered.
  std::optional<bool> Score(std::int64_t score, const std::string& id = "board_total") {
    std::optional<bool> result;
    client->ReportScore(score, id, [&result](bool taken) { result = taken; });
    driver.Step();
    return result;
  }
  std::optional<bool> Progress(const std::string& id, double percent) {
    std::optional<bool> result;
    client->ReportProgress(id, percent, [&result](bool taken) { result = taken; });
    driver.Step();
    return result;
  }

  // Members are destroyed from the last to the first: the client goes while the engine, the log
  // and the folder it was given still exist, and the folder goes last.
  test::TempFolder folder;
  RecordingLog log;
  Engine engine;
  FrameDriver driver{engine};
  ScriptRunner runner{engine, driver, nullptr};
  std::unique_ptr<LocalGameServices> client;
};

TEST_F(LocalGameServicesTest, SilentSignInWorksOnlyAfterThePlayerOnceSaidSignIn) {
  EXPECT_EQ(SilentSignIn(), SignInStatus::NotSignedIn);
  EXPECT_FALSE(client->IsSignedIn());
  EXPECT_EQ(client->PlayerName(), "");
  EXPECT_EQ(At("SignInDialog"), nullptr);  // the silent one never asks

  client->SignInWithPrompt(nullptr);
  driver.Step();
  ASSERT_NE(At("SignInDialog"), nullptr);
  EXPECT_EQ(Text("SignInDialog/Panel/Title"), "SIGN IN TO GAME SERVICES?");
  EXPECT_EQ(Text("SignInDialog/Panel/SignInButton/Text"), "SIGN IN");
  EXPECT_EQ(Text("SignInDialog/Panel/NotNowButton/Text"), "NOT NOW");
  ASSERT_TRUE(Tap("SignInDialog/Panel/SignInButton"));
  driver.Step();
  EXPECT_TRUE(client->IsSignedIn());
  EXPECT_EQ(client->PlayerName(), "Player");
  EXPECT_EQ(At("SignInDialog"), nullptr);

  Open();
  EXPECT_FALSE(client->IsSignedIn());  // each run signs in again
  EXPECT_EQ(SilentSignIn(), SignInStatus::Success);
  EXPECT_TRUE(client->IsSignedIn());
  // Remembered: a prompted sign-in no longer needs to ask.
  Open();
  EXPECT_EQ(PromptedSignIn(""), SignInStatus::Success);
  EXPECT_EQ(At("SignInDialog"), nullptr);
}

TEST_F(LocalGameServicesTest, NotNowKeepsTheSilentSignInFailingButAPlayerTapAsksAgain) {
  EXPECT_EQ(PromptedSignIn("NotNowButton"), SignInStatus::Canceled);
  EXPECT_FALSE(client->IsSignedIn());
  // The refusal is stored as an answer of its own. After the next Open it keeps the silent sign-in
  // failing, yet a prompted one still shows the dialog.
  EXPECT_EQ(client->Store().Answer(), SignInAnswer::Declined);

  Open();
  EXPECT_EQ(SilentSignIn(), SignInStatus::NotSignedIn);
  EXPECT_EQ(At("SignInDialog"), nullptr);
  // Two requests while the question is open: one dialog, one answer for both.
  std::vector<SignInStatus> answers;
  client->SignInWithPrompt([&answers](SignInStatus s) { answers.push_back(s); });
  client->SignInWithPrompt([&answers](SignInStatus s) { answers.push_back(s); });
  driver.Step();
  ASSERT_NE(At("SignInDialog"), nullptr);
  // A second object of the same name would be found under #1, so null here means that both
  // requests share one dialog.
  EXPECT_EQ(engine.FindByPath("GameServicesView/SignInDialog#1"), nullptr);
  ASSERT_TRUE(Tap("SignInDialog/Panel/SignInButton"));
  driver.Step();
  EXPECT_EQ(answers, (std::vector<SignInStatus>{SignInStatus::Success, SignInStatus::Success}));
}

TEST_F(LocalGameServicesTest, CompletionsRunOnALaterFrameNeverInsideTheCall) {
  // Answered during a frame (a button's click in the input phase): not in that frame's Update.
  std::optional<SignInStatus> result;
  client->SignInWithPrompt([&result](SignInStatus s) { result = s; });
  EXPECT_FALSE(result.has_value());
  driver.Step();
  ASSERT_TRUE(Tap("SignInDialog/Panel/SignInButton"));  // the click is in the last frame run
  EXPECT_FALSE(result.has_value());
  // The signed-in state changes with the delivery and not with the click, so it is still false
  // here, like the result is still empty.
  EXPECT_FALSE(client->IsSignedIn());
  driver.Step();
  EXPECT_EQ(result, SignInStatus::Success);

  // Asked between frames: runs in the next frame.
  int runs = 0;
  bool inner = false;
  client->ReportScore(10, "board_total", [&](bool) {
    ++runs;
    // Asked from a completion: waits for the frame after.
    client->ReportProgress("ach_5", 100, [&](bool) { inner = true; });
  });
  EXPECT_EQ(runs, 0);
  driver.Step();
  EXPECT_EQ(runs, 1);
  // The first frame delivers the score's completion, which posts the progress report. That one is
  // not added to the batch being delivered, so it takes the second frame to set inner.
  EXPECT_FALSE(inner);
  driver.Step();
  EXPECT_TRUE(inner);
  EXPECT_EQ(runs, 1);
}

TEST_F(LocalGameServicesTest, TheBestScoreIsKeptAcrossRuns) {
  EXPECT_EQ(Score(500), false);  // signed out: refused, nothing kept
  EXPECT_EQ(client->Store().BestScore("board_total"), std::nullopt);
  SignIn();
  struct Case {
    std::int64_t report;
    std::int64_t best;
  };
  // The cases run in order on one store. The first has no earlier score to beat, so -40 is kept;
  // treating a missing score as 0 would lose it. The best then goes to 500, stays there through
  // 300, and ends at 1,234,567,890,000, which needs more than 32 bits.
  const Case cases[] = {{-40, -40},  // net winnings can be below zero
                        {500, 500},
                        {300, 500},  // a lower report is taken but keeps the best
                        {500, 500},
                        {std::int64_t{123456789} * 10000, std::int64_t{123456789} * 10000},
                        {0, std::int64_t{123456789} * 10000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Score(c.report), true) << c.report;
    EXPECT_EQ(client->Store().BestScore("board_total"), c.best) << c.report;
  }
  // A board that was not given to Register is refused even while signed in.
  EXPECT_EQ(Score(7, "board_elsewhere"), false);
  EXPECT_EQ(Score(8, "board_elsewhere"), false);
  EXPECT_EQ(log.Count("board_elsewhere"), 1u);  // said once
  Open();
  EXPECT_EQ(client->Store().BestScore("board_total"), std::int64_t{123456789} * 10000);
  // A board without a report has no best at all, which is not the same as a best of 0.
  EXPECT_EQ(client->Store().BestScore("board_rounds"), std::nullopt);
}

TEST_F(LocalGameServicesTest, AchievementProgressNeverGoesDownAndRepeatsAreTaken) {
  EXPECT_EQ(Progress("ach_flush", 100), false);  // signed out
  SignIn();
  struct Case {
    double report;
    bool taken;
    double stored;
  };
  // The stored value carries over from case to case: 40 stays after 20, rises to 100, and stays
  // there after 50, 250 and -5, all of which are taken. NaN cannot be ordered against the stored
  // value, so it is refused and changes nothing.
  const Case cases[] = {
      {40, true, 40},  {20, true, 40},   {100, true, 100}, {100, true, 100},
      {50, true, 100}, {250, true, 100}, {-5, true, 100},  {std::nan(""), false, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Progress("ach_flush", c.report), c.taken) << c.report;
    EXPECT_EQ(client->Store().Progress("ach_flush"), c.stored) << c.report;
  }
  EXPECT_EQ(Progress("ach_unknown", 100), false);
  // A negative report counts as taken but leaves the progress at 0, not at -3.
  EXPECT_EQ(Progress("ach_royal", -3), true);
  EXPECT_EQ(client->Store().Progress("ach_royal"), 0);
  Open();
  EXPECT_EQ(client->Store().Progress("ach_flush"), 100);
}

TEST_F(LocalGameServicesTest, LeaderboardScreenShowsTheBestTotalsAndCloses) {
  EXPECT_FALSE(client->ShowLeaderboards());  // signed out
  EXPECT_EQ(At("LeaderboardScreen"), nullptr);
  SignIn();
  Score(1234567890);
  Score(20);
  // A root made after the client's: showing brings the client's to the front.
  engine.CreateObject("LateView")->SetSize(kWin);
  ASSERT_TRUE(client->ShowLeaderboards());
  EXPECT_TRUE(client->ShowLeaderboards());  // once open, shown again, not doubled
  // The front is the end of the root list, where LateView stood until the screen was shown.
  EXPECT_EQ(engine.Root(engine.RootCount() - 1)->Name(), "GameServicesView");
  EXPECT_EQ(engine.FindByPath("GameServicesView/LeaderboardScreen#1"), nullptr);
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Title"), "LEADERBOARD");
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Player"), "PLAYER: Player");
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Board0/Name"), "TOTAL WINNINGS");
  // The best is shown, not the 20 that was reported last.
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Board0/Score"), "1,234,567,890");
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Board1/Name"), "ROUNDS");
  EXPECT_EQ(Text("LeaderboardScreen/Panel/Board1/Score"), "NO SCORE YET");
  ASSERT_TRUE(Tap("LeaderboardScreen/Panel/CloseButton"));
  EXPECT_EQ(At("LeaderboardScreen"), nullptr);
}

TEST_F(LocalGameServicesTest, AchievementsScreenListsEveryAchievementLockedOrUnlocked) {
  SignIn();
  // One achievement is complete, one is partly done and ach_royal is left without a report, so the
  // list has a row for each of the three states.
  Progress("ach_flush", 100);
  Progress("ach_5", 40);
  ASSERT_TRUE(client->ShowAchievements());
  EXPECT_EQ(Text("AchievementsScreen/Panel/Title"), "ACHIEVEMENTS");
  // Only full progress counts as unlocked, so the 40 percent of ach_5 is not in the sum.
  EXPECT_EQ(Text("AchievementsScreen/Panel/Summary"), "1 OF 3 UNLOCKED");
  const std::string rows = "AchievementsScreen/Panel/List/Content/Row";
  // The rows follow the order given to Register, whatever their progress.
  const std::pair<const char*, const char*> expected[] = {
      {"ROYAL FLUSH", "LOCKED"}, {"FLUSH", "UNLOCKED"}, {"5 GAMES", "40%"}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(Text(rows + std::to_string(i) + "/Name"), expected[i].first);
    EXPECT_EQ(Text(rows + std::to_string(i) + "/State"), expected[i].second);
  }
  EXPECT_EQ(At(rows + "3"), nullptr);
  ASSERT_TRUE(Tap("AchievementsScreen/Panel/CloseButton"));
  EXPECT_EQ(At("AchievementsScreen"), nullptr);
}

TEST_F(LocalGameServicesTest, ItsPanelsAreModal) {
  Object* gameButton = engine.Find("MainView")->CreateChild("Deal");
  gameButton->AddComponent<Image>();
  gameButton->SetSize({200, 200});
  gameButton->SetLocalPosition(0, -450);  // under the dimmer, clear of the panel
  int clicks = 0;
  gameButton->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
  std::ostringstream out;
  // This tap shows that the button can be reached. Without it, the unchanged count further down
  // could also come from a button that no tap ever hits.
  ASSERT_TRUE(runner.RunLine("tap MainView/Deal", out).ok);
  EXPECT_EQ(clicks, 1);

  client->SignInWithPrompt(nullptr);
  driver.Step();
  // The tap itself still succeeds; what the dialog stops is the click, so the count stays at 1.
  ASSERT_TRUE(runner.RunLine("tap MainView/Deal", out).ok);
  EXPECT_EQ(clicks, 1);
  ASSERT_NE(At("SignInDialog"), nullptr);  // a tap beside the panel is no answer
  ASSERT_TRUE(Tap("SignInDialog/Panel/SignInButton"));
  driver.Step();
  ASSERT_TRUE(client->ShowAchievements());
  ASSERT_TRUE(runner.RunLine("tap MainView/Deal", out).ok);
  EXPECT_EQ(clicks, 1);
}

TEST_F(LocalGameServicesTest, ADamagedStoreIsMovedAsideAndANewOneStarted) {
  SignIn();
  Score(900);
  // The client goes first, so the file is not overwritten while its store has it open.
  client.reset();
  driver.Step();
  const std::string path = folder / GameServicesStore::kFileName;
  const std::vector<std::uint8_t> garbage(4096, 0x5A);
  test::WriteBytes(path, garbage);
  Open();
  ASSERT_TRUE(client->Store().IsOpen());
  EXPECT_EQ(client->Store().MovedAsidePath(), path + ".corrupt");
  // The damaged bytes survive unchanged under the new name.
  EXPECT_EQ(test::ReadBytes(path + ".corrupt"), garbage);
  EXPECT_EQ(log.Count("damaged store"), 1u);
  // A fresh start: nobody signed in, no scores, and it works again.
  EXPECT_EQ(SilentSignIn(), SignInStatus::NotSignedIn);
  // The remembered answer went with the old store, so this goes through the dialog again.
  SignIn();
  EXPECT_EQ(Score(100), true);
  EXPECT_EQ(client->Store().BestScore("board_total"), 100);
}

TEST_F(LocalGameServicesTest, WithoutAStoreEverythingFailsQuietly) {
  // The data folder is a file: nothing can be opened there.
  const std::string blocked = folder / "blocked";
  test::WriteBytes(blocked, {1, 2, 3});
  // The new client is made before the assignment destroys the one from SetUp. The two are on
  // different paths, so they do not share a store.
  client = std::make_unique<LocalGameServices>(blocked, log);
  client->Attach(engine, kWin);
  client->Register(kBoards, kAchievements);
  EXPECT_FALSE(client->Store().IsOpen());
  EXPECT_EQ(SilentSignIn(), SignInStatus::Failed);
  // No button is named because no dialog comes: without a store the request fails before the
  // player is asked.
  EXPECT_EQ(PromptedSignIn(""), SignInStatus::Failed);
  EXPECT_EQ(At("SignInDialog"), nullptr);
  EXPECT_EQ(Score(5), false);
  EXPECT_FALSE(client->ShowLeaderboards());
}

TEST_F(LocalGameServicesTest, ScreensAndPromptsNeedAScene) {
  LocalGameServices detached(folder.Path(), log);
  std::optional<SignInStatus> result;
  detached.SignInWithPrompt([&result](SignInStatus s) { result = s; });
  EXPECT_FALSE(detached.ShowAchievements());
  // The refused screen posts nothing, so only the sign-in is waiting.
  EXPECT_EQ(detached.PendingCompletions(), 1u);
  // This client is attached to no engine, so stepping the fixture's driver would not reach it and
  // the test delivers by hand.
  detached.DeliverPostedBefore(1);
  EXPECT_EQ(result, SignInStatus::Failed);
}

TEST(GameServicesText, ThousandsAndAchievementStates) {
  // 999 and 1000 sit on either side of the first comma. The smallest value has no positive
  // counterpart in 64 bits, so negating it to get its digits would overflow.
  const std::pair<std::int64_t, const char*> numbers[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& [value, text] : numbers) EXPECT_EQ(GroupThousands(value), text);
  // Progress is cut, not rounded: 99.9 gives 99%, so a locked achievement does not read as 100%.
  // Below one percent, as with 0.5, the text is LOCKED instead of 0%.
  const std::pair<double, const char*> states[] = {
      {0, "LOCKED"}, {0.5, "LOCKED"}, {40, "40%"}, {99.9, "99%"}, {100, "UNLOCKED"}};
  for (const auto& [progress, text] : states) EXPECT_EQ(AchievementState(progress), text);
}

}  // namespace
}  // namespace cw
