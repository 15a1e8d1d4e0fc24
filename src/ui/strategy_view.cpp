/*
 * Builds one popup from the content it is given: a dimmer over the view, a panel on it, and in the
 * panel a masked list with one row per line of the chart. The number of lines sets the panel's
 * height, and the sizes of the view and the list follow from it. The list is placed last, since
 * how far it may move depends on both sizes. After the build the close button ends the popup
 * through a handle to the dimmer.
 */
#include "ui/strategy_view.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"

namespace cw::ui {
namespace {

constexpr float kWidth = 600;
constexpr float kRow = 46;
constexpr float kHeader = 190;  // title and summary above the list, the margin below it
constexpr Color kRowShade{1, 1, 1, 0.08f};
constexpr Color kMarkShade{1, 0.92156863f, 0.015686275f, 0.3f};

}  // namespace

Object* BuildStrategyChart(Engine& engine, Object* view, const PopupFrame& frame,
                           StrategyContent content) {
  Object* dimmer = Attach(CreateImage(engine, "Strategy", "", frame.winSize, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  // As tall as the screen allows above the banner, up to the whole chart.
  const auto rows = static_cast<float>(content.lines.size());
  // Ten lines ask for 190 + 460 + 30 = 680; four ask for 404 and get 500. The inner max keeps the
  // upper bound from falling below 500, which std::clamp requires.
  const float height =
      std::clamp(kHeader + rows * kRow + 30, 500.0f, std::max(500.0f, frame.winSize.y - 300));
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {kWidth, height}, kWhite),
                         dimmer, frame.centre);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click = std::move(content.click), handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, kWidth / 2 - 40, height / 2 - 40);
  Attach(CreateLabel(engine, "Title", kCommonFont, "STRATEGY", 40, kTextYellow, Vec2{400, 56}),
         popup, 0, height / 2 - 50);
  Attach(CreateLabel(engine, "Table", kCommonFont, content.title, 28, kWhite, Vec2{520, 40}), popup,
         0, height / 2 - 100);
  Attach(CreateLabel(engine, "Summary", kCommonFont, content.summary, 22, kWhite, Vec2{540, 36}),
         popup, 0, height / 2 - 140);

  // Takes off what the height added around the rows, so an unclamped chart fits exactly: 680
  // leaves 460, ten rows of 46.
  const Vec2 viewSize{kWidth - 50, height - kHeader - 30};
  Object* scroll =
      Attach(CreateImage(engine, "ChartView", "", viewSize, kWhite), popup, 0, -kHeader / 2 + 15);
  scroll->AddComponent<Mask>(false);
  const float listHeight = std::max(rows * kRow, 1.0f);
  Object* list = Attach(CreateImage(engine, "ChartLines", "", {viewSize.x, listHeight}, kRowShade),
                        scroll, 0, 0);
  scroll->AddComponent<ScrollRect>(list);
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    const bool marked = static_cast<int>(i) == content.marked;
    const float y = listHeight / 2 - (static_cast<float>(i) + 0.5f) * kRow;
    Object* row = Attach(CreateImage(engine, marked ? "Marked" : "Row", "", {viewSize.x, kRow - 4},
                                     marked ? kMarkShade : kRowShade),
                         list, 0, y);
    Attach(CreateLabel(engine, "Number", kCommonFont, std::to_string(i + 1), 24,
                       marked ? kTextYellow : kWhite, Vec2{56, kRow - 6}, TextAnchor::MiddleRight),
           row, -viewSize.x / 2 + 34, 0);
    Attach(CreateLabel(engine, "Line" + std::to_string(i + 1), kCommonFont, content.lines[i], 24,
                       marked ? kTextYellow : kWhite, Vec2{viewSize.x - 80, kRow - 6},
                       TextAnchor::MiddleLeft),
           row, 34, 0);
  }
  // The list starts at its top, or with the marked line in the middle of the view.
  const float low = viewSize.y / 2 - listHeight / 2;
  // `low` lines up the two top edges, this the two bottom ones: a list of 920 in a view of 500
  // gives -210 and 210. A list shorter than its view keeps to `low`.
  const float high = std::max(low, listHeight / 2 - viewSize.y / 2);
  float y = low;
  if (content.marked >= 0) {
    const float rowY = listHeight / 2 - (static_cast<float>(content.marked) + 0.5f) * kRow;
    // Minus the row's own y brings it to the view's middle; the clamp stops at the list's ends, so
    // the last of 20 rows asks for 437 and gets 210.
    y = std::clamp(-rowY, low, high);
  }
  list->SetLocalPosition(0, y);
  return dimmer;
}

}  // namespace cw::ui
