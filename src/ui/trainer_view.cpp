#include "ui/trainer_view.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/factory.hpp"
#include "ui/game_view.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

namespace {

// Lime against the table's blue and the cards' white.
constexpr Color kGlowGreen{0.35f, 1, 0.2f, 1};

// The panels' height, and on a screen wider than tall, where they sit above the banner.
constexpr float kPanelHeight = 520;
constexpr float kTurnedPanelHeight = 460;

struct FigureRow {
  std::string_view name;
  std::string_view caption;
};

constexpr std::array<FigureRow, 4> kRows{{
    {"Rounds", "ROUNDS"},
    {"Mistakes", "MISTAKES"},
    {"Lost", "CREDITS LOST"},
    {"Accuracy", "ACCURACY"},
}};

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
  const float buttonsY = turned ? -180.0f : -200.0f;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, height}, kWhite),
                         dimmer, frame.centre);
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
  Object* reset = Attach(CreateButton(engine, "Reset", "Images/bt_red", {160, kLeastTarget},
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
    Object* strategy = Attach(CreateButton(engine, "Strategy", "Images/bt_sky", {160, kLeastTarget},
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
      CreateButton(
          engine, "Review", "Images/bt_sky", {160, kLeastTarget},
          [&engine, view = ObjectHandle(view), frame, click, rows = std::move(content.review)] {
            if (*click) (*click)();
            if (rows) BuildTrainerReview(engine, view.Get(), frame, rows(), *click);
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
  const float height = IsLandscape(frame) ? kTurnedPanelHeight : kPanelHeight;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, height}, kWhite),
                         dimmer, frame.centre);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click, handle = ObjectHandle(dimmer)] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 260, height / 2 - 10);
  Attach(CreateLabel(engine, "Title", kCommonFont, title, 40, kTextYellow, Vec2{440, 100}), popup,
         0, height / 2 - 60);
  return popup;
}

}  // namespace

Object* BuildTrainerReview(Engine& engine, Object* view, const PopupFrame& frame,
                           std::vector<TrainerReviewRow> rows, std::function<void()> click) {
  if (view == nullptr) return nullptr;
  Object* popup = ReviewPanel(engine, view, frame, "TrainerReview", "MISTAKES", click);
  if (rows.empty()) {
    Attach(CreateLabel(engine, "None", kCommonFont, "NO MISTAKES YET", 32, kWhite, Vec2{460, 60}),
           popup, 0, 0);
    return popup->Parent();
  }
  // Rows 70 units apart between the title and the popup's foot, a little closer turned.
  const bool turned = IsLandscape(frame);
  constexpr std::size_t kShown = 5;
  for (std::size_t r = 0; r < rows.size() && r < kShown; ++r) {
    const float y = (turned ? 110.0f : 120.0f) - (turned ? 66.0f : 70.0f) * static_cast<float>(r);
    Object* row = Attach(
        CreateButton(
            engine, "Mistake" + std::to_string(r + 1), "Images/bt_sky", {480, 64},
            [&engine, view = ObjectHandle(view), frame, click, detail = rows[r].detail] {
              if (click) click();
              if (view.Get() == nullptr) return;
              Object* open =
                  ReviewPanel(engine, view.Get(), frame, "TrainerMistake", "MISTAKE", click);
              Attach(CreateLabel(engine, "Detail", kCommonFont, detail, 30, kWhite, Vec2{460, 300}),
                     open, 0, -20);
            }),
        popup, 0, y);
    Attach(CreateLabel(engine, "Text", kCommonFont, rows[r].row, 26, kBlack, Vec2{450, 60}), row, 0,
           0);
  }
  if (rows.size() > kShown) {
    Attach(CreateLabel(engine, "More", kCommonFont,
                       "AND " + std::to_string(rows.size() - kShown) + " EARLIER", 26, kWhite,
                       Vec2{460, 40}),
           popup, 0, turned ? -205.0f : -225.0f);
  }
  return popup->Parent();
}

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
    glow = engine.CreateObject(std::string(kBestGlow), &object);
    glow->SetLocalPosition(0, 0);
    const Vec2 size = object.Size();
    const float w = size.x + 2 * kBar;
    const float h = size.y + 2 * kBar;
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
