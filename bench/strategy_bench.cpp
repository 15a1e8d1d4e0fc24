// The strategy charts: making one table's chart from nothing (analysis, ordering, thinning and
// the exact check of its return), and checking a kept chart's return.
#include <benchmark/benchmark.h>

#include "rules/analyzer.hpp"
#include "rules/strategy_chart.hpp"

namespace {

using cw::rules::GAME;

void MakeChart(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  for (auto _ : state) {
    const cw::rules::Analyzer analyzer(cw::rules::LoadVariant(game));
    benchmark::DoNotOptimize(cw::rules::MakeChart(game, analyzer).chartReturn);
  }
}

void CheckKeptChart(benchmark::State& state) {
  const auto game = static_cast<GAME>(state.range(0));
  for (auto _ : state) {
    const cw::rules::Analyzer analyzer(cw::rules::LoadVariant(game));
    benchmark::DoNotOptimize(
        cw::rules::CheckChart(analyzer, cw::rules::KeptChart(game).lines).chartReturn);
  }
}

}  // namespace

BENCHMARK(MakeChart)->DenseRange(0, cw::rules::GAMES - 1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(CheckKeptChart)
    ->DenseRange(0, cw::rules::GAMES - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
