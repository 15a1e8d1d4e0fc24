/*
 * Runs the built executable's analyze command and checks its exit status and text. A good hand
 * yields status 0 and a table of holds on standard output; bad arguments yield status 2 and a
 * message on standard error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "command_runner.hpp"

namespace cw::app {
namespace {

using testing::RunCardwright;

TEST(AnalyzeCommand, DealtRoyalHoldsAllFiveFirst) {
  const auto result =
      RunCardwright("analyze jacks_or_better --hand '314 313 312 311 310'", "", "royal");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The inner find stops at the end of line one and the outer at the end of line two, so the
  // prefix compared is the header and the first hold.
  EXPECT_EQ(result.out.substr(0, result.out.find('\n', result.out.find('\n') + 1) + 1),
            "hold\tcards\tper credit at 5\tper credit at 1\n"
            "01234\t314 313 312 311 310\t800.000000\t250.000000\n");
  // Header and all 32 holds.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 33);
}

TEST(AnalyzeCommand, RejectsBadInput) {
  struct Case {
    const char* tag;
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"variant", "analyze nope", "unknown variant 'nope'"},
      {"repeat", "analyze jacks_or_better --hand '314 314 312 311 310'", "repeated"},
      {"deck", "analyze deuces_wild --hand '102 314 312 311 310'", "not a card"},
      {"short", "analyze jacks_or_better --hand '314 312'", "expected five"},
      {"threads", "analyze jacks_or_better --threads 0", "--threads"},
      {"option", "analyze jacks_or_better --fast", "usage"},
      {"none", "analyze", "usage"},
  };
  for (const Case& c : cases) {
    // The tag keeps each case's input and output files apart.
    const auto result = RunCardwright(c.args, "", std::string("analyze_") + c.tag);
    EXPECT_EQ(result.exitCode, 2) << c.tag;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.tag << ": " << result.err;
  }
}

}  // namespace
}  // namespace cw::app
