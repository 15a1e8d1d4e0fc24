#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_runner.hpp"

namespace cw::app {
namespace {

using testing::Has;
using testing::Texts;
namespace fs = std::filesystem;
using testing::CommandResult;
using testing::RunCardwright;

// One SQL statement on the store, as a player or a damaged disk could change it.
void Change(const fs::path& store, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(store.string().c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message != nullptr ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

std::string Sha256Sum(const std::string& text) {
  // The tool any player has; the text is hex digits only.
  FILE* pipe = popen(("printf %s " + text + " | sha256sum").c_str(), "r");
  if (pipe == nullptr) return {};
  char out[128] = {};
  const std::size_t read = std::fread(out, 1, 64, pipe);
  pclose(pipe);
  return std::string(out, read);
}

TEST(HistoryVerify, EveryRoundOfAScriptedSessionFollowsFromItsSeedUntilOneIsChanged) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "history_verify_session";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = "'" + dir.string() + "'";
  ASSERT_EQ(RunCardwright("prefs --data-dir " + data + " --set 'BonusTime=12/31/2099 10:00:00'", "",
                          "prefs")
                .exitCode,
            0);
  std::string script =
      "wait 1\n"
      "tap MainView/BG/Safe Box/ScrollView/GameListPanel/Game3\n"
      "wait 1\n"
      "seed 5\n";
  // Each round doubles up when it won: the pick's cards come from the round's seed too.
  for (int round = 0; round < 25; ++round)
    script += "key space\nwait 3\nkey space\nwait 5\nkey d\nwait 2\nkey 3\nwait 3\n";
  script += "quit\n";
  const CommandResult played = RunCardwright("--headless --data-dir " + data + " --cache-dir '" +
                                                 (dir / "cache").string() + "' --script -",
                                             script, "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;

  const CommandResult verified = RunCardwright("history --verify --data-dir " + data, "", "verify");
  EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
  EXPECT_TRUE(Has(verified.out, "25 ROUNDS FOLLOW FROM THEIR SEEDS")) << verified.out;

  const CommandResult json = RunCardwright("history --json --data-dir " + data, "", "json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_TRUE(Has(json.out, "\"dealer\": ")) << "no round was doubled";
  const std::vector<std::string> seeds = Texts(json.out, "seed");
  const std::vector<std::string> commitments = Texts(json.out, "commitment");
  ASSERT_EQ(seeds.size(), 10u);
  ASSERT_EQ(commitments.size(), 10u);
  for (std::size_t i = 0; i < seeds.size(); i += 3) EXPECT_EQ(Sha256Sum(seeds[i]), commitments[i]);
  EXPECT_TRUE(Has(json.out, "\"verdict\": \"NO SIGN OF BIAS IN")) << json.out;

  // A replacement card changed, then a seed: each names its round.
  const fs::path store = dir / "history.sqlite";
  Change(store,
         "UPDATE deals SET cards = substr(cards, 1, 6) || x'3f' || substr(cards, 8)"
         " WHERE round_id = 9");
  CommandResult broken = RunCardwright("history --verify --data-dir " + data, "", "cards");
  EXPECT_EQ(broken.exitCode, 4);
  EXPECT_TRUE(Has(broken.out, "ROUND 9: ITS CARDS DO NOT FOLLOW FROM THE SEED")) << broken.out;
  EXPECT_TRUE(Has(broken.out, "1 OF 25 ROUNDS DO NOT FOLLOW")) << broken.out;

  Change(store,
         "UPDATE deals SET seed = (CASE substr(seed, 1, 1) WHEN '0' THEN '1' ELSE '0' END)"
         " || substr(seed, 2) WHERE round_id = 14");
  broken = RunCardwright("history --verify --data-dir " + data, "", "seed");
  EXPECT_EQ(broken.exitCode, 4);
  EXPECT_TRUE(Has(broken.out, "ROUND 14: ITS COMMITMENT IS NOT THE SHA-256 OF ITS SEED"))
      << broken.out;

  // The round's own row is held to the seed as well: here a row that says every card was held.
  Change(store, "UPDATE rounds SET dealt = drawn, held = 31 WHERE id = 21");
  broken = RunCardwright("history --verify --data-dir " + data, "", "row");
  EXPECT_TRUE(Has(broken.out, "ROUND 21: ITS FIRST HAND DOES NOT FOLLOW FROM THE SEED"))
      << broken.out;
  EXPECT_TRUE(Has(broken.out, "3 OF 25 ROUNDS")) << broken.out;
}

}  // namespace
}  // namespace cw::app
