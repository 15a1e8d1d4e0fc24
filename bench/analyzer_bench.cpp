// The strategy analyzer: one dealt hand's best hold, one variant's exact return, all variants.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "rules/analyzer.hpp"

namespace {

using cw::rules::Analyzer;
using cw::rules::GAME;

// The variant is loaded before the timed loop, so an iteration covers the construction and
// destruction of one Analyzer and nothing else. Passing rows() to DoNotOptimize keeps the compiler
// from dropping the object as unused.
void BuildAnalyzer(benchmark::State& state) {
  const auto v = cw::rules::LoadVariant(static_cast<GAME>(state.range(0)));
  for (auto _ : state) {
    Analyzer analyzer(v);
    benchmark::DoNotOptimize(analyzer.rows());
  }
}

void BestHoldOfOneHand(benchmark::State& state) {
  const Analyzer analyzer(cw::rules::LoadVariant(static_cast<GAME>(state.range(0))));
  // A code is the suit times 100 plus the rank, with 14 for the ace: 314 down to 310 is ten to ace
  // in suit 3.
  const cw::rules::Hand hands[] = {{110, 211, 305, 407, 103},
                                   {0, 113, 213, 305, 309},
                                   {101, 205, 311, 409, 113},
                                   {314, 313, 312, 311, 310}};
  std::array<cw::rules::HoldValue, 32> holds{};
  std::size_t i = 0;
  for (auto _ : state) {
    // The hands take turns, so the reported time is a mean over them; the 4 must stay equal to the
    // length of the array.
    const cw::rules::Hand& hand = hands[i++ % 4];
    // Best runs only after Holds has accepted the hand, since the array outlives the iteration and
    // could still carry the values of an earlier one.
    if (analyzer.Holds(hand, holds)) {
      benchmark::DoNotOptimize(Analyzer::Best(holds, cw::rules::PayScale::maxBet));
    }
  }
}

// Table, subset sums and every dealt hand: what one variant costs from nothing.
void VariantReturnOneCore(benchmark::State& state) {
  const auto v = cw::rules::LoadVariant(static_cast<GAME>(state.range(0)));
  for (auto _ : state) {
    const Analyzer analyzer(v);
    benchmark::DoNotOptimize(analyzer.Return(1).maxBet.perCredit);
  }
}

// The dealt hands alone, on tables built once: the part of VariantReturnOneCore after the build.
void ReturnOfBuiltTables(benchmark::State& state) {
  const Analyzer analyzer(cw::rules::LoadVariant(static_cast<GAME>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(analyzer.Return(1).maxBet.perCredit);
}

// As `cardwright analyze all` runs them: four variants at a time, the larger decks first, the
// cores shared out among them.
void AllVariantsEveryCore(benchmark::State& state) {
  // hardware_concurrency may return 0 when the count is unknown; the floor of 1 keeps at least one
  // lane and one thread.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> order(cw::rules::GAMES);
  for (int g = 0; g < cw::rules::GAMES; ++g) order[static_cast<std::size_t>(g)] = g;
  // isJoker is a number of jokers, so the order is descending by deck size; the stable sort keeps
  // games of equal size in enum order.
  std::stable_sort(order.begin(), order.end(), [](int a, int b) {
    return cw::rules::Variant(static_cast<GAME>(a)).isJoker >
           cw::rules::Variant(static_cast<GAME>(b)).isJoker;
  });
  const int lanes = std::min(4, cores);
  for (auto _ : state) {
    // Each fetch of the counter hands one position to exactly one lane. It is made anew per
    // iteration, or the second pass would find no work.
    std::atomic<std::size_t> next{0};
    auto lane = [&] {
      for (std::size_t k = next++; k < order.size(); k = next++) {
        // Games still to start, this one included, capped at the lanes. With 16 cores and 4 lanes
        // a game gets 16 / 4 = 4 threads, while the last three get 5, 8 and 16 as the other lanes
        // run dry.
        const auto left = static_cast<int>(std::min<std::size_t>(order.size() - k, lanes));
        const int threads = std::max(1, cores / left);
        const Analyzer analyzer(cw::rules::LoadVariant(static_cast<GAME>(order[k])), threads);
        benchmark::DoNotOptimize(analyzer.Return(threads).maxBet.perCredit);
      }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread is a lane too. The joins must come before
    // `next` and `lane` leave scope, as the threads use both by reference.
    for (int l = 1; l < lanes; ++l) pool.emplace_back(lane);
    lane();
    for (std::thread& t : pool) t.join();
  }
  state.counters["cores"] = cores;
}

// Whole variants side by side, one thread each: the earlier way, for comparison.
void AllVariantsOnePerCore(benchmark::State& state) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) {
    std::atomic<int> next{0};
    auto worker = [&] {
      // A thread whose first fetch is already past the last game simply ends, so more cores than
      // games does no harm.
      for (int g = next++; g < cw::rules::GAMES; g = next++) {
        const Analyzer analyzer(cw::rules::LoadVariant(static_cast<GAME>(g)));
        benchmark::DoNotOptimize(analyzer.Return(1).maxBet.perCredit);
      }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < cores; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
  }
  state.counters["cores"] = cores;
}

BENCHMARK(BuildAnalyzer)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BestHoldOfOneHand)->Arg(0)->Arg(6)->Arg(18)->Unit(benchmark::kMicrosecond);
BENCHMARK(VariantReturnOneCore)->Arg(0)->Arg(3)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);
BENCHMARK(ReturnOfBuiltTables)->Arg(0)->Arg(3)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);
// Real time is needed here: the library's default CPU time is that of the main thread and would
// leave out the work done in the pool.
BENCHMARK(AllVariantsEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(AllVariantsOnePerCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
