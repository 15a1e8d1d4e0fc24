/*
 * Runs the executable's `history` command on folders in four states: without a store, with a file
 * that is no database, with damaged rows around a good one, and after a scripted session. Each
 * test prepares its folder first, then starts the command as a process of its own and judges its
 * exit status, its output and, in places, the files left behind. Stored rounds link the steps:
 * SqliteHistory or a headless game writes them and the command reads them back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_runner.hpp"
#include "backends/desktop/sqlite_history.hpp"
#include "backends/headless/recording_log.hpp"

namespace cw::app {
namespace {

using testing::Has;
using testing::Texts;
namespace fs = std::filesystem;
using testing::CommandResult;
using testing::RunCardwright;

// Each test needs a name of its own: ctest runs tests side by side, and a shared name would let
// one test delete the folder another is using.
fs::path Fresh(const std::string& name) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(HistoryCommand, AFolderWithoutHistorySaysSoAndCreatesNothing) {
  const fs::path dir = Fresh("history_command_empty");
  const CommandResult result =
      RunCardwright("history --data-dir '" + dir.string() + "' --json", "", "empty");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Has(result.out, "no rounds recorded yet")) << result.out;
  EXPECT_FALSE(fs::exists(dir / "history.sqlite"));
  EXPECT_EQ(RunCardwright("history --bogus", "", "usage").exitCode, 2);
}

TEST(HistoryCommand, ADamagedStoreIsSetAsideAndReportedEmpty) {
  const fs::path dir = Fresh("history_command_damaged");
  {
    std::ofstream out(dir / "history.sqlite", std::ios::binary);
    // A SQLite database starts with a fixed header text, so 3000 bytes of Z cannot pass for one.
    // The block closes the stream, so all of them are written before the command looks.
    out << std::string(3000, 'Z');
  }
  const CommandResult result =
      RunCardwright("history --data-dir '" + dir.string() + "'", "", "bad");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Has(result.err, "was damaged")) << result.err;
  EXPECT_TRUE(fs::exists(dir / "history.sqlite.corrupt"));
  EXPECT_TRUE(Has(result.out, "0 ROUNDS")) << result.out;
}

// Rows no game could have written (cards past the deck's, the lowest 64-bit payout) are left out
// with a line each; the good row around them is still shown and counted.
TEST(HistoryCommand, DamagedRowsAreSkippedWithALineEach) {
  const fs::path dir = Fresh("history_command_bad_rows");
  {
    RecordingLog log;
    SqliteHistory history(dir.string(), log);
    ASSERT_TRUE(history.IsOpen());
    RoundRecord good;
    good.variant = "jacks_or_better";
    good.time = 639'000'000'000'000'000;
    good.denom = 5;
    good.bet = 1;
    good.hands = 3;
    good.dealt = {111, 211, 304, 407, 109};
    good.held = {true, true, false, false, false};
    // The two held cards, 111 and 211, stay in place and the other three change, so the good row
    // agrees with itself.
    good.drawn = {111, 211, 305, 408, 110};
    good.counts = {{41, 3}};
    good.payout = 3;
    good.cashAfter = 29'995;
    RoundRecord badCards = good;
    badCards.dealt = {999, 204, 307, 114, 302};
    RoundRecord badPayout = good;
    badPayout.payout = INT64_MIN;
    // The order gives the round numbers expected below: 1 and 3 are damaged, 2 is good. With the
    // good row in the middle, a reader that stopped at the first damaged one would fail.
    for (const RoundRecord* round : {&badCards, &good, &badPayout})
      ASSERT_TRUE(history.Append(*round).has_value());
  }
  for (const std::string format : {"", " --json"}) {
    const CommandResult result =
        RunCardwright("history --data-dir '" + dir.string() + "'" + format, "", "rows");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(Has(result.err, "round 1 is damaged")) << result.err;
    EXPECT_TRUE(Has(result.err, "round 3 is damaged")) << result.err;
    EXPECT_FALSE(Has(result.err, "round 2 ")) << result.err;
    // The totals come from round 2 alone: one round of 3 hands, not three rounds of 9.
    EXPECT_TRUE(Has(result.out, "1 ROUNDS  3 HANDS")) << result.out;
  }
}

// A scripted session, then the HISTORY screen and the command on the same folder: every text
// the command gives for the rounds, the figures and the fairness check is on the screen.
TEST(HistoryCommand, TheScreenShowsWhatTheCommandPrintsAfterAScriptedSession) {
  const fs::path dir = Fresh("history_command_session");
  const std::string data = "'" + dir.string() + "'";
  // No bonus prompt in the way of the keys.
  ASSERT_EQ(RunCardwright("prefs --data-dir " + data + " --set 'BonusTime=12/31/2099 10:00:00'", "",
                          "prefs")
                .exitCode,
            0);
  const std::string table = "GameView/BG/Safe Box";
  std::string script =
      "wait 1\n"
      "tap MainView/BG/Safe Box/ScrollView/GameListPanel/Game3\n"
      "wait 1\n"
      "seed 11\n";
  // A round takes two presses of space, so eight presses make the four rounds counted below.
  for (int round = 0; round < 4; ++round) script += "key space\nwait 3\nkey space\nwait 5\n";
  script += "tap " + table +
            "/Option\n"
            "tap GameView/Options/Popup/History\n"
            "wait 1\n"
            "dump GameView/History\n"
            "tap GameView/History/Popup/Previous\n"
            "dump GameView/History/Popup/RoundLine\n"
            "quit\n";
  const CommandResult played = RunCardwright("--headless --data-dir " + data + " --cache-dir '" +
                                                 (dir / "cache").string() + "' --script -",
                                             script, "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const CommandResult json = RunCardwright("history --data-dir " + data + " --json", "", "json");
  ASSERT_EQ(json.exitCode, 0) << json.err;

  const std::vector<std::string> texts = Texts(json.out, "text");
  // Four rounds, the session, one variant, one deck: seven texts and the deck's cells.
  ASSERT_GE(texts.size(), 7u) << json.out;
  EXPECT_TRUE(Has(texts[0], "DEUCES WILD")) << texts[0];
  // One check covers both searches: if the heading is missing, the inner find gives npos, and a
  // search from npos finds nothing either.
  const std::size_t split =
      played.out.find("\"RoundLine\"", played.out.find("ROUND 4 OF THE LAST 4"));
  ASSERT_NE(split, std::string::npos) << played.out;
  // Texts 0 to 3 are the rounds, oldest first. The screen shows one round at a time, so those are
  // left to the checks below.
  for (std::size_t i = 4; i < texts.size(); ++i) {
    EXPECT_TRUE(Has(played.out, texts[i])) << texts[i] << "\n" << played.out;
  }
  EXPECT_TRUE(Has(played.out, "4 ROUNDS")) << played.out;
  // The screen opens on the newest round; one step back shows the one before it.
  const std::string screen = played.out.substr(0, played.out.rfind("\"RoundLine\""));
  // The last "RoundLine" belongs to the dump made after Previous, so cutting there leaves the
  // screen as it opened, on texts[3]. The added quotes demand the whole text, not a part of a
  // longer one.
  EXPECT_TRUE(Has(screen, "\"" + texts[3] + "\"")) << texts[3];
  EXPECT_TRUE(Has(played.out.substr(played.out.rfind("\"RoundLine\"")), "\"" + texts[2] + "\""))
      << texts[2];
  const std::vector<std::string> results = Texts(json.out, "result");
  ASSERT_EQ(results.size(), 4u);
  EXPECT_TRUE(Has(screen, results[3])) << results[3];
}

}  // namespace
}  // namespace cw::app
