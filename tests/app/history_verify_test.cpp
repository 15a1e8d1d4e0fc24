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

// A fresh data folder, quoted for a command line, with the start-up bonus put off so that no
// dialog stands over the lobby when a script opens a table.
std::string FreshFolderWithBonusPutOff(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = "'" + dir.string() + "'";
  EXPECT_EQ(RunCardwright("prefs --data-dir " + data + " --set 'BonusTime=12/31/2099 10:00:00'", "",
                          "prefs")
                .exitCode,
            0);
  return data;
}

TEST(HistoryVerify, EveryRoundOfAScriptedSessionFollowsFromItsSeedUntilOneIsChanged) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "history_verify_session";
  const std::string data = FreshFolderWithBonusPutOff(dir);
  ASSERT_FALSE(::testing::Test::HasFailure());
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

// The dump's value of `key` in each line that has it, as the dump writes it.
std::vector<std::string> DumpValues(const std::string& out, const std::string& key) {
  std::vector<std::string> values;
  const std::string opening = "\"" + key + "\":";
  for (std::size_t at = out.find(opening); at != std::string::npos; at = out.find(opening, at)) {
    at += opening.size();
    const std::size_t end = out.find_first_of(",}", out[at] == '"' ? out.find('"', at + 1) : at);
    values.push_back(out.substr(at, end - at));
  }
  return values;
}

TEST(HistoryVerify, TheTableShowsEachRoundsCommitmentFromBeforeItsDealToItsPayout) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "history_verify_commitment";
  const std::string data = FreshFolderWithBonusPutOff(dir);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const std::string shown = "dump GameView/BG/Safe Box/Commitment\n";
  std::string script =
      "wait 1\n"
      "tap MainView/BG/Safe Box/ScrollView/GameListPanel/Game3\n"
      "wait 1\n"
      "seed 5\n"
      "wait 1\n";
  // Before each deal and after it; once the last draw is paid, the next round's.
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds; ++round)
    script += shown + "key space\nwait 3\n" + shown + "key space\nwait 5\n";
  script += shown + "quit\n";
  const CommandResult played = RunCardwright("--headless --data-dir " + data + " --cache-dir '" +
                                                 (dir / "cache").string() + "' --script -",
                                             script, "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::vector<std::string> texts = DumpValues(played.out, "text");
  ASSERT_EQ(texts.size(), 2u * kRounds + 1);
  // Readable on the smallest phone: never shrunk below its size.
  for (const std::string& size : DumpValues(played.out, "fontSize")) EXPECT_EQ(size, "20");

  const CommandResult json = RunCardwright("history --json --data-dir " + data, "", "json");
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const std::vector<std::string> seeds = Texts(json.out, "seed");
  ASSERT_EQ(seeds.size(), static_cast<std::size_t>(kRounds));
  for (std::size_t round = 0; round < seeds.size(); ++round) {
    // The first 16 of the 64 digits, as the history and any SHA-256 tool give them.
    const std::string digest = Sha256Sum(seeds[round]);
    const std::string expected =
        "\"SHA-256\\n" + digest.substr(0, 8) + "\\n" + digest.substr(8, 8) + "\"";
    EXPECT_EQ(texts[2 * round], expected) << "before deal " << round + 1;
    EXPECT_EQ(texts[2 * round + 1], expected) << "during round " << round + 1;
  }
  // Once the last round is paid, the next round's commitment is up: not the last one's.
  EXPECT_NE(texts.back(), texts[2 * kRounds - 1]);
}

}  // namespace
}  // namespace cw::app
