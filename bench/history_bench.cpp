// Cost of the player's history: the append at the end of every round (on that frame), and what
// the HISTORY screen does once when it opens: read every kept round and add them up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backends/desktop/sqlite_history.hpp"
#include "controller/history_figures.hpp"
#include "services/log.hpp"

namespace {

std::string MakeFolder() {
  std::string pattern =
      std::filesystem::temp_directory_path().string() + "/cardwright-bench-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return ::mkdtemp(buffer.data()) != nullptr ? buffer.data() : "";
}

cw::RoundRecord Round(std::int64_t n) {
  cw::RoundRecord round;
  round.variant = n % 3 == 0 ? "deuces_wild" : "jacks_or_better";
  round.time = 638'400'000'000'000'000 + n * 50'000'000;
  round.denom = 25;
  round.bet = 5;
  round.hands = 50;
  round.dealt = {314, 213, 109, 405, 302};
  round.held = {true, true, false, false, false};
  round.drawn = {314, 213, 114, 405, 302};
  round.counts = {{38, 3}, {41, 20}};
  round.payout = 160;
  round.cashAfter = 3'000'000 + n;
  round.picks = {{106, 210, true, 160}};
  return round;
}

void BM_AppendRound(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqliteHistory history(folder, log);
    std::int64_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(history.Append(Round(n++)));
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AppendRound)->Unit(benchmark::kMicrosecond);

// The HISTORY screen's one read and its figures, over a full store.
void BM_ReadAndAddUpKeptRounds(benchmark::State& state) {
  const std::string folder = MakeFolder();
  cw::StderrLog log;
  {
    cw::SqliteHistory history(folder, log);
    for (std::int64_t n = 0; n < static_cast<std::int64_t>(cw::IHistory::kKeptRounds); ++n)
      benchmark::DoNotOptimize(history.Append(Round(n)));
    for (auto _ : state) {
      const std::vector<cw::RoundRecord> rounds = history.ReadLast(cw::IHistory::kKeptRounds);
      const cw::SessionFigures session = cw::ComputeSession(cw::LatestSession(rounds));
      const std::vector<cw::DeckFairness> checks = cw::CheckDealtHands(rounds);
      benchmark::DoNotOptimize(session.all.won);
      benchmark::DoNotOptimize(checks.size());
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReadAndAddUpKeptRounds)->Unit(benchmark::kMillisecond);

}  // namespace
