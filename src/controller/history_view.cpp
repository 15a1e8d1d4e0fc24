// The HISTORY screen, over the lobby or the table: the last rounds as cards, browsable, the
// latest session's figures with a chart of the cash, and the fairness check of the recorded
// deals. The history is read once when the screen opens; browsing only changes what shows.
#include "controller/history_view.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controller/deal_history.hpp"
#include "controller/game.hpp"
#include "controller/history_checks.hpp"
#include "controller/history_figures.hpp"
#include "money/number_format.hpp"
#include "rules/variants.hpp"
#include "ui/card.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

using ui::Attach;

using ui::kBlack;
using ui::kWhite;

namespace {

constexpr Color kDimmer{0, 0, 0, 0.75f};
constexpr Color kChartBack{0, 0, 0, 0.35f};
constexpr Color kUp{0.2f, 0.85f, 0.3f, 1};
constexpr Color kDown{0.95f, 0.3f, 0.25f, 1};
constexpr Color kNotHeld{0.55f, 0.55f, 0.55f, 1};
constexpr Vec2 kPanel{600, 920};
constexpr Vec2 kCard{64, 88};
constexpr float kCardStep = 74;
constexpr std::size_t kShownRounds = 10;
constexpr std::size_t kShownVariants = 3;
constexpr Vec2 kChart{560, 110};
constexpr std::size_t kChartColumns = 112;

// What the screen shows, read once; the browse buttons move `index` over `rounds`.
struct HistoryScreen {
  std::vector<RoundRecord> rounds;  // the last few, oldest first
  std::size_t index = 0;
  bool fourColour = false;  // the faces of the deck the table plays with
  Handle<Label> roundTitle;
  Handle<Label> roundLine;
  Handle<Label> result;
  std::array<Handle<Image>, 5> dealt;
  std::array<Handle<Image>, 5> drawn;
  std::array<ObjectHandle, 5> heldMarks;
  Handle<Button> previous;
  Handle<Button> next;
};

Object* Text(Engine& engine, Object* parent, std::string_view name, std::string_view text, int size,
             Color color, Vec2 box, float x, float y,
             TextAnchor anchor = TextAnchor::MiddleCenter) {
  return Attach(ui::CreateLabel(engine, name, ui::kCommonFont, text, size, color, box, anchor),
                parent, x, y);
}

void ShowRound(HistoryScreen& screen) {
  const bool any = !screen.rounds.empty();
  const RoundRecord* round = any ? &screen.rounds[screen.index] : nullptr;
  if (Label* label = screen.roundTitle.Get()) {
    label->SetText(any ? "ROUND " + FormatPlain(static_cast<std::int64_t>(screen.index + 1)) +
                             " OF " + FormatPlain(static_cast<std::int64_t>(screen.rounds.size()))
                       : std::string("NO ROUNDS YET"));
  }
  if (Label* label = screen.roundLine.Get()) label->SetText(any ? RoundLine(*round) : "");
  if (Label* label = screen.result.Get()) {
    std::string text;
    if (any) {
      int winning = 0;
      for (const HandTypeCount& count : round->counts) winning += count.count;
      text = FirstHandResult(*round) + "   " + FormatPlain(winning) + " OF " +
             FormatPlain(round->hands) + " HANDS WON";
    }
    label->SetText(text);
  }
  for (std::size_t i = 0; i < 5; ++i) {
    const bool held = any && round->held[i];
    if (Image* image = screen.dealt[i].Get()) {
      image->SetSprite(any ? Card::FaceSprite(round->dealt[i], false, screen.fourColour)
                           : Card::kBack);
      image->SetColor(held || !any ? kWhite : kNotHeld);
    }
    if (Image* image = screen.drawn[i].Get())
      image->SetSprite(any ? Card::FaceSprite(round->drawn[i], false, screen.fourColour)
                           : Card::kBack);
    if (Object* mark = screen.heldMarks[i].Get()) mark->SetActive(held);
  }
  if (Button* button = screen.previous.Get()) button->SetInteractable(any && screen.index > 0);
  if (Button* button = screen.next.Get())
    button->SetInteractable(any && screen.index + 1 < screen.rounds.size());
}

void BuildRounds(Game& game, Object* popup, const std::shared_ptr<HistoryScreen>& screen) {
  Engine& engine = game.GetEngine();
  screen->roundTitle =
      Text(engine, popup, "RoundTitle", "", 26, kWhite, {360, 40}, 0, 362)->GetComponent<Label>();
  screen->roundLine =
      Text(engine, popup, "RoundLine", "", 20, kWhite, {560, 30}, 0, 328)->GetComponent<Label>();
  const auto browse = [&](std::string_view name, std::string_view arrow, float x, int step) {
    // Each button keeps the screen's data; it goes with them when the screen is closed.
    Object* button =
        Attach(ui::CreateButton(engine, name, "Images/bt_sky", {kLeastTarget, kLeastTarget},
                                [&game, held = screen, step] {
                                  if (held->rounds.empty()) return;
                                  const auto last = held->rounds.size() - 1;
                                  if (step < 0 && held->index == 0) return;
                                  if (step > 0 && held->index == last) return;
                                  game.PlaySound(game.sounds.buttonSound, 1, 0);
                                  held->index = step < 0 ? held->index - 1 : held->index + 1;
                                  ShowRound(*held);
                                }),
               popup, x, 362);
    Text(engine, button, name, arrow, 40, kWhite, {kLeastTarget, kLeastTarget}, 0, 0)
        ->AddComponent<Outline>(kBlack);
    return button->GetComponent<Button>();
  };
  screen->previous = browse("Previous", "<", -240, -1);
  screen->next = browse("Next", ">", 240, 1);
  const auto row = [&](std::string_view name, std::string_view caption, float y,
                       std::array<Handle<Image>, 5>& images) {
    Text(engine, popup, name, caption, 20, ui::kTextYellow, {100, 40}, -240, y);
    for (std::size_t i = 0; i < 5; ++i) {
      const float x = 10 + kCardStep * (static_cast<float>(i) - 2);
      Object* card = Attach(ui::CreateImage(engine, std::string(name) + std::to_string(i),
                                            Card::kBack, kCard, kWhite, ImageType::Simple),
                            popup, x, y);
      images[i] = card->GetComponent<Image>();
    }
  };
  row("Dealt", "DEALT", 250, screen->dealt);
  for (std::size_t i = 0; i < 5; ++i) {
    Object* card =
        screen->dealt[i].Get() != nullptr ? &screen->dealt[i].Get()->GetObject() : nullptr;
    if (card == nullptr) continue;
    Object* mark =
        Text(engine, card, "Held", "HELD", kLeastFont, ui::kTextYellow, {70, 26}, 0, -56);
    mark->AddComponent<Outline>(kBlack);
    screen->heldMarks[i] = mark;
  }
  row("Drawn", "DRAWN", 142, screen->drawn);
  screen->result =
      Text(engine, popup, "Result", "", 22, kWhite, {560, 34}, 0, 80)->GetComponent<Label>();
  ShowRound(*screen);
}

void BuildSession(Game& game, Object* popup, const SessionFigures& session) {
  Engine& engine = game.GetEngine();
  Text(engine, popup, "SessionTitle", "THIS SESSION", 24, ui::kTextYellow, {560, 34}, 0, 44);
  Text(engine, popup, "Figures", FiguresLine(session.all), 18, kWhite, {560, 28}, 0, 16);
  float y = -16;
  for (std::size_t v = 0; v < session.byVariant.size() && v < kShownVariants; ++v) {
    const VariantFigures& figures = session.byVariant[v];
    const std::optional<rules::GAME> variant = rules::FindGame(figures.variant);
    const std::string title = variant ? rules::Title(*variant) : figures.variant;
    Text(engine, popup, "Variant" + std::to_string(v),
         title + "   " + PerfectLine(figures.perfectPercent) + "\n" + FiguresLine(figures.figures),
         16, kWhite, {560, 36}, 0, y);
    y -= 38;
  }
  if (session.byVariant.size() > kShownVariants) {
    Text(engine, popup, "MoreVariants",
         "AND " +
             FormatPlain(static_cast<std::int64_t>(session.byVariant.size() - kShownVariants)) +
             " MORE VARIANTS",
         14, kWhite, {560, 18}, 0, y + 10);
  }
  // The chart of the cash, one bar per column, green at or above where the session started.
  const float chartY = -196;
  Object* chart =
      Attach(ui::CreateImage(engine, "Chart", "", kChart, kChartBack), popup, 0, chartY);
  const std::vector<ChartBar> bars = ChartBars(session.cash, kChartColumns);
  if (!bars.empty()) {
    const float width = kChart.x / static_cast<float>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const float height = 4 + bars[i].height * (kChart.y - 24);
      Attach(ui::CreateImage(engine, "Bar", "", {std::max(width - 1, 1.0f), height},
                             bars[i].up ? kUp : kDown),
             chart, -kChart.x / 2 + width * (static_cast<float>(i) + 0.5f),
             -kChart.y / 2 + height / 2);
    }
  }
  const std::string caption = session.cash.empty() ? std::string("CASH")
                                                   : "CASH " + DollarText(session.cash.front()) +
                                                         " TO " + DollarText(session.cash.back());
  Text(engine, chart, "ChartLabel", caption, 16, kWhite, {540, 22}, 0, kChart.y / 2 - 12)
      ->AddComponent<Outline>(kBlack);
}

void BuildFairness(Game& game, Object* popup, const std::vector<DeckFairness>& checks,
                   const DealAudit& audit) {
  Engine& engine = game.GetEngine();
  Text(engine, popup, "FairnessTitle", "FAIRNESS OF THE DEALS", 24, ui::kTextYellow, {560, 34}, 0,
       -272);
  // The verdict over every card first, then the figures behind it deck by deck.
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
  Text(engine, popup, "Fairness", table, 16, kWhite, {560, 150}, 0, -370);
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

void Game::ShowHistory(Object* view) {
  if (view == nullptr) return;
  Engine& engine = _engine;
  // One read of the whole store: a few milliseconds at most for the kept rounds.
  const std::vector<RoundRecord> rounds =
      CheckedRounds(_platform.history.ReadLast(IHistory::kKeptRounds), _platform.log);
  const std::span<const RoundRecord> all(rounds);
  auto screen = std::make_shared<HistoryScreen>();
  const std::span<const RoundRecord> shown = all.last(std::min(all.size(), kShownRounds));
  screen->rounds.assign(shown.begin(), shown.end());
  screen->fourColour = isFourColour;
  // The newest first.
  screen->index = screen->rounds.empty() ? 0 : screen->rounds.size() - 1;

  Object* dimmer = Attach(ui::CreateImage(engine, "History", "", WIN_SIZE, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  const Vec2 centre = PopupCentre();
  Object* popup = Attach(ui::CreateImage(engine, "Popup", "Images/popup", kPanel, kWhite), dimmer,
                         centre.x, centre.y);
  Attach(ui::CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                          [this, handle] {
                            PlaySound(sounds.buttonSound, 1, 0);
                            if (Object* object = handle.Get()) object->Destroy();
                          }),
         popup, 280, 440);
  Attach(ui::CreateLabel(engine, "Title", ui::kCommonFont, "HISTORY", 40, ui::kTextYellow,
                         Vec2{400, 60}),
         popup, 0, 415);
  BuildRounds(*this, popup, screen);
  BuildSession(*this, popup, ComputeSession(LatestSession(all)));
  // Every kept deal, read and tallied once as the screen opens.
  const std::vector<DealRecord> deals = _platform.history.ReadDeals(IHistory::kKeptDeals);
  BuildFairness(*this, popup, CheckDealtHands(all), AuditDeals(deals));
  PlaySound(sounds.popupSound, 0.35f, 0);
}

}  // namespace cw
