// The command line as the README gives it: every command it names is in the usage text, its
// test examples select tests, and options that cannot work stop with status 1 and a message.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/command_runner.hpp"

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::FreshDataDir;
using testing::Has;
using testing::RunCardwright;

namespace fs = std::filesystem;

// The text between `open` (after `from`) and the next `close`; empty when there is none.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t from = 0) {
  const std::size_t at = text.find(open, from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + open.size();
  const std::size_t end = text.find(close, start);
  return end == std::string::npos ? std::string() : text.substr(start, end - start);
}

std::string Readme() {
  std::ifstream file(std::string(CW_TEST_SOURCE_DIR) + "/README.md");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Output and status of a shell command line (fixed test strings only).
std::string Shell(const std::string& command, int& exitCode) {
  std::string output;
  exitCode = -1;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return output;
}

TEST(CommandLine, TheUsageNamesEveryCommandOfTheReadme) {
  const std::string readme = Readme();
  std::set<std::string> commands;
  const std::string named = "`cardwright ";
  for (std::size_t at = readme.find(named); at != std::string::npos;
       at = readme.find(named, at + 1)) {
    std::size_t end = at + named.size();
    while (end < readme.size() && readme[end] >= 'a' && readme[end] <= 'z') ++end;
    if (end > at + named.size())
      commands.insert(readme.substr(at + named.size(), end - at - named.size()));
  }
  ASSERT_TRUE(commands.contains("history")) << readme.substr(0, 200);
  const CommandResult help = RunCardwright("--help", "", "help");
  for (const std::string& command : commands)
    EXPECT_TRUE(Has(help.err + help.out, command)) << command << "\n" << help.err;
}

// "build/dev/tests/cw_test_rules --gtest_filter='X.*'" and "ctest ... -R 'X'" select tests that
// exist.
TEST(CommandLine, TheReadmesTestExamplesSelectTests) {
  const std::string readme = Readme();
  const std::string name = Between(readme, "build/dev/tests/", " --gtest_filter=");
  const std::string filter = Between(readme, name + " --gtest_filter='", "'");
  ASSERT_TRUE(name.starts_with("cw_test_")) << name;
  ASSERT_FALSE(filter.empty());
  const std::string program = std::string(CW_TEST_BINARY_DIR) + "/tests/" + name;
  int code = -1;
  const std::string listed =
      Shell("'" + program + "' --gtest_list_tests --gtest_filter='" + filter + "'", code);
  EXPECT_EQ(code, 0) << listed;
  // The list names each suite on a line of its own, then its tests indented.
  EXPECT_TRUE(Has(listed, "\n  ")) << filter << " lists no test of " << name << ":\n" << listed;

  const std::string pattern = Between(readme, "ctest --test-dir build/dev -R '", "'");
  ASSERT_FALSE(pattern.empty());
  const std::string all = Shell("'" + program + "' --gtest_list_tests", code);
  EXPECT_TRUE(Has(all, pattern)) << "ctest -R '" << pattern << "' selects nothing of " << name;
}

TEST(CommandLine, AScriptThatIsAFolderIsRefused) {
  const fs::path dir = FreshDataDir("command_line_test", "script_folder", true);
  const CommandResult result =
      RunCardwright("--headless --data-dir '" + dir.string() + "' --cache-dir '" +
                        (dir / "cache").string() + "' --script '" + dir.string() + "'",
                    "", "folder");
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_TRUE(Has(result.err, "cannot read script " + dir.string())) << result.err;
}

// SDL's stand-in video driver opens a window no one can see: the game says so and ends.
TEST(CommandLine, AWindowWithoutADisplayEndsWithStatusOne) {
  const fs::path dir = FreshDataDir("command_line_test", "no_display", true);
  int code = -1;
  const std::string output =
      Shell("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy timeout 60 '" +
                std::string(CW_EXECUTABLE) + "' --data-dir '" + dir.string() + "' --cache-dir '" +
                (dir / "cache").string() + "' < /dev/null",
            code);
  EXPECT_EQ(code, 1) << output;
  EXPECT_TRUE(Has(output, "no display for a window")) << output;
}

}  // namespace
}  // namespace cw::app
