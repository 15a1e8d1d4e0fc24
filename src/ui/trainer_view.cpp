/*
 * Builds the trainer's two table buttons and its chain of popups: the statistics panel opens the
 * review of mistakes, and a row of the review opens that one mistake. Each popup is a dimmer with
 * a panel on it, added to the same view over the one before, and its close button destroys that
 * popup alone. Texts arrive ready made and callbacks are kept inside the buttons, which go on
 * working after the building call returns. Those that open a further popup hold a reference to the
 * engine, so it must outlive them. MarkBestHold works on the table's cards instead, framing those
 * of the best hold.
 */
#include "ui/trainer_view.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/browse_arrows.hpp"
#include "ui/factory.hpp"
#include "ui/game_view.hpp"
#include "ui/palette.hpp"
#include "ui/relayout.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// Lime against the table's blue and the cards' white.
constexpr Color kGlowGreen{0.35f, 1, 0.2f, 1};
constexpr Color kNotHeld{0.55f, 0.55f, 0.55f, 1};
constexpr Vec2 kStatsButton{160, kLeastTarget};
// The review and an opened mistake: taller than the session panel, for rows a finger can hit
// and cards that can be read, and wider, so the panel beneath shows nothing past its edges.
constexpr Vec2 kReviewPanel{600, 720};
constexpr Vec2 kReviewRow{500, kLeastTarget};
constexpr float kRowStep = 88;
constexpr float kFirstRowY = 200;
constexpr float kPageY = -262;
constexpr Vec2 kCard{84, 116};
// Wider than a card by 16, so the cards do not touch: five of them span 4 * 100 + 84 = 484 of the
// panel's 600.
constexpr float kCardStep = 100;

// The panels' height, and on a screen wider than tall, where they sit above the banner.
constexpr float kPanelHeight = 520;
constexpr float kTurnedPanelHeight = 460;

struct FigureRow {
  std::string_view name;
  std::string_view caption;
};

// The order is tied to the case numbers in FigureOf: a row moved or added here needs the same
// change there.
constexpr std::array<FigureRow, 4> kRows{{
    {"Rounds", "ROUNDS"},
    {"Mistakes", "MISTAKES"},
    {"Lost", "CREDITS LOST"},
    {"Accuracy", "ACCURACY"},
}};

// Returns a reference into `figures`, so that must live as long as the result is used. Any row
// past 2 reads the accuracy.
const std::string& FigureOf(const TrainerFigures& figures, std::size_t row) {
  switch (row) {
    case 0:
      return figures.rounds;
    case 1:
      return figures.mistakes;
    case 2:
      return figures.lost;
    default:
      return figures.accuracy;
  }
}

}  // namespace

// The label is handed to the TextButton, so it fades with the button, and the whole button starts
// hidden: whoever keeps the returned handle has to show it.
Handle<TextButton> BuildHintButton(Engine& engine, Object* safe, const ScreenUnits& units,
                                   std::function<void()> onHint) {
  // Where DOUBLE? shows between rounds, when a hint has nothing to say; CHART beside it.
  Object* button = Attach(
      CreateButton(engine, "HintButton", "Images/bt_sky", {90, kLeastTarget}, std::move(onHint)),
      safe, LayoutTable(units).hint);
  Object* label =
      Attach(CreateLabel(engine, "HintText", kCommonFont, "HINT", 30, kBlack, Vec2{90, 100}),
             button, 0, 0);
  TextButton* text = button->AddComponent<TextButton>()->SetLabel(label);
  button->SetActive(false);
  return Handle<TextButton>(text);
}

Handle<TextButton> BuildChartButton(Engine& engine, Object* safe, const ScreenUnits& units,
                                    std::function<void()> onChart) {
  Object* button = Attach(
      CreateButton(engine, "ChartButton", "Images/bt_sky", {90, kLeastTarget}, std::move(onChart)),
      safe, LayoutTable(units).chart);
  Object* label =
      Attach(CreateLabel(engine, "ChartText", kCommonFont, "CHART", 26, kBlack, Vec2{84, 100}),
             button, 0, 0);
  TextButton* text = button->AddComponent<TextButton>()->SetLabel(label);
  button->SetActive(false);
  return Handle<TextButton>(text);
}

// Builds the panel from the top down. `content` is the function's own copy and its callbacks are
// moved into the buttons one by one, so a field must be read before the button that takes it is
// made.
Object* BuildTrainerStats(Engine& engine, Object* view, const PopupFrame& frame,
                          TrainerStatsContent content) {
  Object* dimmer =
      Attach(CreateImage(engine, "TrainerStats", "", frame.winSize, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  // Lower on a screen wider than tall, its rows closer.
  const bool turned = IsLandscape(frame);
  const float height = turned ? kTurnedPanelHeight : kPanelHeight;
  const float rowTop = turned ? 100.0f : 110.0f;
  const float rowPitch = turned ? 65.0f : 75.0f;
  // Upright the rows stand at 110, 35, -40 and -115 over buttons at -200; turned, at 100, 35, -30
  // and -95 over buttons at -180.
  const float buttonsY = turned ? -180.0f : -200.0f;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, height}, kWhite),
                         dimmer, frame.centre);
  // One click function shared by the buttons of this panel: it lives as long as the last lambda
  // that holds it. It may be empty, so it is tested before a call.
  auto click = std::make_shared<std::function<void()>>(std::move(content.click));
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click, handle] {
                        if (*click) (*click)();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 260, height / 2 - 10);
  Attach(CreateLabel(engine, "Title", kCommonFont, "TRAINER", 40, kTextYellow, Vec2{500, 100}),
         popup, 0, height / 2 - 60);
  auto values = std::make_shared<std::array<Handle<Label>, kRows.size()>>();
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    const float y = rowTop - rowPitch * static_cast<float>(r);
    Attach(CreateLabel(engine, kRows[r].name, kCommonFont, kRows[r].caption, 32, kWhite,
                       Vec2{260, 60}, TextAnchor::MiddleLeft),
           popup, -110, y);
    Object* value = Attach(CreateLabel(engine, std::string(kRows[r].name) + "Value", kCommonFont,
                                       FigureOf(content.figures, r), 32, kTextYellow, Vec2{200, 60},
                                       TextAnchor::MiddleRight),
                           popup, 130, y);
    (*values)[r] = Handle<Label>(value->GetComponent<Label>());
  }
  // Read before STRATEGY's button takes its function.
  const bool withStrategy = static_cast<bool>(content.onStrategy);
  // Three buttons of 160 stand at -170, 0 and 170, two at -85 and 85, so either way 10 units lie
  // between neighbours.
  Object* reset = Attach(CreateButton(engine, "Reset", "Images/bt_red", kStatsButton,
                                      [click, values, reset = std::move(content.onReset)] {
                                        if (*click) (*click)();
                                        if (!reset) return;
                                        const TrainerFigures figures = reset();
                                        for (std::size_t r = 0; r < values->size(); ++r) {
                                          if (Label* label = (*values)[r].Get())
                                            label->SetText(FigureOf(figures, r));
                                        }
                                      }),
                         popup, withStrategy ? -170.0f : -85.0f, buttonsY);
  Attach(CreateLabel(engine, "Reset", kCommonFont, "RESET", 32, kWhite, Vec2{130, 100}), reset, 0,
         0)
      ->AddComponent<Outline>(kBlack);
  if (content.onStrategy) {
    Object* strategy = Attach(CreateButton(engine, "Strategy", "Images/bt_sky", kStatsButton,
                                           [click, open = std::move(content.onStrategy)] {
                                             if (*click) (*click)();
                                             open();
                                           }),
                              popup, 170, buttonsY);
    Attach(CreateLabel(engine, "Strategy", kCommonFont, "STRATEGY", 32, kWhite, Vec2{130, 100}),
           strategy, 0, 0)
        ->AddComponent<Outline>(kBlack);
  }
  Object* review = Attach(
      CreateButton(engine, "Review", "Images/bt_sky", kStatsButton,
                   [&engine, view = ObjectHandle(view), frame, click,
                    rows = std::move(content.review), fourColour = content.fourColour] {
                     if (*click) (*click)();
                     // The rows are asked for at each press, so the review shows what the callback
                     // returns then, not a list from when this panel was built. If `view` is gone
                     // by then, BuildTrainerReview gets null and builds nothing.
                     if (rows)
                       BuildTrainerReview(engine, view.Get(), frame, rows(), *click, fourColour);
                   }),
      popup, withStrategy ? 0.0f : 85.0f, buttonsY);
  Attach(CreateLabel(engine, "Review", kCommonFont, "REVIEW", 32, kWhite, Vec2{130, 100}), review,
         0, 0)
      ->AddComponent<Outline>(kBlack);
  return dimmer;
}

namespace {

// A panel over `view` with a title and a close button that takes it away whole.
Object* ReviewPanel(Engine& engine, Object* view, const PopupFrame& frame, std::string_view name,
                    std::string_view title, const std::function<void()>& click) {
  Object* dimmer = Attach(CreateImage(engine, name, "", frame.winSize, kDimmer), view, 0, 0);
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", kReviewPanel, kWhite), dimmer,
                         frame.centre);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click, handle = ObjectHandle(dimmer)] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, kReviewPanel.x / 2 - 20, kReviewPanel.y / 2 - 20);
  Attach(CreateLabel(engine, "Title", kCommonFont, title, 40, kTextYellow, Vec2{400, 80}), popup, 0,
         kReviewPanel.y / 2 - 60);
  // Callers fill this panel and return its parent, the dimmer, which is what holds the whole
  // popup.
  return popup;
}

// The pages of the review: which one shows, and what changes with it.
struct ReviewPages {
  std::size_t page = 0;
  std::size_t rows = 0;
  // One per row in row order, since Show tells by the index which page a button is on.
  std::vector<ObjectHandle> buttons;
  Handle<Label> caption;
  Handle<Button> previous;
  Handle<Button> next;
  std::function<void()> click;

  // Rounds up, so a last page that is not full counts: one row more than a page holds makes two
  // pages.
  std::size_t Count() const { return (rows + kReviewPage - 1) / kReviewPage; }
  // The buttons of all pages exist together and lie over one another; showing a page switches its
  // range on and the rest off. There must be at least one row, or the caption's first number would
  // pass its last.
  void Show(std::size_t shown) {
    page = shown;
    const std::size_t from = page * kReviewPage;
    const std::size_t to = std::min(rows, from + kReviewPage);
    for (std::size_t r = 0; r < buttons.size(); ++r) {
      if (Object* button = buttons[r].Get()) button->SetActive(r >= from && r < to);
    }
    if (Label* label = caption.Get()) {
      label->SetText("MISTAKES " + std::to_string(from + 1) + "-" + std::to_string(to) + " OF " +
                     std::to_string(rows));
    }
    SetBrowseArrow(previous, page > 0);
    SetBrowseArrow(next, page + 1 < Count());
  }
  void Step(int step) {
    // The ends are tested before anything else: `page` is unsigned, and page - 1 from 0 would wrap
    // to a huge number. Leaving before the click keeps a step that goes nowhere without one. Only
    // the sign of `step` counts.
    if (step < 0 && page == 0) return;
    if (step > 0 && page + 1 >= Count()) return;
    if (click) click();
    Show(step < 0 ? page - 1 : page + 1);
  }
};

// The hand as the table's cards with one hold: its cards marked HELD, the others greyed.
void HoldRow(Engine& engine, Object* popup, std::string_view name, const std::array<int, 5>& dealt,
             unsigned held, bool fourColour, float y) {
  for (std::size_t p = 0; p < dealt.size(); ++p) {
    // Bit p of `held` is card p: 5 is binary 101, so cards 0 and 2 stay white with HELD under them
    // and the other three turn grey.
    const bool kept = ((held >> p) & 1u) != 0;
    Object* card = Attach(CreateImage(engine, std::string(name) + std::to_string(p),
                                      Card::FaceSprite(dealt[p], false, fourColour), kCard,
                                      kept ? kWhite : kNotHeld, ImageType::Simple),
                          popup, kCardStep * (static_cast<float>(p) - 2), y);
    if (auto* image = card->GetComponent<Image>()) image->SetRaycastTarget(false);
    if (kept) {
      // The label's centre is 14, half its height, below the card's lower edge, so its top meets
      // the card.
      Attach(CreateLabel(engine, "Held", kCommonFont, "HELD", 24, kTextYellow, Vec2{84, 28}), card,
             0, -kCard.y / 2 - 14)
          ->AddComponent<Outline>(kBlack);
    }
  }
}

}  // namespace

Object* BuildTrainerMistake(Engine& engine, Object* view, const PopupFrame& frame,
                            const TrainerReviewRow& row, const std::function<void()>& click,
                            bool fourColour) {
  // Callers may pass what a handle gives, which is null once the view is gone.
  if (view == nullptr) return nullptr;
  Object* popup = ReviewPanel(engine, view, frame, "TrainerMistake", "MISTAKE", click);
  // A session may go from table to table: the one it was made at, under the title.
  Attach(CreateLabel(engine, "Table", kCommonFont, row.table, 22, kWhite, Vec2{520, 30}), popup, 0,
         245);
  Attach(CreateLabel(engine, "Yours", kCommonFont, row.yoursLine, 26, kWhite, Vec2{520, 36}), popup,
         0, 205);
  // The split of 60 given to FoldPanel lies between this hand at 115 and the next line at -5; new
  // heights must keep it there, or a turned panel would divide the two holds in the wrong place.
  HoldRow(engine, popup, "Yours", row.dealt, row.yours, fourColour, 115);
  Attach(CreateLabel(engine, "Best", kCommonFont, row.bestLine, 26, kTextYellow, Vec2{520, 36}),
         popup, 0, -5);
  HoldRow(engine, popup, "Best", row.dealt, row.best, fourColour, -95);
  Attach(CreateLabel(engine, "Cost", kCommonFont, row.cost, 30, kWhite, Vec2{520, 44}), popup, 0,
         -235);
  if (!row.chartLine.empty()) {
    Label* line = LabelOf(Attach(
        CreateLabel(engine, "ChartLine", kCommonFont, row.chartLine, 24, kWhite, Vec2{540, 64}),
        popup, 0, -295));
    line->SetBestFitRange(kLeastFont, 24);
  }
  // Turned: your hold on the left, the best one and its cost on the right.
  if (IsLandscape(frame)) FoldPanel(*popup, 60);
  return popup->Parent();
}

Object* BuildTrainerReview(Engine& engine, Object* view, const PopupFrame& frame,
                           std::vector<TrainerReviewRow> rows, std::function<void()> click,
                           bool fourColour) {
  if (view == nullptr) return nullptr;
  Object* popup = ReviewPanel(engine, view, frame, "TrainerReview", "MISTAKES", click);
  if (rows.empty()) {
    Attach(CreateLabel(engine, "None", kCommonFont, "NO MISTAKES YET", 32, kWhite, Vec2{460, 60}),
           popup, 0, 0);
    if (IsLandscape(frame)) FoldPanel(*popup, 0);
    return popup->Parent();
  }
  // Shared by the two arrows' lambdas, so it lives as long as they do. It keeps the buttons by
  // handle and does not own them in turn, so there is no ownership loop.
  auto pages = std::make_shared<ReviewPages>();
  pages->rows = rows.size();
  pages->click = click;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // The remainder starts each page at the top again: the third row of a page is at 200 - 2 * 88
    // = 24.
    const float y = kFirstRowY - kRowStep * static_cast<float>(r % kReviewPage);
    Object* row =
        Attach(CreateButton(
                   engine, "Mistake" + std::to_string(r + 1), "Images/bt_sky", kReviewRow,
                   [&engine, view = ObjectHandle(view), frame, click, shown = rows[r], fourColour] {
                     if (click) click();
                     BuildTrainerMistake(engine, view.Get(), frame, shown, click, fourColour);
                   }),
               popup, 0, y);
    Label* text = LabelOf(
        Attach(CreateLabel(engine, "Text", kCommonFont, rows[r].row, 26, kBlack, Vec2{480, 76}),
               row, 0, 0));
    // Long holds wrap rather than shrink past what a phone can show.
    text->SetBestFitRange(kLeastFont, 26);
    pages->buttons.emplace_back(row);
  }
  pages->caption = Handle<Label>(LabelOf(Attach(
      CreateLabel(engine, "Page", kCommonFont, "", 24, kWhite, Vec2{300, 40}), popup, 0, kPageY)));
  pages->previous = BuildBrowseArrow(engine, popup, "PreviousPage", false, {-210, kPageY},
                                     [pages] { pages->Step(-1); });
  pages->next =
      BuildBrowseArrow(engine, popup, "NextPage", true, {210, kPageY}, [pages] { pages->Step(1); });
  // Comes after the caption and the arrows are in `pages`, as it sets them too; until it runs, the
  // buttons of all pages lie on top of one another.
  pages->Show(0);
  // The split at 0 puts the rows at 200, 112 and 24 on the left; lower rows and the page line at
  // -262 go right.
  if (IsLandscape(frame)) FoldPanel(*popup, 0);
  return popup->Parent();
}

// Brings the frames into line with `mask`, so it can be called again as the best hold changes: a
// card keeps a frame it still needs and loses one it does not, and a mask of 0 takes them all off.
void MarkBestHold(Engine& engine, const std::array<Handle<Card>, 5>& cards, unsigned mask) {
  constexpr float kBar = 6;
  for (std::size_t p = 0; p < cards.size(); ++p) {
    Card* card = cards[p].Get();
    if (card == nullptr) continue;
    Object& object = card->GetObject();
    Object* glow = object.Find(kBestGlow);
    const bool best = ((mask >> p) & 1u) != 0;
    if (!best) {
      if (glow != nullptr) glow->Destroy();
      continue;
    }
    if (glow != nullptr) continue;
    // An object with no picture of its own that groups the four bars, so one Destroy takes the
    // frame off.
    glow = engine.CreateObject(std::string(kBestGlow), &object);
    glow->SetLocalPosition(0, 0);
    const Vec2 size = object.Size();
    const float w = size.x + 2 * kBar;
    const float h = size.y + 2 * kBar;
    // Each pair is a bar's size and its centre. On a card of 100 by 140 the frame is 112 by 152:
    // the top bar's centre is at 73, so it covers 70 to 76, just outside the card's edge.
    const std::array<std::pair<Vec2, Vec2>, 4> bars{{
        {{w, kBar}, {0, (h - kBar) / 2}},
        {{w, kBar}, {0, -(h - kBar) / 2}},
        {{kBar, h}, {-(w - kBar) / 2, 0}},
        {{kBar, h}, {(w - kBar) / 2, 0}},
    }};
    for (const auto& [barSize, at] : bars) {
      Object* bar = Attach(CreateImage(engine, "", "", barSize, kGlowGreen), glow, at.x, at.y);
      if (auto* image = bar->GetComponent<Image>()) image->SetRaycastTarget(false);
    }
  }
}

}  // namespace cw::ui
