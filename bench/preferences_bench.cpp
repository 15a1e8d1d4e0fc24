// Cost of the preference store's calls: a set is durable when it returns, so it pays for the
// disk syncs; the game makes a few per round.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/queued_writes.hpp"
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

// A money save as the frame thread sees it: one batch of the saved values, then the cash file's
// replace. Directly on the stores the frame waits for every sync; through the persistence worker
// it only hands the values over (the worker is let finish between iterations, untimed, so the
// queue never grows). Wall time, since the waits are the point.
void MoneySave(cw::IPreferences& prefs, cw::IFiles& files, std::int64_t cash) {
  cw::PreferencesBatch batch(prefs);
  // Inside a batch each set only joins it; the batch's end says whether they were stored.
  static_cast<void>(prefs.SetLong("Cash", cash));
  static_cast<void>(prefs.SetLong("CashBefore", cash - 1));
  static_cast<void>(prefs.SetString("BonusTime", "2026-03-14T15:09:26.0000000Z"));
  static_cast<void>(prefs.SetLong("WinTotal", cash * 3));
  if (batch.End())
    benchmark::DoNotOptimize(
        files.Replace(cw::Folder::Data, "cash.dat", cw::AsBytes(std::to_string(cash))));
}

void BM_MoneySaveOnFrameThread(benchmark::State& state) {
  const bool queued = state.range(0) != 0;
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqlitePreferences sqlite(folder, log);
    cw::DesktopFiles disk(log, {folder, folder + "/cache"});
    cw::PersistenceWorker worker;
    cw::QueuedPreferences queuedPrefs(sqlite, worker);
    cw::QueuedFiles queuedFiles(disk, worker);
    cw::IPreferences& prefs = queued ? static_cast<cw::IPreferences&>(queuedPrefs) : sqlite;
    cw::IFiles& files = queued ? static_cast<cw::IFiles&>(queuedFiles) : disk;
    std::int64_t cash = 30000;
    double worst = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      MoneySave(prefs, files, ++cash);
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(took);
      worst = std::max(worst, took * 1e6);
      worker.Flush();
    }
    state.counters["max_wall_us"] = worst;
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MoneySaveOnFrameThread)->ArgName("queued")->Arg(0)->Arg(1)->UseManualTime();

}  // namespace
