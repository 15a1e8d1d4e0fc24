// The trainer: a variant's tables built when its table opens, and every hold of a dealt hand.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/card.hpp"
#include "rules/trainer.hpp"
#include "trainer/trainer_tables.hpp"

namespace {

using cw::rules::GAME;

// What a table open costs the worker, on one thread as the game builds it.
void TrainerTablesBuild(benchmark::State& state) {
  const auto v = cw::rules::LoadVariant(static_cast<GAME>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const cw::rules::HoldEvaluator tables(v, 1);
    bytes = tables.MemoryBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The same through the game's loader: open, wait, then released again.
void TrainerTablesOpenUntilReady(benchmark::State& state) {
  cw::TrainerTables trainer;
  for (auto _ : state) {
    trainer.Open(static_cast<GAME>(state.range(0)));
    benchmark::DoNotOptimize(trainer.WaitUntilReady());
    trainer.Close();
  }
}

// One dealt hand's 32 holds and the best of them, on the frame thread: seeded deals.
void TrainerAdviseOneHand(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantInfo& info = cw::rules::Variant(game);
  const cw::rules::HoldEvaluator tables(cw::rules::LoadVariant(game), 0);
  struct Lcg {
    unsigned long long s = 12345;
    int Range(int lo, int hi) {
      s = s * 6364136223846793005ull + 1442695040888963407ull;
      return lo + static_cast<int>((s >> 33) % static_cast<unsigned long long>(hi - lo));
    }
  } random;
  std::vector<cw::rules::Hand> hands;
  for (int i = 0; i < 64; ++i) {
    std::vector<int> deck = cw::rules::BuildDeck(info.isJoker, info.isDeuce);
    hands.push_back(cw::rules::DealFirstHand(deck, random));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto advice = cw::rules::Advise(tables, hands[i++ % hands.size()], 5, 50);
    benchmark::DoNotOptimize(advice);
  }
}

BENCHMARK(TrainerTablesBuild)
    ->Arg(0)
    ->Arg(3)
    ->Arg(6)
    ->Arg(12)
    ->Arg(18)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TrainerTablesOpenUntilReady)
    ->Arg(0)
    ->Arg(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(TrainerAdviseOneHand)
    ->Arg(0)
    ->Arg(3)
    ->Arg(6)
    ->Arg(12)
    ->Arg(18)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
