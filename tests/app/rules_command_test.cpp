/*
 * Runs the `rules` command as a separate process and checks its exit code, output and error text.
 * The fixed cases, the prize table and the big random batch hand over their whole input through
 * RunCardwright and look at the result once the run is over. The batch takes its expected text
 * from the evaluator linked into this test, so command and library must agree line by line. The
 * last test forks the program itself, because it has to see each answer while the child's input is
 * still open.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "command_runner.hpp"
#include "rules/card.hpp"
#include "rules/evaluator.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"

namespace cw::app {
namespace {

using testing::RunCardwright;

struct CommandCase {
  const char* tag;
  const char* args;
  const char* input;
  int exitCode;
  const char* out;  // exact standard output
  const char* err;  // a part of the error output, "" for none expected
};

// A card code is the suit times 100 plus the rank, up to 14 for an ace; 0 is a joker and rank 1 a
// wild deuce, so 101 is refused where deuces are not wild and 102 where they are. `eval` answers
// with a prize row and its name, or -1. `hold` answers with the row and the card positions that
// make it: in 107 213 307 413 104 the sevens are 0 and 2, the kings 1 and 3. A bad line ends the
// run with 2, but answers already given stay, as "short" shows.
const CommandCase kCases[] = {
    {"royal", "rules eval jacks_or_better", "314 313 312 311 310\n", 0, "0\tROYAL FLUSH\n", ""},
    {"nowin", "rules eval jacks_or_better", "110 210 305 407 103\n111\t211  305 407 103\r\n", 0,
     "-1\n8\tJACKS OR BETTER\n", ""},
    {"nonewline", "rules eval joker_poker", "0 107 207 307 407", 0, "1\tFIVE OF A KIND\n", ""},
    {"twojokers", "rules eval double_joker_poker", "0 0 105 205 309\n", 0, "4\tFOUR OF A KIND\n",
     ""},
    {"hold", "rules hold jacks_or_better", "107 213 307 413 104\n110 210 305 407 103\n", 0,
     "7\t0\t2\t1\t3\n-1\n", ""},
    {"holdwild", "rules hold deuces_wild", "109 101 209 304 411\n", 0, "9\t1\t0\t2\n", ""},
    {"badvariant", "rules eval jacks", "", 2, "", "unknown variant 'jacks'"},
    {"noargs", "rules", "", 2, "", "usage"},
    {"badaction", "rules play jacks_or_better", "", 2, "", "usage"},
    {"short", "rules eval jacks_or_better", "314 313 312 311 310\n314 313 312\n", 2,
     "0\tROYAL FLUSH\n", "line 2: expected five card codes"},
    {"long", "rules eval jacks_or_better", "314 313 312 311 310 309\n", 2, "",
     "line 1: more than five"},
    {"letters", "rules eval jacks_or_better", "314 313 312 311 AS\n", 2, "",
     "line 1: 'AS' is not a card code"},
    {"negative", "rules eval jacks_or_better", "314 313 312 311 -310\n", 2, "", "line 1"},
    {"empty", "rules eval jacks_or_better", "\n", 2, "", "line 1: expected five"},
    {"wilddeuce", "rules eval jacks_or_better", "101 313 312 311 310\n", 2, "",
     "101 is not a card of this variant's deck"},
    {"naturaldeuce", "rules eval deuces_wild", "102 313 312 311 310\n", 2, "", "102 is not a card"},
    {"nojoker", "rules eval jacks_or_better", "0 313 312 311 310\n", 2, "", "0 is not a card"},
    {"repeat", "rules eval jacks_or_better", "313 313 312 311 310\n", 2, "",
     "card 313 is repeated"},
    {"onejoker", "rules eval joker_poker", "0 0 312 311 310\n", 2, "", "card 0 is repeated"},
    {"rank15", "rules eval jacks_or_better", "115 313 312 311 310\n", 2, "", "115 is not"},
};

TEST(RulesCommand, OutputsAndErrors) {
  for (const CommandCase& c : kCases) {
    const auto result = RunCardwright(c.args, c.input, c.tag);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.tag;
    EXPECT_EQ(result.out, c.out) << c.tag;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.tag << ": " << result.err;
  }
}

// The text is compared whole, so row order and the gaps in the second column (6, then 14) count.
// The last column is five times the one before it except on the two royals, where 250 goes with
// 4000.
TEST(RulesCommand, TablePrintsEveryRow) {
  const auto result = RunCardwright("rules table two_ways_royal", "", "table");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out,
            "0\t5\tHI ROYAL FLUSH\t250\t4000\n"
            "1\t6\tLO ROYAL FLUSH\t250\t4000\n"
            "2\t14\tSTRAIGHT FLUSH\t50\t250\n"
            "3\t34\tFOUR OF A KIND\t40\t200\n"
            "4\t35\tFULL HOUSE\t6\t30\n"
            "5\t36\tFLUSH\t5\t25\n"
            "6\t37\tSTRAIGHT\t4\t20\n"
            "7\t38\tTHREE OF A KIND\t3\t15\n"
            "8\t39\tTWO PAIR\t2\t10\n"
            "9\t41\tJACKS OR BETTER\t1\t5\n");
}

// Many dealt hands through the command, each line checked against the evaluator in process.
TEST(RulesCommand, ManyLinesMatchTheEvaluator) {
  const rules::VariantFields v = rules::LoadVariant(rules::GAME::deuces_n_joker_poker);
  // The fixed seed repeats the deals with one standard library. Another library's distribution may
  // deal other hands, which does no harm, since the expected lines are worked out from the same
  // hands.
  std::mt19937 engine(99);
  struct Random {
    std::mt19937& engine;
    // `hi` is exclusive and must be above `lo`: Range(0, 5) gives 0 to 4.
    int Range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi - 1)(engine); }
  } random{engine};
  std::string input;
  std::string expected;
  constexpr int kLines = 200000;
  for (int line = 0; line < kLines; ++line) {
    // A full deck for every line, so no hand depends on the one before it.
    std::vector<int> deck = rules::BuildDeck(v.isJoker, v.isDeuce);
    const rules::Hand hand = rules::DealFirstHand(deck, random);
    for (int card : hand) input += std::to_string(card) + ' ';
    // Turns the space after the fifth card into the line's end.
    input.back() = '\n';
    // A negative row means no prize and must not index reward_type; it is printed as a bare -1.
    const int row = rules::CheckHand(hand, v.reward_type);
    expected += std::to_string(row);
    if (row >= 0) {
      expected += '\t';
      expected +=
          rules::TYPES[static_cast<std::size_t>(v.reward_type[static_cast<std::size_t>(row)])];
    }
    expected += '\n';
  }
  const auto result = RunCardwright("rules eval deuces_n_joker_poker", input, "many");
  EXPECT_EQ(result.exitCode, 0);
  // Not EXPECT_EQ, which would print both texts of 200000 lines on a failure.
  EXPECT_TRUE(result.out == expected);
}

// Reads from `fd` until a newline arrives or five seconds pass without output.
std::string ReadAnswer(int fd) {
  std::string text;
  while (text.empty() || text.back() != '\n') {
    pollfd ready{fd, POLLIN, 0};
    // The five seconds start anew for each byte. A timeout returns what has come so far, which
    // then fails the caller's comparison.
    if (poll(&ready, 1, 5000) <= 0) break;
    char c = 0;
    // One byte at a time, so nothing after the newline is taken from the next answer. A read of 0
    // means the child has closed its output.
    if (read(fd, &c, 1) != 1) break;
    text.push_back(c);
  }
  return text;
}

// Through a pipe each answer comes back before the next line is written, so another program can
// drive the command a hand at a time.
TEST(RulesCommand, AnswersEachLineOfAPipeAsItComes) {
  struct Exchange {
    const char* action;
    const char* line;
    const char* answer;
  };
  const Exchange exchanges[] = {
      {"eval", "314 313 312 311 310\n", "0\tROYAL FLUSH\n"},
      {"eval", "110 210 305 407 103\n", "-1\n"},
      {"hold", "107 213 307 413 104\n", "7\t0\t2\t1\t3\n"},
  };
  for (const char* action : {"eval", "hold"}) {
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      // With its own copy of the write end open, the child would never see the end of its input.
      close(toChild[1]);
      close(fromChild[0]);
      execl(CW_EXECUTABLE, CW_EXECUTABLE, "rules", action, "jacks_or_better",
            static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit keeps the forked copy from running the test program's
      // exit handlers, and 127 fails the status check below.
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    for (const Exchange& e : exchanges) {
      // Compared as string_view, by content; two plain pointers would compare addresses.
      if (std::string_view(e.action) != action) continue;
      const std::string_view line = e.line;
      ASSERT_EQ(write(toChild[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
      EXPECT_EQ(ReadAnswer(fromChild[0]), e.answer) << action << " " << e.line;
    }
    // The end of input lets the child finish, so this has to come before waitpid, which would
    // otherwise block.
    close(toChild[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(fromChild[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << action;
  }
}

}  // namespace
}  // namespace cw::app
