// `cardwright history [--data-dir DIR] [--json]`: the player's last rounds, the figures of the
// latest session and the fairness check of every recorded deal, as the HISTORY screen shows
// them. It reads the store the game keeps (writing back only the audit's counts, when it had to
// make them afresh); a folder without one is reported and left alone.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/sqlite_history.hpp"
#include "controller/deal_history.hpp"
#include "controller/history_checks.hpp"
#include "controller/history_figures.hpp"
#include "rules/hand_types.hpp"
#include "services/date_time.hpp"
#include "services/log.hpp"

namespace cw::app {
namespace {

// RunHistoryCommand finds the store, reads the kept rounds once and derives the rest from them and
// from the recorded deals. With --verify it hands both to PrintVerify and ends there; otherwise it
// works out the session, the fairness check and the audit, and passes the same results to
// PrintJson or PrintText. The JSON is built as one string by small helpers that each return a
// fragment, with Quoted, Number and List at the bottom. The exit status is 0 for a report, 1 for a
// folder or store that cannot be used, 2 for wrong usage and 4 when verification finds a fault.
constexpr std::size_t kShownRounds = 10;

int Usage() {
  std::fputs(
      "usage: cardwright history [--data-dir DIR] [--json | --verify]\n"
      "  the last rounds, the latest session's figures and the fairness check of the deals;\n"
      "  --verify recomputes every recorded round from its seed\n",
      stderr);
  return 2;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The longest escape is six characters and a terminator, so eight bytes are enough. The test
      // above uses unsigned char because a plain char may be negative for bytes from 0x80 up,
      // which would then count as control characters.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// JSON has no infinity or NaN, so those become null. Other values are rounded to six significant
// digits: 99.543904 is written as 99.5439, and 1234567 as 1.23457e+06.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Joins what each returns for the items into a JSON array, with the comma written before every
// item but the first; no items give []. The function must return finished JSON, since nothing is
// quoted or escaped here.
template <class T, class F>
std::string List(const T& items, F each) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    out += each(item);
  }
  return out + "]";
}

std::string Cards(const std::array<int, 5>& cards) {
  return List(cards, [](int code) { return std::to_string(code); });
}

// deal is the record that belongs to this round, or null when there is none; it is only read
// during the call. Without it both commitment and seed are written as null, so the keys are
// present either way.
std::string RoundJson(const RoundRecord& round, const DealRecord* deal) {
  std::string out = "{\"id\": " + std::to_string(round.id);
  out += ", \"variant\": " + Quoted(round.variant);
  out += ", \"time\": " + Quoted(DateTime::FromTicks(round.time).ToIsoText());
  out += ", \"denom\": " + std::to_string(round.denom);
  out += ", \"bet\": " + std::to_string(round.bet);
  out += ", \"hands\": " + std::to_string(round.hands);
  out += ", \"dealt\": " + Cards(round.dealt);
  out += ", \"held\": " +
         List(round.held, [](bool held) { return std::string(held ? "true" : "false"); });
  out += ", \"drawn\": " + Cards(round.drawn);
  out += ", \"counts\": " + List(round.counts, [](const HandTypeCount& count) {
           // The type comes from a stored record and is used as an index into TYPES, so it is
           // checked against the range first. A type outside it keeps its number in the output and
           // gets ? as its name.
           const bool known = count.type >= 0 && count.type < rules::kHandTypes;
           return "{\"type\": " + std::to_string(count.type) + ", \"name\": " +
                  Quoted(known ? rules::TYPES[static_cast<std::size_t>(count.type)] : "?") +
                  ", \"count\": " + std::to_string(count.count) + "}";
         });
  out += ", \"payout\": " + std::to_string(round.payout);
  out += ", \"cash_after\": " + std::to_string(round.cashAfter);
  out += ", \"picks\": " + List(round.picks, [](const DoublePick& pick) {
           return "{\"dealer\": " + std::to_string(pick.dealer) +
                  ", \"picked\": " + std::to_string(pick.picked) +
                  ", \"won\": " + (pick.won ? "true" : "false") +
                  ", \"stake\": " + std::to_string(pick.stake) + "}";
         });
  out += ", \"result\": " + Quoted(FirstHandResult(round));
  out += ", \"text\": " + Quoted(RoundLine(round));
  out += ", \"commitment\": " + (deal != nullptr ? Quoted(deal->commitment) : "null");
  // A deal may be there with its seed still empty, which PrintText words as not revealed yet. That
  // case gives null here, not an empty string.
  out += ", \"seed\": " + (deal != nullptr && !deal->seed.empty() ? Quoted(deal->seed) : "null");
  return out + "}";
}

// Returns members without the surrounding braces, so a caller can add its own to the same object:
// PrintJson puts cash after them for the session, and the variant's name before them for each
// variant.
std::string FiguresJson(const PlayFigures& figures) {
  return "\"rounds\": " + std::to_string(figures.rounds) +
         ", \"hands\": " + std::to_string(figures.hands) +
         ", \"wagered\": " + std::to_string(figures.wagered) +
         ", \"won\": " + std::to_string(figures.won) +
         ", \"net\": " + std::to_string(figures.Net()) +
         ", \"return_percent\": " + Number(figures.ReturnPercent()) +
         ", \"text\": " + Quoted(FiguresLine(figures));
}

std::string AuditTestJson(const rules::AuditTest& test) {
  return "{\"name\": " + Quoted(test.name) + ", \"samples\": " + std::to_string(test.samples) +
         ", \"cells\": " + std::to_string(test.cells) +
         ", \"statistic\": " + Number(test.statistic) +
         ", \"degrees_of_freedom\": " + std::to_string(test.degreesOfFreedom) +
         ", \"p_value\": " + Number(test.pValue) +
         ", \"testable\": " + (test.testable ? "true" : "false") +
         ", \"threshold\": " + Number(test.threshold) +
         ", \"failed\": " + (test.failed ? "true" : "false") +
         ", \"detail\": " + Quoted(test.detail) + ", \"text\": " + Quoted(AuditTestLine(test)) +
         "}";
}

// Nests three levels: the verdict, its decks, and each deck's tests through AuditTestJson. The
// unreadable count comes from the audit itself, not from the verdict.
std::string AuditJson(const DealAudit& audit) {
  const rules::AuditVerdict& verdict = audit.verdict;
  std::string out = "{\"verdict\": " + Quoted(verdict.text) +
                    ", \"biased\": " + (verdict.biased ? "true" : "false") +
                    ", \"level\": " + Number(verdict.level) +
                    ", \"tests_made\": " + std::to_string(verdict.testsMade) +
                    ", \"deals\": " + std::to_string(verdict.deals) +
                    ", \"unreadable\": " + std::to_string(audit.unreadable);
  out += ", \"decks\": " + List(verdict.decks, [](const rules::DeckAudit& deck) {
           return "{\"deck\": " + Quoted(rules::DeckName(deck.deck)) +
                  ", \"rounds\": " + std::to_string(deck.rounds) +
                  ", \"deals\": " + std::to_string(deck.deals) +
                  ", \"draws\": " + std::to_string(deck.draws) +
                  ", \"tests\": " + List(deck.tests, AuditTestJson) + "}";
         });
  return out + "}";
}

void PrintJson(std::span<const RoundRecord> shown, const SessionFigures& session,
               const std::vector<DeckFairness>& fairness, const DealAudit& audit,
               std::span<const DealRecord> deals) {
  // The lambda copies the span, not the records, so the deals must stay alive until List returns.
  // DealOfRound looks up each round's deal by its id, and a null result is passed on to RoundJson.
  std::string out = "{\n  \"rounds\": " + List(shown, [deals](const RoundRecord& round) {
                      return RoundJson(round, DealOfRound(deals, round.id));
                    });
  out += ",\n  \"session\": {" + FiguresJson(session.all) +
         ", \"cash\": " + List(session.cash, [](std::int64_t c) { return std::to_string(c); }) +
         "}";
  out += ",\n  \"variants\": " + List(session.byVariant, [](const VariantFigures& v) {
           return "{\"variant\": " + Quoted(v.variant) + ", " + FiguresJson(v.figures) +
                  ", \"perfect_percent\": " + Number(v.perfectPercent) +
                  ", \"perfect_text\": " + Quoted(PerfectLine(v.perfectPercent)) + "}";
         });
  out += ",\n  \"fairness\": " + List(fairness, [](const DeckFairness& check) {
           const rules::FairnessResult& r = check.result;
           return "{\"deck\": " + Quoted(rules::DeckName(check.deck)) +
                  ", \"deals\": " + std::to_string(r.deals) +
                  ", \"statistic\": " + Number(r.statistic) +
                  ", \"degrees_of_freedom\": " + std::to_string(r.degreesOfFreedom) +
                  ", \"p_value\": " + Number(r.pValue) +
                  ", \"testable\": " + (r.testable ? "true" : "false") +
                  ", \"text\": " + Quoted(FairnessLine(r)) + ", \"bins\": " +
                  List(r.bins,
                       [](const rules::FairnessBin& bin) {
                         return "{\"label\": " + Quoted(bin.label) +
                                ", \"observed\": " + std::to_string(bin.observed) +
                                ", \"expected\": " + Number(bin.expected) +
                                ", \"text\": " + Quoted(BinLine(bin)) + "}";
                       }) +
                  "}";
         });
  out += ",\n  \"audit\": " + AuditJson(audit);
  out += "\n}\n";
  std::fputs(out.c_str(), stdout);
}

void PrintText(std::span<const RoundRecord> shown, const SessionFigures& session,
               const std::vector<DeckFairness>& fairness, const DealAudit& audit,
               std::span<const DealRecord> deals) {
  std::printf("LAST ROUNDS\n");
  for (const RoundRecord& round : shown) {
    std::printf("  %s  %s\n", RoundLine(round).c_str(), FirstHandResult(round).c_str());
    // A round with no deal record prints its own line and nothing below it.
    if (const DealRecord* deal = DealOfRound(deals, round.id)) {
      std::printf("    COMMITMENT %s\n    SEED %s\n", deal->commitment.c_str(),
                  deal->seed.empty() ? "NOT REVEALED YET" : deal->seed.c_str());
    }
  }
  std::printf("SESSION\n  %s\n", FiguresLine(session.all).c_str());
  for (const VariantFigures& v : session.byVariant) {
    std::printf("  %s: %s  %s\n", v.variant.c_str(), FiguresLine(v.figures).c_str(),
                PerfectLine(v.perfectPercent).c_str());
  }
  std::printf("FAIRNESS OF THE DEALS\n");
  for (const DeckFairness& check : fairness) {
    std::printf("  %s, %lld deals: %s\n", rules::DeckName(check.deck).c_str(),
                static_cast<long long>(check.result.deals), FairnessLine(check.result).c_str());
    for (const rules::FairnessBin& bin : check.result.bins)
      std::printf("    %s\n", BinLine(bin).c_str());
  }
  std::printf("AUDIT OF EVERY CARD\n  %s\n", audit.verdict.text.c_str());
  for (const rules::DeckAudit& deck : audit.verdict.decks) {
    std::printf("  %s, %lld ROUNDS, %lld DEALS, %lld CARDS DRAWN\n",
                rules::DeckName(deck.deck).c_str(), static_cast<long long>(deck.rounds),
                static_cast<long long>(deck.deals), static_cast<long long>(deck.draws));
    for (const rules::AuditTest& test : deck.tests)
      std::printf("    %s\n", AuditTestLine(test).c_str());
  }
  // Printed only when there is something to tell; the JSON carries the count even when it is zero.
  if (audit.unreadable > 0)
    std::printf("  %lld RECORDS COULD NOT BE READ\n", static_cast<long long>(audit.unreadable));
}

// Every kept round recomputed from its seed; a round that does not follow is named.
int PrintVerify(std::span<const DealRecord> deals, std::span<const RoundRecord> rounds) {
  // CheckSeeds does the comparing; this function prints the faults one to a line, then the
  // summary.
  const SeedCheck check = CheckSeeds(deals, rounds);
  for (const RoundFault& fault : check.faults) std::printf("%s\n", FaultLine(fault).c_str());
  std::printf("%s\n", SeedCheckLine(check).c_str());
  if (check.withoutDeal > 0) {
    std::printf("%lld ROUNDS WERE RECORDED WITHOUT THEIR CARDS AND SEED\n",
                static_cast<long long>(check.withoutDeal));
  }
  // Status 4 lets a script tell a failed check from wrong usage (2) or an unusable store (1).
  // Rounds recorded without a deal are reported above but do not change the status.
  return check.faults.empty() ? 0 : 4;
}

}  // namespace

int RunHistoryCommand(std::span<char*> args) {
  FolderOverrides overrides;
  bool json = false;
  bool verify = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--data-dir" && i + 1 < args.size()) {
      overrides.dataDir = args[++i];
    } else if (arg == "--json" && !verify) {
      json = true;
    } else if (arg == "--verify" && !json) {
      verify = true;
    } else {
      return Usage();
    }
  }
  const FolderPaths paths = ResolveFolders(overrides);
  if (paths.data.empty()) {
    std::fputs("cardwright history: no data folder (no home folder); use --data-dir\n", stderr);
    return 1;
  }
  std::error_code error;
  const std::filesystem::path store = std::filesystem::path(paths.data) / SqliteHistory::kFileName;
  // Tested before SqliteHistory is constructed, so a folder without a store is never handed to it.
  // The overload with an error code returns false on a failed lookup instead of throwing. Having
  // no rounds yet counts as a normal result, hence status 0.
  if (!std::filesystem::is_regular_file(store, error)) {
    std::printf("no rounds recorded yet (%s does not exist)\n", store.string().c_str());
    return 0;
  }
  // Declared before history, which is given it, and therefore destroyed after it.
  StderrLog log;
  SqliteHistory history(paths.data, log);
  if (!history.IsOpen()) {
    std::fprintf(stderr, "cardwright history: cannot read %s\n", store.string().c_str());
    return 1;
  }
  // The spans below point into this vector, so it must neither change nor go away while they are
  // in use.
  const std::vector<RoundRecord> rounds =
      CheckedRounds(history.ReadLast(IHistory::kKeptRounds), log);
  const std::span<const RoundRecord> all(rounds);
  // last(n) requires n to be no more than the size, hence the minimum: with 3 rounds all 3 are
  // shown, with 250 the final 10.
  const std::span<const RoundRecord> shown = all.last(std::min(all.size(), kShownRounds));
  // Taken from all the rounds read, not from the shown ones, so a session longer than ten rounds
  // is counted beyond those on display.
  const SessionFigures session = ComputeSession(LatestSession(all));
  // Reads up to kKeptDeals deals, where the report below asks for kKeptRounds. Returning here also
  // skips the fairness check and the audit, which verification does not use.
  if (verify) return PrintVerify(history.ReadDeals(IHistory::kKeptDeals), all);
  // The shown rounds' deals are among the last kept; the audit comes from the store's counts.
  const std::vector<DealRecord> deals = history.ReadDeals(IHistory::kKeptRounds);
  const std::vector<DeckFairness> fairness = CheckDealtHands(all);
  const DealAudit audit = AuditStore(history);
  if (json) {
    PrintJson(shown, session, fairness, audit, deals);
  } else {
    PrintText(shown, session, fairness, audit, deals);
  }
  return 0;
}

}  // namespace cw::app
