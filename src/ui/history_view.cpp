#include "ui/history_view.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "money/number_format.hpp"
#include "ui/card.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

constexpr Color kHistoryDimmer{0, 0, 0, 0.75f};
constexpr Color kChartBack{0, 0, 0, 0.35f};
constexpr Color kUp{0.2f, 0.85f, 0.3f, 1};
constexpr Color kDown{0.95f, 0.3f, 0.25f, 1};
constexpr Color kNotHeld{0.55f, 0.55f, 0.55f, 1};
constexpr Vec2 kPanel{600, 920};
constexpr Vec2 kCard{64, 88};
constexpr float kCardStep = 74;
constexpr Vec2 kChart{560, 110};

Object* Text(Engine& engine, Object* parent, std::string_view name, std::string_view text, int size,
             Color color, Vec2 box, float x, float y,
             TextAnchor anchor = TextAnchor::MiddleCenter) {
  return Attach(CreateLabel(engine, name, kCommonFont, text, size, color, box, anchor), parent, x,
                y);
}

void BuildSession(Engine& engine, Object* popup, const HistoryContent& content) {
  Text(engine, popup, "SessionTitle", "THIS SESSION", 24, kTextYellow, {560, 34}, 0, 44);
  Text(engine, popup, "Figures", content.figures, 18, kWhite, {560, 28}, 0, 16);
  float y = -16;
  for (std::size_t v = 0; v < content.variants.size(); ++v) {
    Text(engine, popup, "Variant" + std::to_string(v), content.variants[v], 16, kWhite, {560, 36},
         0, y);
    y -= 38;
  }
  if (!content.moreVariants.empty())
    Text(engine, popup, "MoreVariants", content.moreVariants, 14, kWhite, {560, 18}, 0, y + 10);
  // One bar per column, green at or above where the session started.
  const float chartY = -196;
  Object* chart = Attach(CreateImage(engine, "Chart", "", kChart, kChartBack), popup, 0, chartY);
  const std::vector<HistoryBar>& bars = content.bars;
  if (!bars.empty()) {
    const float width = kChart.x / static_cast<float>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const float height = 4 + bars[i].height * (kChart.y - 24);
      Attach(CreateImage(engine, "Bar", "", {std::max(width - 1, 1.0f), height},
                         bars[i].up ? kUp : kDown),
             chart, -kChart.x / 2 + width * (static_cast<float>(i) + 0.5f),
             -kChart.y / 2 + height / 2);
    }
  }
  Text(engine, chart, "ChartLabel", content.chartCaption, 16, kWhite, {540, 22}, 0,
       kChart.y / 2 - 12)
      ->AddComponent<Outline>(kBlack);
}

}  // namespace

Object* HistoryScreen::Open(Engine& engine, Object* view, const PopupFrame& frame,
                            HistoryContent content) {
  if (view == nullptr) return nullptr;
  auto screen = std::make_shared<HistoryScreen>();
  screen->_content = std::move(content);
  const HistoryContent& shown = screen->_content;
  Object* dimmer =
      Attach(CreateImage(engine, "History", "", frame.winSize, kHistoryDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", kPanel, kWhite), dimmer,
                         frame.centre.x, frame.centre.y);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {0, 0},
                      [click = shown.click, handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 280, 440);
  Attach(CreateLabel(engine, "Title", kCommonFont, "HISTORY", 40, kTextYellow, Vec2{400, 60}),
         popup, 0, 415);
  screen->BuildRounds(engine, popup, screen);
  BuildSession(engine, popup, shown);
  Text(engine, popup, "FairnessTitle", "FAIRNESS OF THE DEALS", 24, kTextYellow, {560, 34}, 0,
       -272);
  Text(engine, popup, "Fairness", shown.fairness, 16, kWhite, {560, 150}, 0, -370);
  return dimmer;
}

void HistoryScreen::BuildRounds(Engine& engine, Object* popup,
                                const std::shared_ptr<HistoryScreen>& self) {
  _roundTitle =
      Text(engine, popup, "RoundTitle", "", 26, kWhite, {360, 40}, 0, 362)->GetComponent<Label>();
  _roundLine =
      Text(engine, popup, "RoundLine", "", 20, kWhite, {560, 30}, 0, 328)->GetComponent<Label>();
  const auto browse = [&](std::string_view name, std::string_view arrow, float x, int step) {
    // Each button keeps the screen; it goes with them when the screen is closed.
    Object* button = Attach(CreateButton(engine, name, "Images/bt_sky", {80, 50},
                                         [held = self, step] { held->Browse(step); }),
                            popup, x, 362);
    Text(engine, button, name, arrow, 36, kWhite, {80, 50}, 0, 0)->AddComponent<Outline>(kBlack);
    return button->GetComponent<Button>();
  };
  _previous = browse("Previous", "<", -240, -1);
  _next = browse("Next", ">", 240, 1);
  const auto row = [&](std::string_view name, std::string_view caption, float y,
                       std::array<Handle<Image>, 5>& images) {
    Text(engine, popup, name, caption, 20, kTextYellow, {100, 40}, -240, y);
    for (std::size_t i = 0; i < 5; ++i) {
      const float x = 10 + kCardStep * (static_cast<float>(i) - 2);
      Object* card = Attach(CreateImage(engine, std::string(name) + std::to_string(i), Card::kBack,
                                        kCard, kWhite, ImageType::Simple),
                            popup, x, y);
      images[i] = card->GetComponent<Image>();
    }
  };
  row("Dealt", "DEALT", 250, _dealt);
  for (std::size_t i = 0; i < 5; ++i) {
    Object* card = _dealt[i].Get() != nullptr ? &_dealt[i].Get()->GetObject() : nullptr;
    if (card == nullptr) continue;
    Object* mark = Text(engine, card, "Held", "HELD", 18, kTextYellow, {64, 24}, 0, -56);
    mark->AddComponent<Outline>(kBlack);
    _heldMarks[i] = mark;
  }
  row("Drawn", "DRAWN", 142, _drawn);
  _result = Text(engine, popup, "Result", "", 22, kWhite, {560, 34}, 0, 80)->GetComponent<Label>();
  // The newest first.
  Show(_content.rounds.empty() ? 0 : _content.rounds.size() - 1);
}

void HistoryScreen::Browse(int step) {
  if (_content.rounds.empty()) return;
  const std::size_t last = _content.rounds.size() - 1;
  if (step < 0 && _index == 0) return;
  if (step > 0 && _index == last) return;
  if (_content.click) _content.click();
  Show(step < 0 ? _index - 1 : _index + 1);
}

void HistoryScreen::Show(std::size_t index) {
  const std::vector<HistoryRound>& rounds = _content.rounds;
  const bool any = index < rounds.size();
  _index = any ? index : 0;
  const HistoryRound* round = any ? &rounds[index] : nullptr;
  if (Label* label = _roundTitle.Get()) {
    label->SetText(any ? "ROUND " + FormatPlain(static_cast<std::int64_t>(index + 1)) + " OF " +
                             FormatPlain(static_cast<std::int64_t>(rounds.size()))
                       : std::string("NO ROUNDS YET"));
  }
  if (Label* label = _roundLine.Get()) label->SetText(any ? round->line : "");
  if (Label* label = _result.Get()) label->SetText(any ? round->result : "");
  for (std::size_t i = 0; i < 5; ++i) {
    const bool held = any && round->held[i];
    if (Image* image = _dealt[i].Get()) {
      image->SetSprite(any ? Card::FaceSprite(round->dealt[i], false, _content.fourColour)
                           : Card::kBack);
      image->SetColor(held || !any ? kWhite : kNotHeld);
    }
    if (Image* image = _drawn[i].Get())
      image->SetSprite(any ? Card::FaceSprite(round->drawn[i], false, _content.fourColour)
                           : Card::kBack);
    if (Object* mark = _heldMarks[i].Get()) mark->SetActive(held);
  }
  if (Button* button = _previous.Get()) button->SetInteractable(any && _index > 0);
  if (Button* button = _next.Get()) button->SetInteractable(any && _index + 1 < rounds.size());
}

}  // namespace cw::ui
