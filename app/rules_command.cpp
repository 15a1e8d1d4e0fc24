// `cardwright rules eval|hold|table VARIANT`: the evaluator, the auto-hold and the pay table of a
// variant, from outside the game. Hands come one per line on standard input.
#include <cstdio>
#include <string>
#include <string_view>

#include "hand_input.hpp"
#include "rules/auto_hold.hpp"
#include "rules/evaluator.hpp"
#include "rules/fast_evaluator.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"

namespace cw::app {
namespace {

constexpr int kUsageError = 2;

int Usage() {
  std::fputs(
      "usage: cardwright rules eval|hold|table VARIANT\n"
      "  eval   reads hands (five card codes a line) and prints row and hand name\n"
      "  hold   reads hands and prints row and the positions auto-hold keeps\n"
      "  table  prints row, hand type, name, pay per credit, pay at 5 credits\n",
      stderr);
  return kUsageError;
}

// The three reward arrays run in parallel, one entry per row, and the hand type found there is the
// index of its name in TYPES. The text is written out when the buffer is destroyed on return.
void PrintTable(const rules::VariantFields& variant) {
  OutputBuffer out(stdout);
  for (std::size_t row = 0; row < variant.reward_type.size(); ++row) {
    const int type = variant.reward_type[row];
    out.AppendInt(static_cast<long long>(row));
    out.Append('\t');
    out.AppendInt(type);
    out.Append('\t');
    out.Append(rules::TYPES[static_cast<std::size_t>(type)]);
    out.Append('\t');
    out.AppendInt(variant.reward_unit[row]);
    out.Append('\t');
    out.AppendInt(variant.reward_full[row]);
    out.Append('\n');
  }
}

// Answers each hand with one line, in input order, and stops at the first line that does not
// parse. An empty line stops it too, since it holds no codes.
int RunHands(const rules::VariantFields& variant, bool hold) {
  const HandParser parser(variant);
  const rules::FastEvaluator evaluator(variant);
  // Someone typing, or a program waiting on each answer, gets it as soon as its line is read.
  const bool interactive = IsInteractive(stdin);
  LineReader reader(stdin, interactive);
  OutputBuffer out(stdout);
  std::string_view line;
  std::string error;
  rules::Hand hand{};
  long long number = 0;
  while (reader.Next(line)) {
    ++number;
    if (!parser.Parse(line, hand, error)) {
      // Sends the answers to the earlier lines out before the error message, so they come first
      // where both streams share a terminal.
      out.Flush();
      std::fprintf(stderr, "cardwright rules: line %lld: %s\n", number, error.c_str());
      return kUsageError;
    }
    const int row = evaluator.Row(hand);
    out.AppendInt(row);
    if (hold) {
      // The positions follow the row on the same line; when none is kept, the row stands alone.
      for (int position : rules::CheckCardsToHold(hand, variant.reward_type, row)) {
        out.Append('\t');
        out.AppendInt(position);
      }
    } else if (row >= 0) {
      // The row leads through reward_type to a hand type, and that to a name. A negative row
      // cannot be an index, so only its number is printed.
      out.Append('\t');
      out.Append(rules::TYPES[static_cast<std::size_t>(
          variant.reward_type[static_cast<std::size_t>(row)])]);
    }
    out.Append('\n');
    if (interactive) out.Flush();
  }
  return 0;
}

}  // namespace

int RunRulesCommand(std::span<char*> args) {
  if (args.size() != 2) return Usage();
  const std::string_view action = args[0];
  rules::GAME game{};
  // The action is checked before the variant is looked up, so a wrong action gets the usage text
  // and a wrong variant its own message. Both end with status 2.
  if (action != "eval" && action != "hold" && action != "table") return Usage();
  if (!ParseVariant("rules", args[1], game)) return kUsageError;
  const rules::VariantFields variant = rules::LoadVariant(game);
  if (action == "table") {
    PrintTable(variant);
    return 0;
  }
  return RunHands(variant, action == "hold");
}

}  // namespace cw::app
