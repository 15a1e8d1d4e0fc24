#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
  const std::string base = std::string(CW_TEST_BINARY_DIR) + "/cmdtest_" + tag;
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

}  // namespace cw::app::testing
