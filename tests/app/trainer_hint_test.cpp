// The headless `hint` against `cardwright analyze --hand` on the same dealt cards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_runner.hpp"

namespace cw::app {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::RunCardwright;

// Wiping the folder first keeps prefs and game data of an earlier run out of this one. Each caller
// passes its own name, since two tests sharing one would delete each other's files.
fs::path Fresh(const std::string& name) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The text after `"key": ` up to the next comma or closing bracket, from `from` on.
std::string ValueAfter(const std::string& json, const std::string& key, std::size_t from,
                       std::size_t* end = nullptr) {
  // A plain text search, not a JSON parse: it takes the first match at or after `from`, even one
  // in a later object. A missing key gives an empty string and leaves `end` unset.
  const std::string opening = "\"" + key + "\": ";
  std::size_t at = json.find(opening, from);
  if (at == std::string::npos) return {};
  at += opening.size();
  std::size_t stop = at;
  // An array is taken whole with its brackets, because the commas inside it would end the value
  // early. A nested array would be cut at its first closing bracket.
  if (json[at] == '[') {
    stop = json.find(']', at) + 1;
  } else {
    while (stop < json.size() && json[stop] != ',' && json[stop] != '}') ++stop;
  }
  if (end != nullptr) *end = stop;
  std::string value = json.substr(at, stop - at);
  if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// Kept as printed text, so the per-credit figures can be compared with the analyzer's columns
// digit for digit.
struct Hold {
  std::string perCreditAt5;
  std::string perCreditAt1;
  std::string cost;
};

class TrainerHint : public ::testing::TestWithParam<const char*> {};

// A plain, a wild-deuce, a joker and a two-joker table: a seeded deal at the default five
// credits and seven hands, then `hint`.
TEST_P(TrainerHint, HoldsAreTheAnalyzersAndCostsFollowFromThem) {
  const std::string variant = GetParam();
  const fs::path dir = Fresh("trainer_hint_" + variant);
  const std::string data = "'" + dir.string() + "'";
  // No bonus prompt in the way of the keys.
  ASSERT_EQ(RunCardwright("prefs --data-dir " + data + " --set 'BonusTime=12/31/2099 10:00:00'", "",
                          "prefs")
                .exitCode,
            0);
  // The seed comes before the key that deals, so the deal repeats from run to run. `hint` is
  // refused without a dealt hand, so it waits until after the deal.
  const CommandResult played =
      RunCardwright("--headless --variant " + variant + " --data-dir " + data + " --cache-dir '" +
                        (dir / "cache").string() + "' --script -",
                    "wait 1\nseed 5\nkey space\nwait 4\nhint\nquit\n", "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string& json = played.out;
  EXPECT_EQ(ValueAfter(json, "variant", 0), variant);
  EXPECT_EQ(ValueAfter(json, "bet", 0), "5");
  EXPECT_EQ(ValueAfter(json, "hands", 0), "7");
  std::string dealt = ValueAfter(json, "dealt", 0);
  ASSERT_GE(dealt.size(), 2u) << json;
  // The brackets go here and the separators below, so `[a, b, c]` becomes `a b c`, the form handed
  // to `--hand`.
  dealt = dealt.substr(1, dealt.size() - 2);
  for (std::size_t comma = dealt.find(", "); comma != std::string::npos; comma = dealt.find(", ")) {
    dealt.replace(comma, 2, " ");
  }
  std::map<std::string, Hold> hinted;
  // Every hold object opens with this text, so reading the fields from `at` on finds those of that
  // hold. Searching again from `at + 1` moves past the match just handled.
  for (std::size_t at = json.find("{\"hold\": "); at != std::string::npos;
       at = json.find("{\"hold\": ", at + 1)) {
    Hold hold{ValueAfter(json, "per_credit_at_5", at), ValueAfter(json, "per_credit_at_1", at),
              ValueAfter(json, "cost", at)};
    hinted[ValueAfter(json, "hold", at)] = hold;
  }
  // Five cards, each held or let go, make 2^5 = 32 holds. The map is keyed by hold, so a repeated
  // one would leave fewer.
  ASSERT_EQ(hinted.size(), 32u) << json;

  const CommandResult analysed =
      RunCardwright("analyze " + variant + " --hand '" + dealt + "'", "", "analyze");
  ASSERT_EQ(analysed.exitCode, 0) << analysed.err;
  std::istringstream lines(analysed.out);
  std::string line;
  std::getline(lines, line);  // the header
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    // The columns are split at tabs: 0 is the hold, 2 its worth per credit at five credits, 3 the
    // same at one credit.
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 4u) << line;
    rows.push_back(fields);
  }
  ASSERT_EQ(rows.size(), 32u) << analysed.out;
  // At five credits both rank by the same rule.
  EXPECT_EQ(ValueAfter(json, "best", 0), rows.front()[0]);
  // The first row counts as the best hold, which the check of `best` above has just compared with
  // the hint's own choice.
  const double best = std::stod(rows.front()[2]);
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    ASSERT_EQ(hinted.count(row[0]), 1u);
    const Hold& hold = hinted[row[0]];
    EXPECT_EQ(hold.perCreditAt5, row[2]);
    EXPECT_EQ(hold.perCreditAt1, row[3]);
    // Seven hands of five credits: 35 x the per-credit difference, to the hundredth.
    const double cost = 35 * (best - std::stod(row[2]));
    // A best of 0.94 against 0.84 costs 35 x 0.10 = 3.50. Rounding to the hundredth can be off by
    // 0.005; the last 0.0001 leaves room for floating-point error.
    EXPECT_NEAR(std::stod(hold.cost), cost, 0.0051);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, TrainerHint,
                         ::testing::Values("jacks_or_better", "deuces_wild", "joker_poker",
                                           "double_joker_poker"));

// With the trainer on, the H key's hint and the MISTAKE a changed hold gets at DRAW are in the
// dump, with the figures `hint` gives for the same dealt cards.
TEST(TrainerHintCommand, TheDumpShowsTheHintAndTheMistake) {
  const fs::path dir = Fresh("trainer_hint_dump");
  const std::string data = "'" + dir.string() + "'";
  ASSERT_EQ(RunCardwright("prefs --data-dir " + data +
                              " --set 'BonusTime=12/31/2099 10:00:00' --set isTrainer=True",
                          "", "prefs")
                .exitCode,
            0);
  // Dumped three times: after H, after the first card's hold is changed and space pressed, and
  // after a second space and a wait.
  const std::string text = "dump GameView/BG/Safe Box/MessageBoard/MessageText\n";
  const CommandResult played =
      RunCardwright("--headless --variant jacks_or_better --data-dir " + data + " --cache-dir '" +
                        (dir / "cache").string() + "' --script -",
                    "wait 1\nseed 5\nkey space\nwait 4\nhint\nkey h\n" + text +
                        "key 1\nkey space\n" + text + "key space\nwait 6\n" + text + "quit\n",
                    "play");
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::string& out = played.out;
  // `hint` runs before the first dump, so its JSON comes first in the output and a search from 0
  // finds it.
  const std::string best = ValueAfter(out, "best", 0);
  ASSERT_EQ(best.size(), 5u) << out;
  std::string changed = best;
  // Flips the first card's place as `key 1` does in the script: `0----` becomes `-----`, and
  // `-----` becomes `0----`.
  changed[0] = changed[0] == '-' ? '0' : '-';
  std::string bestWorth;
  std::string changedCost;
  bool changedIsMistake = false;
  for (std::size_t at = out.find("{\"hold\": "); at != std::string::npos;
       at = out.find("{\"hold\": ", at + 1)) {
    const std::string hold = ValueAfter(out, "hold", at);
    if (hold == best) bestWorth = ValueAfter(out, "expected", at);
    if (hold == changed) {
      changedCost = ValueAfter(out, "cost", at);
      changedIsMistake = ValueAfter(out, "mistake", at) == "true";
    }
  }
  // The message is expected for a mistake alone, so a deal where this change costs nothing must
  // stop the test here instead of failing further down.
  ASSERT_TRUE(changedIsMistake) << "letting the first card go is no mistake on this deal: " << out;
  const std::size_t hint = out.find("\"text\":\"BEST HOLD  EV " + bestWorth + " PER HAND\"");
  EXPECT_NE(hint, std::string::npos) << out;
  const std::size_t mistake = out.find("\"text\":\"MISTAKE  BEST: ");
  ASSERT_NE(mistake, std::string::npos) << out;
  // Output order stands for time order: the hint was on the board before the mistake. A missing
  // hint is `npos`, the largest value, and fails here too.
  EXPECT_GT(mistake, hint);
  // The cost ends the first line; the next begins with the chosen hold's worth.
  const std::string cost = "  COST " + changedCost + " CREDITS\\nYOURS EV ";
  EXPECT_NE(out.find(cost, mistake), std::string::npos) << out;
}

// Without `--variant` no game is opened, so the script's second line, `hint`, stops the run with
// exit code 2 and names that line.
TEST(TrainerHintCommand, NeedsADealtHand) {
  const fs::path dir = Fresh("trainer_hint_lobby");
  const CommandResult result =
      RunCardwright("--headless --data-dir '" + dir.string() + "' --cache-dir '" +
                        (dir / "cache").string() + "' --script -",
                    "wait 1\nhint\n", "lobby");
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("script line 2: hint needs a dealt hand"), std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace cw::app
