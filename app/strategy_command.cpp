// `cardwright strategy VARIANT|all [--json] [--check] [--make [--threads N]] [--source FILE]`:
// the strategy chart of a table, made from the exact analysis, with its exact return beside
// perfect play's.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hand_input.hpp"
#include "rules/analyzer.hpp"
#include "rules/hand_table.hpp"
#include "rules/strategy_chart.hpp"
#include "rules/variants.hpp"

namespace cw::app {
namespace {

// Exit status for bad arguments; 1 means a failed write or a chart over its bound.
constexpr int kUsageError = 2;

int Usage() {
  std::fputs(
      "usage: cardwright strategy VARIANT|all [--json] [--check]\n"
      "       cardwright strategy VARIANT|all --make [--threads N] [--json] [--source FILE]\n",
      stderr);
  return kUsageError;
}

constexpr std::string_view kTieRule = "when a line fits more than one hold, hold the lower cards";

std::string_view KindName(rules::HoldKind kind) {
  switch (kind) {
    case rules::HoldKind::none:
      return "none";
    case rules::HoldKind::discard:
      return "discard";
    case rules::HoldKind::wilds:
      return "wilds";
    case rules::HoldKind::pat:
      return "pat";
    case rules::HoldKind::group:
      return "group";
    case rules::HoldKind::royal:
      return "royal";
    case rules::HoldKind::straightFlush:
      return "straight_flush";
    case rules::HoldKind::flush:
      return "flush";
    case rules::HoldKind::straight:
      return "straight";
    case rules::HoldKind::highCards:
      return "high_cards";
  }
  return "none";
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Number(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  return buffer;
}

// One table's result. Its worker fills it in, and the printers read it once all workers have
// joined. A kept chart used as it stands leaves seconds at 0 and checked false.
struct Made {
  rules::StrategyChart chart;
  std::int64_t dealt = 0;
  double seconds = 0;
  bool checked = false;  // the return was recomputed here
};

// Counts five-card hands without regard to order: Choose(52, 5) = 2,598,960, and with one joker
// added Choose(53, 5) = 2,869,685.
std::int64_t DealtHands(rules::GAME game) {
  return rules::Choose(52 + rules::Variant(game).isJoker, 5);
}

// Returns and bound are fractions, so a gap of 0.0004 is the 0.0400 points that the printers show.
// The 1e-12 keeps rounding from failing a chart that lies right on its bound.
bool WithinBound(const rules::StrategyChart& chart) {
  return chart.perfectReturn - chart.chartReturn <=
         rules::ChartBound(rules::LoadVariant(chart.game)) + 1e-12;
}

// A negative field is left out while 0 is written, so a reader must accept missing names. A flush
// pattern with cards 4 and the rest negative gives only kind and cards.
std::string PatternJson(const rules::HoldPattern& p) {
  std::string out = "{\"kind\": " + Quoted(KindName(p.kind));
  auto field = [&out](std::string_view name, int value) {
    if (value >= 0) out += ", \"" + std::string(name) + "\": " + std::to_string(value);
  };
  field("cards", p.cards);
  field("wild", p.wild);
  field("detail", p.detail);
  field("class", p.klass);
  field("ranks", p.ranks);
  field("penalty", p.penalty);
  return out + "}";
}

// The text must end in the closing brace, because ChartJson removes that last character to add
// members of its own.
std::string SummaryJson(const Made& made) {
  const rules::StrategyChart& c = made.chart;
  return "{\"variant\": " + Quoted(rules::GameName(c.game)) +
         ", \"title\": " + Quoted(rules::Title(c.game)) +
         ", \"lines\": " + std::to_string(c.lines.size()) +
         ", \"chart_return\": " + Number(c.chartReturn, 10) +
         ", \"perfect_return\": " + Number(c.perfectReturn, 10) +
         ", \"bound\": " + Number(rules::ChartBound(rules::LoadVariant(c.game)), 4) +
         ", \"within_bound\": " + (WithinBound(c) ? "true" : "false") +
         ", \"dealt_hands\": " + std::to_string(made.dealt) + "}";
}

std::string ChartJson(const Made& made) {
  const rules::StrategyChart& c = made.chart;
  const rules::PatternContext context = rules::PatternContext::Of(rules::LoadVariant(c.game));
  std::string out = SummaryJson(made);
  // Reopens the summary object, so that tie_rule and chart become members beside the summary's;
  // the return below closes it again.
  out.pop_back();
  out += ",\n  \"tie_rule\": " + Quoted(kTieRule) + ",\n  \"chart\": [";
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const rules::ChartLine& line = c.lines[i];
    out += std::string(i == 0 ? "\n" : ",\n") + "    {\"line\": " + std::to_string(i + 1) +
           ", \"text\": " + Quoted(rules::PatternText(line.pattern, context)) +
           ", \"hands\": " + std::to_string(line.hands) +
           ", \"pattern\": " + PatternJson(line.pattern) + "}";
  }
  return out + "\n  ]}";
}

void PrintChart(const Made& made) {
  const rules::StrategyChart& c = made.chart;
  const rules::PatternContext context = rules::PatternContext::Of(rules::LoadVariant(c.game));
  std::printf("%s: %zu lines\n", rules::Title(c.game).c_str(), c.lines.size());
  // Fractions become percent here: returns of 0.9950 and 0.9954 print as 99.5000%, 99.5400% and
  // 0.0400 points below.
  std::printf("chart return %.4f%%, perfect play %.4f%%, %.4f points below (bound %.2f)%s\n",
              100 * c.chartReturn, 100 * c.perfectReturn, 100 * (c.perfectReturn - c.chartReturn),
              100 * rules::ChartBound(rules::LoadVariant(c.game)),
              made.checked ? ", computed now" : "");
  // A string_view need not end in a null, so printf gets its length along with the pointer.
  std::printf("hold what the first line that fits says; %.*s\n\n",
              static_cast<int>(kTieRule.size()), kTieRule.data());
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    std::printf("%3zu  %-58s %10lld hands\n", i + 1,
                rules::PatternText(c.lines[i].pattern, context).c_str(),
                static_cast<long long>(c.lines[i].hands));
  }
}

void PrintSummary(const Made& made) {
  const rules::StrategyChart& c = made.chart;
  std::printf("%-28s %3zu lines  chart %.4f%%  perfect %.4f%%  below %.4f  bound %.2f  %s",
              std::string(rules::GameName(c.game)).c_str(), c.lines.size(), 100 * c.chartReturn,
              100 * c.perfectReturn, 100 * (c.perfectReturn - c.chartReturn),
              100 * rules::ChartBound(rules::LoadVariant(c.game)), WithinBound(c) ? "ok" : "OVER");
  if (made.seconds > 0) std::printf("  %.2f s", made.seconds);
  std::printf("\n");
}

// With neither flag the kept chart is returned with its stored figures and no analysis is run.
// Otherwise the analyzer is built first, and make wins over check when both are set. The thread
// count serves only the analysis inside this one table.
Made Produce(rules::GAME game, bool make, bool check, int threads) {
  Made made;
  made.dealt = DealtHands(game);
  if (!make && !check) {
    made.chart = rules::KeptChart(game);
    return made;
  }
  const auto start = std::chrono::steady_clock::now();
  const rules::Analyzer analyzer(rules::LoadVariant(game), threads);
  if (make) {
    made.chart = rules::MakeChart(game, analyzer);
  } else {
    made.chart = rules::KeptChart(game);
    // The kept lines stay as they are, but fresh returns and hand counts replace the stored ones,
    // so WithinBound and the printers judge what was computed now. The counts are matched to lines
    // by index.
    const rules::ChartCheck now = rules::CheckChart(analyzer, made.chart.lines);
    made.chart.chartReturn = now.chartReturn;
    made.chart.perfectReturn = now.perfectReturn;
    for (std::size_t i = 0; i < made.chart.lines.size(); ++i)
      made.chart.lines[i].hands = now.hands[i];
  }
  made.checked = true;
  made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return made;
}

}  // namespace

// Options are read first, then the variant in args[0]; the charts are produced, written to the
// source file if asked, and printed. The bound is judged last, so a chart over it is still shown
// before the status of 1.
int RunStrategyCommand(std::span<char*> args) {
  if (args.empty()) return Usage();
  bool json = false;
  bool make = false;
  bool check = false;
  const char* source = nullptr;
  int threads = 1;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view option = args[i];
    if (option == "--json") {
      json = true;
    } else if (option == "--make") {
      make = true;
    } else if (option == "--check") {
      check = true;
    } else if (option == "--source" && i + 1 < args.size()) {
      source = args[++i];
    } else if (option == "--threads" && i + 1 < args.size()) {
      const std::string_view value = args[++i];
      // from_chars stops at the first character that is no digit, so ptr must also reach the end:
      // "4x" reads as 4 but is refused, as are "0", "1025" and an empty value.
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), threads);
      if (ec != std::errc() || ptr != value.data() + value.size() || threads < 1 ||
          threads > 1024) {
        std::fprintf(stderr, "cardwright strategy: --threads wants a count from 1 to 1024\n");
        return kUsageError;
      }
    } else {
      return Usage();
    }
  }
  // Tested after the loop so that --source and --make may come in either order.
  if (source != nullptr && !make) return Usage();
  std::vector<rules::GAME> games;
  const bool all = std::string_view(args[0]) == "all";
  if (all) {
    // Relies on the GAME values running from 0 to GAMES - 1 without gaps.
    for (int g = 0; g < rules::GAMES; ++g) games.push_back(static_cast<rules::GAME>(g));
  } else {
    rules::GAME game{};
    if (!ParseVariant("strategy", args[0], game)) return kUsageError;
    games.push_back(game);
  }
  // Whole tables in parallel when several are made; each alone on one thread.
  std::vector<Made> made(games.size());
  {
    std::atomic<std::size_t> next{0};
    const int perTable = games.size() == 1 ? threads : 1;
    auto worker = [&] {
      // Each atomic increment hands an index to one worker alone, and made already has its full
      // size, so the slots are written without a lock. A worker stops when its index reaches the
      // number of tables.
      for (std::size_t k = next++; k < games.size(); k = next++) {
        made[k] = Produce(games[k], make, check, perTable);
      }
    };
    std::vector<std::thread> pool;
    // The calling thread is a worker too: with 4 threads and 10 tables the loop below starts 3
    // more. A single table starts none here, and its thread count goes to the analyzer instead.
    const int workers = std::min<int>(threads, static_cast<int>(games.size()));
    for (int t = 1; t < workers; ++t) pool.emplace_back(worker);
    worker();
    // Nothing may read made before this, and the workers hold references to locals that end with
    // this block.
    for (std::thread& t : pool) t.join();
  }
  if (source != nullptr) {
    std::vector<rules::StrategyChart> charts;
    for (const Made& m : made) charts.push_back(m.chart);
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out << rules::KeptChartsSource(charts);
    // Flushing here brings a failed open or a full disk to light while it can still be reported.
    // Returning now also means that nothing has been printed to stdout.
    if (!out.flush()) {
      std::fprintf(stderr, "cardwright strategy: cannot write %s\n", source);
      return 1;
    }
  }
  if (json) {
    if (all) {
      std::string out = "{\"charts\": [";
      for (std::size_t i = 0; i < made.size(); ++i) {
        out += std::string(i == 0 ? "\n  " : ",\n  ") + SummaryJson(made[i]);
      }
      std::printf("%s\n]}\n", out.c_str());
    } else {
      std::printf("%s\n", ChartJson(made[0]).c_str());
    }
  } else if (all) {
    for (const Made& m : made) PrintSummary(m);
  } else {
    PrintChart(made[0]);
  }
  // Applies in every mode, so a plain listing of kept charts also ends with 1 when one's stored
  // returns lie too far apart.
  bool within = true;
  for (const Made& m : made) within = within && WithinBound(m.chart);
  return within ? 0 : 1;
}

}  // namespace cw::app
