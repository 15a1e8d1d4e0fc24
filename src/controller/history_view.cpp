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
constexpr std::size_t kChartColumns = 112;

ui::HistoryRound ShownRound(const RoundRecord& round) {
  int winning = 0;
  for (const HandTypeCount& count : round.counts) winning += count.count;
  return {RoundLine(round),
          FirstHandResult(round) + "   " + FormatPlain(winning) + " OF " +
              FormatPlain(round.hands) + " HANDS WON",
          round.dealt, round.drawn, round.held};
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
  content.chartCaption = session.cash.empty() ? std::string("CASH")
                                              : "CASH " + DollarText(session.cash.front()) +
                                                    " TO " + DollarText(session.cash.back());
}

// The verdict over every card first, then the figures behind it deck by deck.
std::string FairnessText(const std::vector<DeckFairness>& checks, const DealAudit& audit) {
  std::string table = audit.verdict.decks.empty() ? std::string() : audit.verdict.text;
  for (const DeckFairness& check : checks) {
    if (!table.empty()) table += "\n";
    table += rules::DeckName(check.deck) + ", " + FormatPlain(check.result.deals) +
             " DEALS: " + FairnessLine(check.result);
    for (const rules::FairnessBin& bin : check.result.bins) table += "\n" + BinLine(bin);
  }
  for (const rules::DeckAudit& deck : audit.verdict.decks) {
    table += "\n" + rules::DeckName(deck.deck) + ", EVERY CARD OF " + FormatGrouped(deck.rounds) +
             " ROUNDS:";
    for (const rules::AuditTest& test : deck.tests) table += "\n" + AuditTestLine(test);
  }
  if (table.empty()) table = "NO DEALS RECORDED YET";
  return table;
}

}  // namespace

std::vector<ChartBar> ChartBars(std::span<const std::int64_t> cash, std::size_t columns) {
  std::vector<ChartBar> bars;
  if (cash.empty() || columns == 0) return bars;
  const std::size_t count = std::min(cash.size(), columns);
  const auto [low, high] = std::minmax_element(cash.begin(), cash.end());
  const double range = static_cast<double>(*high - *low);
  for (std::size_t c = 0; c < count; ++c) {
    // The last value of the rounds this column stands for.
    const std::size_t at = (c + 1) * cash.size() / count - 1;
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
    ui::HistoryContent content;
    for (const RoundRecord& round : all.last(std::min(all.size(), kShownRounds)))
      content.rounds.push_back(ShownRound(round));
    content.fourColour = game.isFourColour;
    AddSession(content, ComputeSession(LatestSession(all)));
    // Every kept deal, read and tallied once as the screen opens.
    const std::vector<DealRecord> deals = platform.history.ReadDeals(IHistory::kKeptDeals);
    content.fairness = FairnessText(CheckDealtHands(all), AuditDeals(deals));
    content.click = [&game] { game.PlaySound(game.Sounds().buttonSound, 1, 0); };
    ui::HistoryScreen::Open(game.GetEngine(), shown, ui::PopupFrameOf(game.Units()),
                            std::move(content));
    game.PlaySound(game.Sounds().popupSound, 0.35f, 0);
  });
}

}  // namespace cw
