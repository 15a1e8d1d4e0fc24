#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace cw::app::testing {

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the built executable with `args` (fixed test strings, no user input), feeding `input`.
inline CommandResult RunCardwright(const std::string& args, const std::string& input,
                                   const std::string& tag) {
  // ctest runs tests side by side: the files are named after the running test as well as the tag.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string owner =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "none";
  for (char& c : owner) {
    if (c == '/') c = '_';  // parameterised tests
  }
  const std::string base = std::string(CW_TEST_BINARY_DIR) + "/cmdtest_" + owner + "_" + tag;
  {
    std::ofstream in(base + ".in", std::ios::binary);
    in << input;
  }
  const std::string command = std::string("'") + CW_EXECUTABLE + "' " + args + " < '" + base +
                              ".in' > '" + base + ".out' 2> '" + base + ".err'";
  const int status = std::system(command.c_str());
  CommandResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadAll(base + ".out");
  result.err = ReadAll(base + ".err");
  return result;
}

// An empty data folder of the test's own under the build folder (ctest runs tests side by side),
// made when `create`, else left for the program to make.
inline std::filesystem::path FreshDataDir(std::string_view suite, const std::string& name,
                                          bool create) {
  const std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / suite / name;
  std::filesystem::remove_all(dir);
  if (create) std::filesystem::create_directories(dir);
  return dir;
}

// Whether `text` holds `part`.
inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The values of `key` in a JSON answer, in order, still escaped as JSON escapes them (as the
// screen dump does too).
inline std::vector<std::string> Texts(const std::string& json, const std::string& key) {
  std::vector<std::string> texts;
  const std::string opening = "\"" + key + "\": \"";
  for (std::size_t at = json.find(opening); at != std::string::npos; at = json.find(opening, at)) {
    at += opening.size();
    std::size_t end = at;
    while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
    texts.push_back(json.substr(at, end - at));
    at = end;
  }
  return texts;
}

}  // namespace cw::app::testing
