// Cost of the preference store's calls: a set is durable when it returns, so it pays for the
// disk syncs; the game makes a few per round.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/sqlite_preferences.hpp"
#include "platform/log.hpp"

namespace {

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

void BM_GetLong(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqlitePreferences prefs(folder, log);
    prefs.SetLong("Cash", 30000);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.GetLong("Cash", 0));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GetLong);

}  // namespace
