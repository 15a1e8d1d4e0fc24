#include "ui/trainer_view.hpp"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "ui/factory.hpp"
#include "ui/game_view.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

namespace {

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
  // The gap between the denomination (its right edge 150 units in from the left) and DOUBLE?,
  // which only shows between rounds, when a hint has nothing to say; CHART beside it.
  const float left = 150 - units.safeSize.x / 2;
  Object* button =
      Attach(CreateButton(engine, "HintButton", "Images/bt_sky", {90, 70}, std::move(onHint)), safe,
             left + 50, LayoutTable(units).buttonsY);
  Object* label =
      Attach(CreateLabel(engine, "HintText", kCommonFont, "HINT", 30, kBlack, Vec2{90, 100}),
             button, 0, 0);
  TextButton* text = button->AddComponent<TextButton>()->SetLabel(label);
  button->SetActive(false);
  return Handle<TextButton>(text);
}

Handle<TextButton> BuildChartButton(Engine& engine, Object* safe, const ScreenUnits& units,
                                    std::function<void()> onChart) {
  const float left = 150 - units.safeSize.x / 2;
  Object* button =
      Attach(CreateButton(engine, "ChartButton", "Images/bt_sky", {90, 70}, std::move(onChart)),
             safe, left + 150, LayoutTable(units).buttonsY);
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
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, 520}, kWhite), dimmer,
                         frame.centre);
  auto click = std::make_shared<std::function<void()>>(std::move(content.click));
  Attach(CreateButton(engine, "Close", "Images/bt_close", {0, 0},
                      [click, handle] {
                        if (*click) (*click)();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 260, 250);
  Attach(CreateLabel(engine, "Title", kCommonFont, "TRAINER", 40, kTextYellow, Vec2{500, 100}),
         popup, 0, 200);
  auto values = std::make_shared<std::array<Handle<Label>, kRows.size()>>();
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    const float y = 110 - 75 * static_cast<float>(r);
    Attach(CreateLabel(engine, kRows[r].name, kCommonFont, kRows[r].caption, 32, kWhite,
                       Vec2{260, 60}, TextAnchor::MiddleLeft),
           popup, -110, y);
    Object* value = Attach(CreateLabel(engine, std::string(kRows[r].name) + "Value", kCommonFont,
                                       FigureOf(content.figures, r), 32, kTextYellow, Vec2{200, 60},
                                       TextAnchor::MiddleRight),
                           popup, 130, y);
    (*values)[r] = Handle<Label>(value->GetComponent<Label>());
  }
  Object* reset = Attach(CreateButton(engine, "Reset", "Images/bt_red", {220, 60},
                                      [click, values, reset = std::move(content.onReset)] {
                                        if (*click) (*click)();
                                        if (!reset) return;
                                        const TrainerFigures figures = reset();
                                        for (std::size_t r = 0; r < values->size(); ++r) {
                                          if (Label* label = (*values)[r].Get())
                                            label->SetText(FigureOf(figures, r));
                                        }
                                      }),
                         popup, content.onStrategy ? -125.0f : 0.0f, -200);
  Attach(CreateLabel(engine, "Reset", kCommonFont, "RESET", 35, kWhite, Vec2{240, 100}), reset, 0,
         0)
      ->AddComponent<Outline>(kBlack);
  if (content.onStrategy) {
    Object* strategy = Attach(CreateButton(engine, "Strategy", "Images/bt_sky", {220, 60},
                                           [click, open = std::move(content.onStrategy)] {
                                             if (*click) (*click)();
                                             open();
                                           }),
                              popup, 125, -200);
    Attach(CreateLabel(engine, "Strategy", kCommonFont, "STRATEGY", 35, kWhite, Vec2{200, 100}),
           strategy, 0, 0)
        ->AddComponent<Outline>(kBlack);
  }
  return dimmer;
}

}  // namespace cw::ui
