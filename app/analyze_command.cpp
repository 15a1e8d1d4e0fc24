// `cardwright analyze VARIANT|all [--threads N]`: the exact return of a variant under perfect
// play. `cardwright analyze VARIANT --hand "C1 C2 C3 C4 C5"`: every hold of one dealt hand.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hand_input.hpp"
#include "rules/analyzer.hpp"
#include "rules/hand_types.hpp"
#include "rules/hold_values.hpp"
#include "rules/variants.hpp"

namespace cw::app {
namespace {

// RunAnalyzeCommand reads the options, then takes one of two paths: RunHand for a dealt hand, or
// RunReturns for whole variants. RunReturns spreads Analyse over a few worker threads, gathers the
// outcomes by index and prints them after the last worker has ended, so the report keeps the order
// of the request. RunHand values the 32 holds and prints them best first. Wrong input ends with
// status 2, its message on standard error, while the figures go to standard output.
constexpr int kUsageError = 2;

int Usage() {
  std::fputs(
      "usage: cardwright analyze VARIANT|all [--threads N]\n"
      "       cardwright analyze VARIANT --hand \"C1 C2 C3 C4 C5\"\n",
      stderr);
  return kUsageError;
}

struct Outcome {
  rules::VariantReturn result;
  double seconds = 0;
};

// The clock starts before the variant is loaded and the analyzer built, so the seconds cover that
// set-up as well as Return. A change of the system time does not move steady_clock.
Outcome Analyse(rules::GAME game, int threads) {
  const auto start = std::chrono::steady_clock::now();
  const rules::Analyzer analyzer(rules::LoadVariant(game), threads);
  Outcome outcome;
  outcome.result = analyzer.Return(threads);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

void PrintReturn(rules::GAME game, const Outcome& outcome) {
  const rules::VariantFields v = rules::LoadVariant(game);
  const rules::VariantReturn& r = outcome.result;
  std::printf("%s\treturn at 5 credits %.4f%%\tat 1 credit %.4f%%\t%.3f s\n",
              std::string(rules::GameName(game)).c_str(), 100.0 * r.maxBet.perCredit,
              100.0 * r.oneCredit.perCredit, outcome.seconds);
  // Runs one row past the pay table: the last index stands for a hand that wins nothing, so
  // rowFrequency must hold reward_type.size() + 1 entries. With nine rewards, rows 0 to 8 take
  // their names from TYPES and row 9 prints as NO WIN.
  for (std::size_t row = 0; row <= v.reward_type.size(); ++row) {
    const bool none = row == v.reward_type.size();
    const std::string name =
        none ? std::string("NO WIN")
             : std::string(rules::TYPES[static_cast<std::size_t>(v.reward_type[row])]);
    const double f5 = r.maxBet.rowFrequency[row];
    const double f1 = r.oneCredit.rowFrequency[row];
    // A frequency of 0.0025 prints as 1 in 400.0; a frequency of zero prints as 1 in 0.0 instead
    // of dividing by zero.
    std::printf("  %s\t%s\t%.10f\t1 in %.1f\t(1 credit: %.10f)\n",
                none ? "-" : std::to_string(row).c_str(), name.c_str(), f5, f5 > 0 ? 1.0 / f5 : 0.0,
                f1);
  }
}

int RunReturns(const std::vector<rules::GAME>& games, int threads) {
  std::vector<Outcome> outcomes(games.size());
  // A few variants at a time, the larger decks first, the threads shared out among them: each
  // variant's tables are shared by its threads, so the memory is that of a few variants, and a
  // variant held up (a busy machine) does not hold up the others.
  std::vector<std::size_t> order(games.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes and leaves games alone, so outcomes can be stored and printed in the caller's
  // order. The sort is stable: games with equal isJoker values stay in sequence.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return rules::Variant(games[a]).isJoker > rules::Variant(games[b]).isJoker;
  });
  constexpr int kAtOnce = 4;
  // At least 1, since the caller passes one thread or more and at least one game. A single variant
  // gets one lane, and with it all the threads.
  const int lanes = std::min({kAtOnce, threads, static_cast<int>(games.size())});
  std::atomic<std::size_t> next{0};
  auto lane = [&] {
    // The atomic increment gives each index to one lane, and that lane alone writes the matching
    // outcome, so no lock is needed.
    for (std::size_t k = next++; k < order.size(); k = next++) {
      // As the work runs out, fewer variants share the threads. With 8 threads, 4 lanes and 10
      // variants, k = 0 to 7 get 2 threads each, k = 8 gets 4 and k = 9 gets all 8.
      const auto left = static_cast<int>(std::min<std::size_t>(order.size() - k, lanes));
      outcomes[order[k]] = Analyse(games[order[k]], std::max(1, threads / left));
    }
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread runs a lane itself.
  for (int l = 1; l < lanes; ++l) pool.emplace_back(lane);
  lane();
  for (std::thread& t : pool) t.join();
  for (std::size_t i = 0; i < games.size(); ++i) PrintReturn(games[i], outcomes[i]);
  return 0;
}

int RunHand(rules::GAME game, std::string_view text, int threads) {
  const rules::VariantFields v = rules::LoadVariant(game);
  rules::Hand hand{};
  std::string error;
  if (!HandParser(v).Parse(text, hand, error)) {
    std::fprintf(stderr, "cardwright analyze: --hand: %s\n", error.c_str());
    return kUsageError;
  }
  const rules::HoldEvaluator evaluator(v, threads);
  // Each of five cards is kept or thrown away, which gives 2^5 = 32 masks.
  std::array<rules::HoldValue, 32> holds{};
  if (!evaluator.Holds(hand, holds)) {
    std::fprintf(stderr, "cardwright analyze: --hand: not five cards of the deck\n");
    return kUsageError;
  }
  // Ranked at the maximum bet, so the one-credit column need not fall from row to row.
  std::sort(holds.begin(), holds.end(), [](const rules::HoldValue& a, const rules::HoldValue& b) {
    return rules::Analyzer::Better(a, b, rules::PayScale::maxBet);
  });
  std::printf("hold\tcards\tper credit at 5\tper credit at 1\n");
  for (const rules::HoldValue& value : holds) {
    std::string cards;
    for (int p = 0; p < 5; ++p) {
      if ((value.mask >> p) & 1u) {
        if (!cards.empty()) cards += ' ';
        cards += std::to_string(hand[static_cast<std::size_t>(p)]);
      }
    }
    std::string positions;
    // Bit p of the mask stands for card p, counted from 0: mask 5 has bits 0 and 2 set and prints
    // as 0-2--, and mask 0 prints as five dashes beside (none).
    for (int p = 0; p < 5; ++p) positions += ((value.mask >> p) & 1u) ? char('0' + p) : '-';
    std::printf("%s\t%s\t%.6f\t%.6f\n", positions.c_str(), cards.empty() ? "(none)" : cards.c_str(),
                value.PerCredit(rules::PayScale::maxBet),
                value.PerCredit(rules::PayScale::oneCredit));
  }
  return 0;
}

}  // namespace

int RunAnalyzeCommand(std::span<char*> args) {
  if (args.empty()) return Usage();
  const std::string_view target = args[0];
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const char* hand = nullptr;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--threads" && i + 1 < args.size()) {
      const std::string_view value = args[++i];
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
      // The whole text must be a number: 8x stops short of the end and is refused, as are 0 and
      // 1025.
      if (ec != std::errc() || ptr != value.data() + value.size() || threads < 1 ||
          threads > 1024) {
        std::fprintf(stderr, "cardwright analyze: --threads wants a count from 1 to 1024\n");
        return kUsageError;
      }
    } else if (option == "--hand" && i + 1 < args.size()) {
      hand = args[++i];
    } else {
      return Usage();
    }
  }
  std::vector<rules::GAME> games;
  if (target == "all") {
    // A hand can only be checked against one variant's deck, so it does not go with all.
    if (hand != nullptr) return Usage();
    for (int g = 0; g < rules::GAMES; ++g) games.push_back(static_cast<rules::GAME>(g));
  } else {
    rules::GAME game{};
    if (!ParseVariant("analyze", args[0], game)) return kUsageError;
    if (hand != nullptr) return RunHand(game, hand, threads);
    games.push_back(game);
  }
  return RunReturns(games, threads);
}

}  // namespace cw::app
