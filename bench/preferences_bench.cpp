// Cost of the preference store's calls: a set is durable when it returns, so it pays for the
// disk syncs; the game makes a few per round.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/sqlite_preferences.hpp"
#include "services/log.hpp"

namespace {

double ThreadCpuMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

std::string MakeFolder() {
  std::string pattern =
      std::filesystem::temp_directory_path().string() + "/cardwright-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return ::mkdtemp(buffer.data()) != nullptr ? buffer.data() : "";
}

void BM_SetLong(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqlitePreferences prefs(folder, log);
    std::int64_t cash = 30000;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.SetLong("Cash", ++cash));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetLong);

// The end of a round: four values in one batch. The write-ahead log is copied back into the
// database every few dozen commits, inside one of them: "max_cpu_us" is that commit's cost.
void BM_RoundBatch(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  double worst = 0;
  {
    cw::SqlitePreferences prefs(folder, log);
    std::int64_t cash = 30000;
    std::int32_t played = 0;
    for (auto _ : state) {
      const double start = ThreadCpuMicros();
      cw::PreferencesBatch batch(prefs);
      // A set that fails also fails the batch, which End reports.
      bool stored = prefs.SetLong("Cash", ++cash);
      stored = prefs.SetInt("PlayCount1.5.3", ++played) && stored;
      stored = prefs.SetLong("WinTotal", cash * 3) && stored;
      stored = prefs.SetString("GamePlayed", "0|" + std::to_string(played) + "|0|0") && stored;
      if (!batch.End() || !stored) {
        state.SkipWithError("the batch was not stored");
        break;
      }
      worst = std::max(worst, ThreadCpuMicros() - start);
    }
  }
  state.counters["max_cpu_us"] = worst;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RoundBatch);

void BM_GetLong(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqlitePreferences prefs(folder, log);
    if (!prefs.SetLong("Cash", 30000)) state.SkipWithError("the value was not stored");
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetLong("Cash", 0));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GetLong);

}  // namespace
