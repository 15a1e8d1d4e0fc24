// The HISTORY screen, over the lobby or the table: the last rounds as cards, browsable, the
// latest session's figures with a chart of the cash, and the fairness check of the recorded
// deals. The history is read once when the screen opens; browsing only changes what shows.
#include "controller/history_view.hpp"

#include <algorithm>
#include <cmath>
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
#include "widgets/scroll_rect.hpp"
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
constexpr Vec2 kChart{540, 110};
constexpr std::size_t kChartColumns = 112;
// The session and the fairness check scroll in a window under the round, at readable sizes.
constexpr float kTextWidth = 540;
constexpr float kWindowTop = 6;
constexpr float kWindowHeight = 440;
constexpr int kHeadingSize = 26;
constexpr float kLineHeight = 1.25f;  // a line's height per unit of its font size
constexpr float kBlockGap = 10;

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
      Text(engine, popup, "RoundTitle", "", 26, kWhite, {360, 40}, 0, 350)->GetComponent<Label>();
  screen->roundLine = Text(engine, popup, "RoundLine", "", kLeastFont, kWhite, {560, 30}, 0, 288)
                          ->GetComponent<Label>();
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
               popup, x, 350);
    Text(engine, button, name, arrow, 40, kWhite, {kLeastTarget, kLeastTarget}, 0, 0)
        ->AddComponent<Outline>(kBlack);
    return button->GetComponent<Button>();
  };
  screen->previous = browse("Previous", "<", -240, -1);
  screen->next = browse("Next", ">", 240, 1);
  const auto row = [&](std::string_view name, std::string_view caption, float y,
                       std::array<Handle<Image>, 5>& images) {
    Text(engine, popup, name, caption, kLeastFont, ui::kTextYellow, {100, 40}, -240, y);
    for (std::size_t i = 0; i < 5; ++i) {
      const float x = 10 + kCardStep * (static_cast<float>(i) - 2);
      Object* card = Attach(ui::CreateImage(engine, std::string(name) + std::to_string(i),
                                            Card::kBack, kCard, kWhite, ImageType::Simple),
                            popup, x, y);
      images[i] = card->GetComponent<Image>();
    }
  };
  row("Dealt", "DEALT", 212, screen->dealt);
  for (std::size_t i = 0; i < 5; ++i) {
    Object* card =
        screen->dealt[i].Get() != nullptr ? &screen->dealt[i].Get()->GetObject() : nullptr;
    if (card == nullptr) continue;
    Object* mark =
        Text(engine, card, "Held", "HELD", kLeastFont, ui::kTextYellow, {70, 26}, 0, -56);
    mark->AddComponent<Outline>(kBlack);
    screen->heldMarks[i] = mark;
  }
  row("Drawn", "DRAWN", 96, screen->drawn);
  screen->result =
      Text(engine, popup, "Result", "", 22, kWhite, {560, 34}, 0, 28)->GetComponent<Label>();
  ShowRound(*screen);
}

// The scrolling part of the screen: texts stacked from the top of a list in a clipping window.
class Stack {
 public:
  Stack(Engine& engine, Object* popup) : _engine(engine) {
    _window = Attach(
        ui::CreateImage(engine, "ScrollView", "", {kPanel.x - 20, kWindowHeight}, kChartBack),
        popup, 0, kWindowTop - kWindowHeight / 2);
    _window->AddComponent<Mask>(false);
    _list = Attach(ui::CreateImage(engine, "List", "", {kPanel.x - 20, kWindowHeight}, kClearList),
                   _window, 0, 0);
    _window->AddComponent<ScrollRect>(_list);
  }

  // A text of `size`, as many lines as it takes at that size in the list's width.
  Object* Add(std::string_view name, const std::string& text, int size, Color color) {
    int lines = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
      const std::size_t end = std::min(text.find('\n', from), text.size());
      const float width = _engine.TextMeasurer().Width(ui::kCommonFont, static_cast<float>(size),
                                                       text.substr(from, end - from));
      lines += std::max(1, static_cast<int>(std::ceil(width / (kTextWidth - 10))));
      from = end + 1;
    }
    const float height = static_cast<float>(lines) * static_cast<float>(size) * kLineHeight;
    Object* label = Text(_engine, _list, name, text, size, color, {kTextWidth, height}, 0, 0);
    Place(label, height);
    return label;
  }

  Object* AddImage(Object* object, float height) {
    object->SetParent(_list);
    Place(object, height);
    return object;
  }

  // Sizes the list to what it holds, its top at the window's top.
  void Finish() {
    const float height = std::max(_y + 10, kWindowHeight);
    _list->SetSize({kPanel.x - 20, height});
    _list->SetLocalPosition(0, (kWindowHeight - height) / 2);
    for (auto& [object, y] : _placed) object->SetLocalPosition(0, height / 2 - y);
  }

 private:
  static constexpr Color kClearList{0, 0, 0, 0.01f};

  void Place(Object* object, float height) {
    _y += kBlockGap;
    _placed.emplace_back(object, _y + height / 2);
    _y += height;
  }

  Engine& _engine;
  Object* _window = nullptr;
  Object* _list = nullptr;
  float _y = 0;
  std::vector<std::pair<Object*, float>> _placed;
};

void BuildSession(Game& game, Stack& stack, const SessionFigures& session) {
  Engine& engine = game.GetEngine();
  stack.Add("SessionTitle", "THIS SESSION", kHeadingSize, ui::kTextYellow);
  stack.Add("Figures", FiguresLine(session.all), kLeastFont, kWhite);
  for (std::size_t v = 0; v < session.byVariant.size() && v < kShownVariants; ++v) {
    const VariantFigures& figures = session.byVariant[v];
    const std::optional<rules::GAME> variant = rules::FindGame(figures.variant);
    const std::string title = variant ? rules::Title(*variant) : figures.variant;
    stack.Add(
        "Variant" + std::to_string(v),
        title + "   " + PerfectLine(figures.perfectPercent) + "\n" + FiguresLine(figures.figures),
        kLeastFont, kWhite);
  }
  if (session.byVariant.size() > kShownVariants) {
    stack.Add(
        "MoreVariants",
        "AND " + FormatPlain(static_cast<std::int64_t>(session.byVariant.size() - kShownVariants)) +
            " MORE VARIANTS",
        kLeastFont, kWhite);
  }
  // The chart of the cash, one bar per column, green at or above where the session started.
  Object* chart =
      stack.AddImage(ui::CreateImage(engine, "Chart", "", kChart, kChartBack), kChart.y);
  const std::vector<ChartBar> bars = ChartBars(session.cash, kChartColumns);
  if (!bars.empty()) {
    const float width = kChart.x / static_cast<float>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const float height = 4 + bars[i].height * (kChart.y - 30);
      Attach(ui::CreateImage(engine, "Bar", "", {std::max(width - 1, 1.0f), height},
                             bars[i].up ? kUp : kDown),
             chart, -kChart.x / 2 + width * (static_cast<float>(i) + 0.5f),
             -kChart.y / 2 + height / 2);
    }
  }
  const std::string caption = session.cash.empty() ? std::string("CASH")
                                                   : "CASH " + DollarText(session.cash.front()) +
                                                         " TO " + DollarText(session.cash.back());
  Text(engine, chart, "ChartLabel", caption, kLeastFont, kWhite, {kChart.x, 26}, 0,
       kChart.y / 2 - 14)
      ->AddComponent<Outline>(kBlack);
}

void BuildFairness(Stack& stack, const std::vector<DeckFairness>& checks, const DealAudit& audit) {
  stack.Add("FairnessTitle", "FAIRNESS OF THE DEALS", kHeadingSize, ui::kTextYellow);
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
  stack.Add("Fairness", table, kLeastFont, kWhite);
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
  Stack stack(engine, popup);
  BuildSession(*this, stack, ComputeSession(LatestSession(all)));
  // Every kept deal, read and tallied once as the screen opens.
  const std::vector<DealRecord> deals = _platform.history.ReadDeals(IHistory::kKeptDeals);
  BuildFairness(stack, CheckDealtHands(all), AuditDeals(deals));
  stack.Finish();
  PlaySound(sounds.popupSound, 0.35f, 0);
}

}  // namespace cw
