// The built executable: headless starts of the game on a real data folder, read back with
// `cardwright prefs`.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_runner.hpp"
#include "services/date_time.hpp"

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::FreshDataDir;
using testing::RunCardwright;

namespace fs = std::filesystem;

// The cache folder sits inside the data folder, so FreshDataDir removes both before the next run
// of a test. The tag goes into the names of the input and output files, so starts with different
// tags keep their output apart.
CommandResult StartHeadless(const fs::path& dir, const std::string& tag) {
  return RunCardwright(
      "--headless --data-dir '" + dir.string() + "' --cache-dir '" + (dir / "cache").string() + "'",
      "", tag);
}

CommandResult Prefs(const fs::path& dir, const std::string& tag) {
  return RunCardwright("prefs --data-dir '" + dir.string() + "'", "", tag);
}

bool Has(const std::string& json, const std::string& text) {
  return json.find(text) != std::string::npos;
}

// The text value of a key, or empty when it is not a string.
std::string TextValue(const std::string& json, const std::string& key) {
  // The opening quote is part of the search, so a key printed as null is not found and gives an
  // empty result. A found value runs from just past that quote to the next one.
  const std::string head = "\"" + key + "\": \"";
  const std::size_t at = json.find(head);
  if (at == std::string::npos) return {};
  const std::size_t start = at + head.size();
  return json.substr(start, json.find('"', start) - start);
}

TEST(GameStart, HeadlessStartsKeepTheirStateInTheDataFolder) {
  // The folder is only cleared, not made, so the first start has to create it as well as the cash
  // file.
  const fs::path dir = FreshDataDir("game_start_test", "twice", false);
  const CommandResult first = StartHeadless(dir, "start_twice_1");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_TRUE(fs::is_regular_file(dir / "playerinfolong.dat"));

  CommandResult prefs = Prefs(dir, "prefs_twice_1");
  ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
  EXPECT_TRUE(Has(prefs.out, "\"Cash\": 30000")) << prefs.out;
  // The comma closes the number: without it a count of 10 or 12 would match too.
  EXPECT_TRUE(Has(prefs.out, "\"OpenCount\": 1,")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"Denom\": null")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"playerinfolong.dat\": {\"cash\": 30000}")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"playerinfo.dat\": {\"missing\": true}")) << prefs.out;
  const std::optional<DateTime> bonus = ParseDateTime(TextValue(prefs.out, "BonusTime"));
  ASSERT_TRUE(bonus.has_value()) << prefs.out;
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  // The stored time must lie within five minutes of now, either way, which leaves room for a slow
  // run.
  EXPECT_LE(std::abs(bonus->UnixSeconds() - now), 300) << prefs.out;

  const CommandResult second = StartHeadless(dir, "start_twice_2");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  prefs = Prefs(dir, "prefs_twice_2");
  // A count of 2 shows that the second start read back the 1 stored by the first.
  EXPECT_TRUE(Has(prefs.out, "\"OpenCount\": 2,")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"Cash\": 30000")) << prefs.out;
  // The bonus time is kept, not moved to the second start.
  EXPECT_EQ(ParseDateTime(TextValue(prefs.out, "BonusTime")), bonus);
}

TEST(GameStart, ADamagedCashFileIsKeptAsideAndReplaced) {
  const fs::path dir = FreshDataDir("game_start_test", "damaged", false);
  ASSERT_EQ(StartHeadless(dir, "start_damaged_1").exitCode, 0);
  // The temporary stream closes at the end of this statement, so the seven bytes are in the file
  // before the next command reads it.
  std::ofstream(dir / "playerinfolong.dat", std::ios::binary | std::ios::trunc) << "garbage";

  CommandResult prefs = Prefs(dir, "prefs_damaged_1");
  // Reading the preferences only reports the damage; the file is still damaged when the start
  // below finds it.
  EXPECT_TRUE(Has(prefs.out, "\"playerinfolong.dat\": {\"error\": ")) << prefs.out;

  const CommandResult start = StartHeadless(dir, "start_damaged_2");
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_TRUE(Has(start.err, "damaged")) << start.err;
  prefs = Prefs(dir, "prefs_damaged_2");
  EXPECT_TRUE(Has(prefs.out, "\"playerinfolong.dat\": {\"cash\": 30000}")) << prefs.out;

  int kept = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // prefix test; whatever follows the prefix is left open.
    if (name.rfind("playerinfolong.dat.damaged-", 0) != 0) continue;
    ++kept;
    EXPECT_EQ(testing::ReadAll(entry.path().string()), "garbage");
  }
  EXPECT_EQ(kept, 1);
}

TEST(GameStart, PrefsOfAFolderThatDoesNotExistCreatesNothing) {
  const fs::path dir = FreshDataDir("game_start_test", "none", false);
  const CommandResult prefs = Prefs(dir, "prefs_none");
  ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
  EXPECT_TRUE(Has(prefs.out, "\"folderExists\": false")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"Cash\": null")) << prefs.out;
  EXPECT_TRUE(Has(prefs.out, "\"playerinfolong.dat\": {\"missing\": true}")) << prefs.out;
  // Checked after the command, since reading must not make the folder it looks for.
  EXPECT_FALSE(fs::exists(dir));
}

TEST(GameStart, PrefsRefusesUnknownArguments) {
  EXPECT_EQ(RunCardwright("prefs --data", "", "prefs_usage").exitCode, 2);
}

}  // namespace
}  // namespace cw::app
