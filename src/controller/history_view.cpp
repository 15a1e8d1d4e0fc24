// The HISTORY screen's content, over the lobby or the table: the last rounds, the latest
// session's figures with a chart of the cash, and the fairness check of the recorded deals. The
// history is read once when the screen opens; ui/history_view.cpp builds and browses it.
#include "controller/history_view.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/deal_history.hpp"
#include "controller/game.hpp"
#include "controller/history_checks.hpp"
#include "controller/history_figures.hpp"
#include "money/number_format.hpp"
#include "rules/variants.hpp"
#include "ui/history_view.hpp"

namespace cw {

namespace {

constexpr std::size_t kShownRounds = 10;
constexpr std::size_t kShownVariants = 3;
// At most 112 bars share the chart's 560 units, which gives each at least 5.
constexpr std::size_t kChartColumns = 112;

ui::HistoryRound ShownRound(const RoundRecord& round, const DealRecord* deal) {
  int winning = 0;
  for (const HandTypeCount& count : round.counts) winning += count.count;
  ui::HistoryRound shown{
      RoundLine(round), FormatPlain(winning) + " OF " + FormatPlain(round.hands) + " HANDS WON",
      round.dealt,      round.held,
      round.hands,      {}};
  const std::vector<rules::Hand> hands = RoundHands(round, deal);
  for (const rules::Hand& hand : hands) shown.hands.push_back({hand, HandResult(round, hand)});
  if (hands.size() < static_cast<std::size_t>(round.hands))
    shown.summary += "  (ONLY HAND 1 WAS RECORDED)";
  return shown;
}

void AddSession(ui::HistoryContent& content, const SessionFigures& session) {
  content.figures = FiguresLine(session.all);
  for (std::size_t v = 0; v < session.byVariant.size() && v < kShownVariants; ++v) {
    const VariantFigures& figures = session.byVariant[v];
    const std::optional<rules::GAME> variant = rules::FindGame(figures.variant);
    const std::string title = variant ? rules::Title(*variant) : figures.variant;
    content.variants.push_back(title + "   " + PerfectLine(figures.perfectPercent) + "\n" +
                               FiguresLine(figures.figures));
  }
  if (session.byVariant.size() > kShownVariants) {
    content.moreVariants =
        "AND " + FormatPlain(static_cast<std::int64_t>(session.byVariant.size() - kShownVariants)) +
        " MORE VARIANTS";
  }
  for (const ChartBar& bar : ChartBars(session.cash, kChartColumns))
    content.bars.push_back({bar.height, bar.up});
  content.cashTicks = CashTicks(session.cash);
  content.roundsAxis =
      FormatPlain(static_cast<std::int64_t>(session.cash.empty() ? 0 : session.cash.size() - 1));
}

// The figures behind the verdict, deck by deck: the first hands' classes, then every card.
std::string FairnessFigures(const std::vector<DeckFairness>& checks, const DealAudit& audit) {
  std::string table;
  for (const DeckFairness& check : checks) {
    if (!table.empty()) table += "\n";
    table += rules::DeckName(check.deck) + ", FIRST HANDS OF " + FormatGrouped(check.result.deals) +
             " ROUNDS: " + FairnessLine(check.result);
    for (const rules::FairnessBin& bin : check.result.bins) table += "\n" + BinLine(bin);
  }
  for (const rules::DeckAudit& deck : audit.verdict.decks) {
    if (!table.empty()) table += "\n";
    table +=
        rules::DeckName(deck.deck) + ", EVERY CARD OF " + FormatGrouped(deck.rounds) + " ROUNDS:";
    for (const rules::AuditTest& test : deck.tests) table += "\n" + AuditTestLine(test);
  }
  return table;
}

}  // namespace

std::vector<ui::HistoryTick> CashTicks(std::span<const std::int64_t> cash) {
  if (cash.empty()) return {};
  const auto [low, high] = std::minmax_element(cash.begin(), cash.end());
  // A flat session's bars stand at half height.
  if (*low == *high) return {{0.5f, DollarText(*low)}};
  return {{0, DollarText(*low)}, {1, DollarText(*high)}};
}

std::string FairnessVerdict(const std::vector<DeckFairness>& checks, const DealAudit& audit) {
  const rules::AuditVerdict& verdict = audit.verdict;
  if (verdict.decks.empty() && checks.empty()) return "NO DEALS RECORDED YET";
  constexpr const char* kUnfair =
      "THE CARDS DEALT DO NOT LOOK LIKE A FAIRLY SHUFFLED DECK: SEE THE TEST THAT FAILS BELOW.";
  constexpr const char* kTooFew = "TOO FEW ROUNDS YET TO TELL: THE CHECK NEEDS MORE DEALS.";
  // The audit of every card holds all its tests together; the first hands' check alone speaks
  // only for a store that keeps no audit.
  if (!verdict.decks.empty()) {
    if (verdict.biased) return kUnfair;
    if (verdict.testsMade == 0) return kTooFew;
    std::int64_t rounds = 0;
    int tests = 0;
    for (const rules::DeckAudit& deck : verdict.decks) {
      rounds += deck.rounds;
      tests += static_cast<int>(deck.tests.size());
    }
    std::string text = "NOTHING UNUSUAL: EVERY CARD OF THE LAST " + FormatGrouped(rounds) +
                       " ROUNDS (" + FormatGrouped(verdict.deals) +
                       " HANDS) FITS A FAIRLY SHUFFLED DECK";
    if (verdict.testsMade < tests) {
      text += " IN THE " + FormatPlain(verdict.testsMade) + " OF " + FormatPlain(tests) +
              " TESTS IT IS ENOUGH FOR; THE OTHERS NEED MORE ROUNDS";
    }
    return text + ".";
  }
  bool tested = false;
  for (const DeckFairness& check : checks) {
    if (!check.result.testable) continue;
    if (check.result.pValue < verdict.level) return kUnfair;
    tested = true;
  }
  return tested ? "NOTHING UNUSUAL: THE FIRST HANDS DEALT FIT A FAIRLY SHUFFLED DECK." : kTooFew;
}

// Thins the cash values out to at most `columns` bars. Heights are scaled from 0 at the lowest
// cash to 1 at the highest, taken over all values, including those no bar shows. For 1000, 900,
// 1100, 1050 in two columns the bars stand for 900 and 1050: height 0 and down, then 0.75 and up.
std::vector<ChartBar> ChartBars(std::span<const std::int64_t> cash, std::size_t columns) {
  std::vector<ChartBar> bars;
  if (cash.empty() || columns == 0) return bars;
  // Never more bars than values, so every column has at least one value and the index below cannot
  // drop under 0.
  const std::size_t count = std::min(cash.size(), columns);
  const auto [low, high] = std::minmax_element(cash.begin(), cash.end());
  const double range = static_cast<double>(*high - *low);
  for (std::size_t c = 0; c < count; ++c) {
    // The last value of the rounds this column stands for.
    const std::size_t at = (c + 1) * cash.size() / count - 1;
    // When the cash never changed there is no range to divide by, and all bars stand at half
    // height.
    const double height = range > 0 ? static_cast<double>(cash[at] - *low) / range : 0.5;
    bars.push_back({static_cast<float>(height), cash[at] >= cash.front()});
  }
  return bars;
}

void ShowHistory(Game& game, Object* view) {
  game.ChangeScreen([&game, target = ObjectHandle(view)] {
    Object* shown = target.Get();
    if (shown == nullptr) return;
    const Platform& platform = game.GetPlatform();
    // One read of the whole store: a few milliseconds at most for the kept rounds.
    const std::vector<RoundRecord> rounds =
        CheckedRounds(platform.history.ReadLast(IHistory::kKeptRounds), platform.log);
    const std::span<const RoundRecord> all(rounds);
    // The shown rounds' deals are among the last few; a round whose deal was not stored shows
    // its first hand only.
    const std::vector<DealRecord> deals = platform.history.ReadDeals(2 * kShownRounds);
    ui::HistoryContent content;
    content.roundsKept = kShownRounds;
    for (const RoundRecord& round : all.last(std::min(all.size(), kShownRounds)))
      content.rounds.push_back(ShownRound(round, DealOfRound(deals, round.id)));
    content.fourColour = game.isFourColour;
    AddSession(content, ComputeSession(LatestSession(all)));
    // The audit of every kept deal comes from the counts the store keeps beside them.
    const std::vector<DeckFairness> checks = CheckDealtHands(all);
    const DealAudit audit = AuditStore(platform.history);
    content.fairnessVerdict = FairnessVerdict(checks, audit);
    content.fairness = FairnessFigures(checks, audit);
    content.click = [&game] { game.PlaySound(game.Sounds().buttonSound, 1, 0); };
    const ui::ScreenUnits units = game.Units();
    ui::HistoryScreen::Open(game.GetEngine(), shown, ui::PopupFrameOf(units), std::move(content),
                            units.safeSize.y - units.bannerHeight);
    game.PlaySound(game.Sounds().popupSound, 0.35f, 0);
  });
}

}  // namespace cw
