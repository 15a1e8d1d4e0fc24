// Five-card evaluation side by side: the table-driven evaluator, the one it replaced (kept as the
// baseline), the rule walk, a plain scalar evaluator and the whole-deck lookup, on the same
// hands; then the per-variant tables and the 32 holds of one dealt hand.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <random>
#include <vector>

#include "all_hands.hpp"
#include "baseline_evaluator.hpp"
#include "rules/evaluator.hpp"
#include "rules/fast_evaluator.hpp"
#include "rules/hand_table.hpp"
#include "rules/hold_values.hpp"
#include "rules/variants.hpp"

namespace {

using cw::bench::BaselineEvaluator;
using cw::rules::CardKey;
using cw::rules::FastEvaluator;
using cw::rules::GAME;
using cw::rules::Hand;

// Every hand of the deck in a shuffled order, so no evaluator gains from neighbouring hands.
std::vector<Hand> ShuffledHands(const cw::rules::VariantFields& v) {
  // The fixed seed repeats the same order from run to run, so timings of different runs walk
  // memory alike.
  std::vector<Hand> hands = cw::bench::AllHands(v);
  std::shuffle(hands.begin(), hands.end(), std::mt19937(7));
  return hands;
}

// Builds a game's hands at the first request and keeps them for the rest of the process, an empty
// entry meaning not built yet. The outer vector never grows, so the returned references stay
// valid. Filling an entry takes no lock: callers must come from one thread, and should call before
// their timed loop, as the first call is slow.
const std::vector<Hand>& HandsOf(GAME game) {
  static std::vector<std::vector<Hand>> cache(cw::rules::GAMES);
  auto& hands = cache[static_cast<std::size_t>(game)];
  if (hands.empty()) hands = ShuffledHands(cw::rules::LoadVariant(game));
  return hands;
}

// To be called after the timed loop, when iterations() is final. The product is the number of
// hands evaluated, from which the library derives hands per second.
void Label(benchmark::State& state, GAME game, std::size_t hands) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands));
  state.SetLabel(std::string(cw::rules::GameName(game)));
}

// The same hands as five deck indexes packed in a word, in the same shuffled order.
const std::vector<std::uint32_t>& PackedHandsOf(GAME game) {
  static std::vector<std::vector<std::uint32_t>> cache(cw::rules::GAMES);
  auto& packed = cache[static_cast<std::size_t>(game)];
  // Packing walks HandsOf in order, so entry i here is the same hand as entry i there, and sums
  // over the two lists can be compared.
  if (packed.empty()) {
    const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
    const std::vector<int> deck = cw::rules::BuildDeck(v.isJoker, v.isDeuce);
    for (const Hand& hand : HandsOf(game)) {
      std::array<int, 5> indexes{};
      // A hand that cannot be placed in the deck stops the program, since leaving it out would
      // shift all later entries against HandsOf.
      if (!cw::rules::DeckPositions(deck, hand, indexes)) std::abort();
      packed.push_back(FastEvaluator::Pack(indexes));
    }
  }
  return packed;
}

// CPU time of the calling thread in seconds, so time spent descheduled does not count. 3 s and
// 500,000,000 ns give 3.5.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Every iteration evaluates the shuffled hands with the baseline (from codes), then with the
// evaluator from codes and from packed deck indexes, each timed on this thread's clock; the
// counters give each one's rate and the ratios to the baseline, so they come from one run.
void ShuffledAgainstBaseline(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  const BaselineEvaluator baseline(v);
  const FastEvaluator evaluator(v);
  // Both lists are fetched before the loop, so that filling their caches falls outside the timed
  // passes.
  const std::vector<Hand>& hands = HandsOf(game);
  const std::vector<std::uint32_t>& packed = PackedHandsOf(game);
  double base = 0;
  double codes = 0;
  double indexes = 0;
  std::int64_t disagree = 0;
  for (auto _ : state) {
    // An int is wide enough for the sums: a 54-card deck has 3,162,510 hands and the baseline's
    // rows stop at 14, which makes at most about 44 million.
    int a = 0;
    int b = 0;
    int c = 0;
    // Four clock readings bound three passes, each reading ending one pass and starting the next.
    // The sums are handed to DoNotOptimize after the last reading, which keeps the passes from
    // being removed without adding to their time.
    const double t0 = ThreadSeconds();
    for (const Hand& hand : hands) a += baseline.Row(hand);
    const double t1 = ThreadSeconds();
    for (const Hand& hand : hands) b += evaluator.Row(hand);
    const double t2 = ThreadSeconds();
    for (const std::uint32_t hand : packed) c += evaluator.RowOfPacked(hand);
    const double t3 = ThreadSeconds();
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    // Adds 0, 1 or 2 per iteration. Totals are compared, not single hands, so a non-zero counter
    // proves a difference somewhere in the lists.
    disagree += (a != b) + (a != c);
    base += t1 - t0;
    codes += t2 - t1;
    indexes += t3 - t2;
    // The iteration's official time is the packed-index pass alone, so the items per second set by
    // Label describe that pass; the other two appear in the counters.
    state.SetIterationTime(t3 - t2);
  }
  // Hands evaluated by each of the three over all iterations. Ten iterations of 2,598,960 hands in
  // 0.1 s of summed time give 259.9 M/s.
  const double n = static_cast<double>(state.iterations()) * static_cast<double>(hands.size());
  state.counters["baseline_M/s"] = n / base / 1e6;
  state.counters["codes_M/s"] = n / codes / 1e6;
  state.counters["indexes_M/s"] = n / indexes / 1e6;
  // Both ratios are baseline time over new time, so a value above 1 means faster than the
  // baseline.
  state.counters["codes_x"] = base / codes;
  state.counters["indexes_x"] = base / indexes;
  state.counters["disagree"] = static_cast<double>(disagree);
  Label(state, game, hands.size());
}

// The baseline alone, with its table built before the loop. The sum includes -1 for hands that
// make no row, which is harmless as it merely forces each result to be computed.
void BaselineEveryHandShuffled(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const BaselineEvaluator evaluator(cw::rules::LoadVariant(game));
  const std::vector<Hand>& hands = HandsOf(game);
  for (auto _ : state) {
    int sum = 0;
    for (const Hand& hand : hands) sum += evaluator.Row(hand);
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, hands.size());
}

// Random hands one by one from their card codes.
void FastEveryHandShuffled(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const FastEvaluator evaluator(cw::rules::LoadVariant(game));
  const std::vector<Hand>& hands = HandsOf(game);
  for (auto _ : state) {
    int sum = 0;
    for (const Hand& hand : hands) sum += evaluator.Row(hand);
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, hands.size());
}

// The rule walk gets the pay table with each hand and has nothing built beforehand, so this is the
// cost that the table-driven evaluators avoid per hand.
void WalkEveryHandShuffled(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  const std::vector<Hand>& hands = HandsOf(game);
  for (auto _ : state) {
    int sum = 0;
    for (const Hand& hand : hands) sum += cw::rules::CheckHand(hand, v.reward_type);
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, hands.size());
}

// A plain evaluator of the kind anyone writes first, for jacks or better only: sort the ranks,
// count the groups, test flush and straight, pick the row.
int ScalarJacksOrBetter(const Hand& cards) {
  std::array<int, 5> r{};
  bool flush = true;
  for (std::size_t i = 0; i < 5; ++i) {
    // 413 splits into rank 13 and suit 4. There is no case for a joker or a wild deuce, so the
    // function fits a plain 52-card deck only.
    r[i] = cards[i] % 100;
    flush = flush && cards[i] / 100 == cards[0] / 100;
  }
  std::sort(r.begin(), r.end());
  // After sorting, equal ranks are neighbours, so four comparisons find any repeat.
  const bool distinct = r[0] != r[1] && r[1] != r[2] && r[2] != r[3] && r[3] != r[4];
  // The ace sorts as 14, which puts ace to five at 2, 3, 4, 5, 14. With distinct ranks, a fourth
  // card of 5 leaves only 2, 3 and 4 below it, so two tests are enough.
  const bool wheel = distinct && r[4] == 14 && r[3] == 5;
  // Five distinct ranks spanning exactly 4 must be consecutive; without `distinct`, 5 5 6 8 9
  // would pass as well.
  const bool straight = distinct && (r[4] - r[0] == 4 || wheel);
  if (straight && flush) return r[0] == 10 ? 0 : 1;
  // Indexed directly by rank up to 14, hence 15 entries with the first two unused.
  std::array<int, 15> count{};
  int pairs = 0;
  int best = 0;
  int highPair = 0;
  for (int rank : r) ++count[static_cast<std::size_t>(rank)];
  for (int rank = 2; rank <= 14; ++rank) {
    const int c = count[static_cast<std::size_t>(rank)];
    best = std::max(best, c);
    // Counts exact pairs; three of a kind shows up in `best` instead. 5 5 5 9 9 thus ends with
    // best 3 and pairs 1, which is row 3 below.
    if (c == 2) {
      ++pairs;
      if (rank >= 11) highPair = 1;
    }
  }
  // The tests run from the best row down, and the first match wins. Two pairs must be tested
  // before highPair, which is also set when one of the two is jacks or higher.
  if (best == 4) return 2;
  if (best == 3 && pairs == 1) return 3;
  if (flush) return 4;
  if (straight) return 5;
  if (best == 3) return 6;
  if (pairs == 2) return 7;
  if (highPair) return 8;
  return -1;
}

void ScalarEveryHandShuffled(benchmark::State& state) {
  const std::vector<Hand>& hands = HandsOf(GAME::jacks_or_better);
  const FastEvaluator evaluator(cw::rules::LoadVariant(GAME::jacks_or_better));
  std::int64_t disagree = 0;
  // Checked hand by hand before the timed loop, so the check costs no measured time and, unlike a
  // comparison of sums, errors cannot cancel out.
  for (const Hand& hand : hands) disagree += ScalarJacksOrBetter(hand) != evaluator.Row(hand);
  for (auto _ : state) {
    int sum = 0;
    for (const Hand& hand : hands) sum += ScalarJacksOrBetter(hand);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["disagree"] = static_cast<double>(disagree);
  Label(state, GAME::jacks_or_better, hands.size());
}

// Random hands one by one from their deck indexes, packed in a word.
void FastEveryHandShuffledIndexes(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const FastEvaluator evaluator(cw::rules::LoadVariant(game));
  const std::vector<std::uint32_t>& packed = PackedHandsOf(game);
  for (auto _ : state) {
    int sum = 0;
    for (const std::uint32_t hand : packed) sum += evaluator.RowOfPacked(hand);
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, packed.size());
}

// The whole-deck table looked up by the colex index of the sorted deck indexes.
void DeckTableEveryHandShuffled(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::HandTable table(cw::rules::LoadVariant(game));
  const std::vector<Hand>& hands = HandsOf(game);
  std::vector<std::array<int, 5>> indexes(hands.size());
  // Codes are turned into deck indexes ahead of the loop, so the time covers the lookup by index
  // and not the conversion. After SkipWithError the timed loop does not run.
  for (std::size_t i = 0; i < hands.size(); ++i) {
    if (!table.Indexes(hands[i], indexes[i])) state.SkipWithError("hand not of the deck");
  }
  for (auto _ : state) {
    int sum = 0;
    for (const auto& ascending : indexes) sum += table.RowOfIndexes(ascending);
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, hands.size());
}

// Every hand in deal order, the keys of the outer cards combined once per loop: how an analyzer
// or a solver walks the deck.
void FastEveryHandEnumerated(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  const FastEvaluator evaluator(v);
  // isJoker is a count, giving 52, 53 or 54 cards; wild deuces replace cards and leave the size
  // alone.
  const int n = 52 + v.isJoker;
  std::vector<CardKey> keys;
  for (int i = 0; i < n; ++i) keys.push_back(evaluator.IndexKey(i));
  const CardKey* k = keys.data();
  for (auto _ : state) {
    int sum = 0;
    // Keeping e > d > c > b > a visits each set of five once. The lower bounds leave room for the
    // cards still to be picked: with e at 4 the one hand is 4, 3, 2, 1, 0.
    for (int e = 4; e < n; ++e)
      for (int d = 3; d < e; ++d) {
        // The partial keys are carried inwards, so the innermost loop needs one addition and one
        // lookup per hand.
        const CardKey kd = k[e] + k[d];
        for (int c = 2; c < d; ++c) {
          const CardKey kc = kd + k[c];
          for (int b = 1; b < c; ++b) {
            const CardKey kb = kc + k[b];
            for (int a = 0; a < b; ++a) sum += evaluator.RowOfKey(kb + k[a]);
          }
        }
      }
    benchmark::DoNotOptimize(sum);
  }
  // Choose(n, 5) is the number of hands the loops visit, 2,598,960 for 52 cards.
  Label(state, game, static_cast<std::size_t>(cw::rules::Choose(n, 5)));
}

void BaselineEveryHandEnumerated(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  const BaselineEvaluator evaluator(v);
  std::vector<cw::bench::BaselineKey> keys;
  for (int code : cw::rules::BuildDeck(v.isJoker, v.isDeuce))
    keys.push_back(BaselineEvaluator::Key(code));
  const int n = static_cast<int>(keys.size());
  const cw::bench::BaselineKey* k = keys.data();
  for (auto _ : state) {
    int sum = 0;
    for (int e = 4; e < n; ++e)
      for (int d = 3; d < e; ++d) {
        // Ranks add up while suit masks are and-ed, so the two travel separately. Suits 1 and 2
        // have masks 2 and 4, whose and is 0, and all hands below stay unsuited; a wild card's
        // 0xFF changes nothing.
        const std::uint32_t rd = k[e].rank + k[d].rank;
        const std::uint32_t sd = k[e].suit & k[d].suit;
        for (int c = 2; c < d; ++c) {
          const std::uint32_t rc = rd + k[c].rank;
          const std::uint32_t sc = sd & k[c].suit;
          for (int b = 1; b < c; ++b) {
            const std::uint32_t rb = rc + k[b].rank;
            const std::uint32_t sb = sc & k[b].suit;
            for (int a = 0; a < b; ++a) sum += evaluator.RowOfKeys(rb + k[a].rank, sb & k[a].suit);
          }
        }
      }
    benchmark::DoNotOptimize(sum);
  }
  Label(state, game, static_cast<std::size_t>(cw::rules::Choose(n, 5)));
}

void BuildFastEvaluator(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const FastEvaluator evaluator(v);
    bytes = evaluator.MemoryBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["table_bytes"] = static_cast<double>(bytes);
  // One baseline is built after the loop just to report its size beside the new table's.
  state.counters["baseline_bytes"] = static_cast<double>(BaselineEvaluator(v).MemoryBytes());
  state.SetLabel(std::string(cw::rules::GameName(game)));
}

// The second argument is the thread count handed to the evaluator. The "threads" counter repeats
// it as given, so a run registered with 0 shows 0.
void BuildHoldEvaluator(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  const int threads = static_cast<int>(state.range(1));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const cw::rules::HoldEvaluator evaluator(v, threads);
    bytes = evaluator.MemoryBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["threads"] = threads;
  state.SetLabel(std::string(cw::rules::GameName(game)));
}

// The 32 holds of one dealt hand, as a trainer asks them, on one core.
void ThirtyTwoHolds(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::HoldEvaluator evaluator(cw::rules::LoadVariant(game));
  const std::vector<Hand>& hands = HandsOf(game);
  std::array<cw::rules::HoldValue, 32> holds{};
  std::size_t i = 0;
  for (auto _ : state) {
    // Steps through the shuffled hands and wraps at the end, so the time is a mean over varied
    // hands. The evaluator and the hands are prepared before the loop.
    if (!evaluator.Holds(hands[i++ % hands.size()], holds)) state.SkipWithError("not a hand");
    benchmark::DoNotOptimize(holds);
  }
  state.SetLabel(std::string(cw::rules::GameName(game)));
}

// Game numbers as plain ints, the form Arg takes and range(0) returns. kJoker here is a game, not
// the card code of the same name in cw::rules.
constexpr int kJacks = static_cast<int>(GAME::jacks_or_better);
constexpr int kDeuces = static_cast<int>(GAME::deuces_wild);
constexpr int kJoker = static_cast<int>(GAME::joker_poker);
constexpr int kTwoJokers = static_cast<int>(GAME::double_joker_poker);
constexpr int kDeucesJoker = static_cast<int>(GAME::deuces_n_joker_poker);

// UseManualTime belongs with the SetIterationTime call in the function: without it the library
// would report the duration of all three passes.
BENCHMARK(ShuffledAgainstBaseline)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineEveryHandShuffled)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FastEveryHandShuffledIndexes)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FastEveryHandShuffled)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WalkEveryHandShuffled)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
// Takes no argument because the scalar evaluator knows a single pay table.
BENCHMARK(ScalarEveryHandShuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(DeckTableEveryHandShuffled)
    ->Arg(kJacks)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FastEveryHandEnumerated)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineEveryHandEnumerated)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kJoker)
    ->Arg(kTwoJokers)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuildFastEvaluator)
    ->Arg(kJacks)
    ->Arg(kDeucesJoker)
    ->Arg(kTwoJokers)
    ->Unit(benchmark::kMicrosecond);
// Each pair is game, then threads, read as range(0) and range(1). Real time is reported because
// work done on other threads is missing from the main thread's CPU time.
BENCHMARK(BuildHoldEvaluator)
    ->Args({kJacks, 1})
    ->Args({kJacks, 0})
    ->Args({kDeucesJoker, 1})
    ->Args({kDeucesJoker, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ThirtyTwoHolds)
    ->Arg(kJacks)
    ->Arg(kDeuces)
    ->Arg(kDeucesJoker)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
