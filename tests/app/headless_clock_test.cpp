// A headless run's wall clock moves with its frames, from --clock or the script's `clock`, so the
// bonus comes due after the same waits on any machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_runner.hpp"

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::RunCardwright;

namespace fs = std::filesystem;

constexpr const char* kBonusLabel = "dump MainView/BG/Safe Box/Bonus/BonusLabel\n";

// The texts the bonus button showed, one a dump.
std::vector<std::string> BonusTexts(const std::string& out) {
  std::vector<std::string> texts;
  const std::string head = "\"text\":\"";
  for (std::size_t at = out.find(head); at != std::string::npos; at = out.find(head, at)) {
    at += head.size();
    texts.push_back(out.substr(at, out.find('"', at) - at));
  }
  return texts;
}

TEST(HeadlessClock, WaitsAndTheClockCommandMoveTheBonusClock) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "headless_clock_test";
  fs::remove_all(dir);
  const CommandResult prefs = RunCardwright(
      "prefs --data-dir '" + dir.string() + "' --set 'BonusTime=06/01/2026 11:00:00'", "", "prefs");
  ASSERT_EQ(prefs.exitCode, 0) << prefs.err;

  const std::string script = std::string("wait 1\n") + kBonusLabel + "wait 60\n" + kBonusLabel +
                             // An hour on, less five seconds: written with an offset.
                             "clock 2026-06-01T12:59:55+02:00\n"
                             "wait 1\n" +
                             kBonusLabel + "wait 5\n" + kBonusLabel;
  const CommandResult run =
      RunCardwright("--headless --clock 2026-06-01T10:00:00Z --data-dir '" + dir.string() +
                        "' --cache-dir '" + (dir / "cache").string() + "' --script -",
                    script, "run");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> expected{"NEXT BONUS 0:59:59", "NEXT BONUS 0:58:59",
                                          "NEXT BONUS 0:00:04", "BONUS"};
  EXPECT_EQ(BonusTexts(run.out), expected) << run.out;
}

TEST(HeadlessClock, RefusesATimeItCannotRead) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "headless_clock_test_bad";
  fs::remove_all(dir);
  const std::string folders =
      " --data-dir '" + dir.string() + "' --cache-dir '" + (dir / "cache").string() + "'";
  const CommandResult option = RunCardwright("--headless --clock tomorrow" + folders, "", "option");
  EXPECT_EQ(option.exitCode, 2);
  EXPECT_NE(option.err.find("--clock"), std::string::npos) << option.err;
  const CommandResult command =
      RunCardwright("--headless --script -" + folders, "clock 2026-13-01T00:00:00Z\n", "command");
  EXPECT_EQ(command.exitCode, 2);  // a script error, like every other
  EXPECT_NE(command.err.find("clock needs an ISO time"), std::string::npos) << command.err;
}

}  // namespace
}  // namespace cw::app
