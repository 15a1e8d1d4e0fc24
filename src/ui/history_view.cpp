/*
 * Builds the history popup over a dimmed view: past rounds to step through on top, and below them
 * a scrolling window with the session's figures, cash chart and fairness text. Open stores the
 * content in a shared screen object, lays out the round's widgets once and then fills the window
 * through a Stack. After that the arrows only change the texts, sprites and colours of those
 * widgets: Browse leads to Show, which always ends in ShowHand, while BrowseHands calls ShowHand
 * alone. The round and hand indexes are shared by all four. On a landscape frame the finished
 * upright panel is rearranged as the last step.
 */
#include "ui/history_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "money/number_format.hpp"
#include "ui/browse_arrows.hpp"
#include "ui/card.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

constexpr Color kHistoryDimmer{0, 0, 0, 0.75f};
constexpr Color kChartBack{0, 0, 0, 0.35f};
constexpr Color kUp{0.2f, 0.85f, 0.3f, 1};
constexpr Color kDown{0.95f, 0.3f, 0.25f, 1};
// A tint multiplied into the dealt cards that were not held, so the held ones stand out at full
// brightness.
constexpr Color kNotHeld{0.55f, 0.55f, 0.55f, 1};
constexpr Color kAxis{0.85f, 0.85f, 0.85f, 1};
constexpr Vec2 kPanel{600, 920};
constexpr Vec2 kCard{64, 88};
constexpr float kCardStep = 74;
// From the top of the panel down: the title, the rounds' arrows, the round's line, the hands'
// arrows, the dealt and drawn rows, the hand's result, then the scrolling window.
constexpr float kTitleY = 415;
constexpr float kRoundsY = 340;
constexpr float kRoundLineY = 275;
constexpr float kHandsY = 205;
constexpr float kDealtY = 105;
// 116 below the dealt row: with cards 88 high that leaves 28 units between the rows, just enough
// for the 26-high HELD marks.
constexpr float kDrawnY = -11;
constexpr float kResultY = -87;
constexpr float kArrowX = 240;
// The chart: cash up the left, rounds along the foot.
constexpr Vec2 kChart{540, 220};
constexpr float kPlotLeft = -150;
constexpr float kPlotRight = 255;
constexpr float kPlotBottom = -64;
constexpr float kPlotTop = 72;
// The session and the fairness check scroll in a window under the round, at readable sizes.
constexpr float kTextWidth = 540;
// The result's box is 52 high around -87 and so ends at -113; the window starts 10 units under it.
constexpr float kWindowTop = -123;
// At the least panel height the window ends at -123 - 325 = -448, 12 units above the panel's foot
// at -460.
constexpr float kWindowHeight = 325;
// A taller screen gives the window the room, up to this panel's height.
constexpr float kTallestPanel = 1240;
constexpr int kHeadingSize = 26;
constexpr float kLineHeight = 1.25f;  // a line's height per unit of its font size
// Left above each item in the list and once more below the last.
constexpr float kBlockGap = 10;

// Returns the object, not its label, so callers can place it in a list, add an outline or fetch
// the Label component for later changes.
Object* Text(Engine& engine, Object* parent, std::string_view name, std::string_view text, int size,
             Color color, Vec2 box, float x, float y,
             TextAnchor anchor = TextAnchor::MiddleCenter) {
  return Attach(CreateLabel(engine, name, kCommonFont, text, size, color, box, anchor), parent, x,
                y);
}

// The scrolling part of the screen: texts stacked from the top of a list in a clipping window.
class Stack {
 public:
  // The window's top edge at `top` of the popup, `height` tall.
  Stack(Engine& engine, Object* popup, float top, float height) : _engine(engine), _height(height) {
    // Positions are centres, so the top edge is turned into one by going down half the height.
    _window = Attach(CreateImage(engine, "ScrollView", "", {kPanel.x - 20, height}, kChartBack),
                     popup, 0, top - height / 2);
    _window->AddComponent<Mask>(false);
    _list =
        Attach(CreateImage(engine, "List", "", {kPanel.x - 20, height}, kListShade), _window, 0, 0);
    _window->AddComponent<ScrollRect>(_list);
  }

  // A text of `size`, as many lines as it takes at that size in the list's width.
  Object* Add(std::string_view name, const std::string& text, int size, Color color) {
    int lines = 0;
    std::size_t from = 0;
    // The bound is inclusive so that an empty text, or the empty line after a closing newline,
    // still counts as a line; substr accepts a start equal to the size.
    while (from <= text.size()) {
      // With no newline left, find gives npos and min turns that into the end of the text, which
      // makes this the last pass.
      const std::size_t end = std::min(text.find('\n', from), text.size());
      const float width = _engine.TextMeasurer().Width(kCommonFont, static_cast<float>(size),
                                                       text.substr(from, end - from));
      // An empty line measures 0 but still takes up a row, hence the least of 1.
      lines += std::max(1, static_cast<int>(std::ceil(width / (kTextWidth - 10))));
      from = end + 1;
    }
    const float height = static_cast<float>(lines) * static_cast<float>(size) * kLineHeight;
    // Placed at the origin for now: the real position depends on the list's full height, which
    // only Finish knows.
    Object* label = Text(_engine, _list, name, text, size, color, {kTextWidth, height}, 0, 0);
    Place(label, height);
    return label;
  }

  // Takes over an object already built, moving it under the list. It isn't resized, so `height`
  // has to be the object's own height or its neighbours will overlap it.
  Object* AddImage(Object* object, float height) {
    object->SetParent(_list);
    Place(object, height);
    return object;
  }

  // Sizes the list to what it holds, its top at the window's top.
  void Finish() {
    // The list is never shorter than the window, so short content stays at the top instead of
    // being centred.
    const float height = std::max(_y + kBlockGap, _height);
    _list->SetSize({kPanel.x - 20, height});
    // Lines up the two top edges. With a window of 400 and a list of 600 the centre goes to -100,
    // so the list runs from 200, the window's top, down to -400.
    _list->SetLocalPosition(0, (_height - height) / 2);
    // The stored distances run down from the list's top, while local positions run up from its
    // centre. Call Finish once after the last Add, as items added later would stay where they were
    // created.
    for (const auto& [object, y] : _placed) object->SetLocalPosition(0, height / 2 - y);
  }

 private:
  // Nearly clear, so a drag anywhere on the list scrolls it.
  static constexpr Color kListShade{0, 0, 0, 0.01f};

  // Records the item's centre as a distance from the list's top. A first item 32.5 high gets 10 +
  // 16.25 = 26.25 and leaves _y at 42.5 for the next one.
  void Place(Object* object, float height) {
    _y += kBlockGap;
    _placed.emplace_back(object, _y + height / 2);
    _y += height;
  }

  Engine& _engine;
  float _height;
  Object* _window = nullptr;
  Object* _list = nullptr;
  float _y = 0;
  std::vector<std::pair<Object*, float>> _placed;
};

// The cash chart: one bar per column from the foot of the plot, green at or above where the
// session started; the cash figures up the left and the rounds along the foot.
void BuildChart(Engine& engine, Object* chart, const HistoryContent& content) {
  const float plotWidth = kPlotRight - kPlotLeft;
  const float plotHeight = kPlotTop - kPlotBottom;
  const float plotX = (kPlotLeft + kPlotRight) / 2;
  Text(engine, chart, "ChartLabel", "CASH THROUGH THE SESSION", kLeastFont, kWhite, {kChart.x, 26},
       0, kChart.y / 2 - 16);
  const std::vector<HistoryBar>& bars = content.bars;
  if (!bars.empty()) {
    // The columns share the plot's 405 units evenly: 81 bars get 5 units each, drawn 4 wide with 1
    // between them, the first centred at -147.5.
    const float width = plotWidth / static_cast<float>(bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      // A height of 0 still draws a bar 3 units tall, so that the column can be seen; a height of
      // 1 reaches the plot's full 136.
      const float height = 3 + bars[i].height * (plotHeight - 3);
      // The floor of 1 keeps bars visible when there are so many columns that taking off the gap
      // would leave less than that, or nothing.
      Attach(CreateImage(engine, "Bar", "", {std::max(width - 1, 1.0f), height},
                         bars[i].up ? kUp : kDown),
             chart, kPlotLeft + width * (static_cast<float>(i) + 0.5f), kPlotBottom + height / 2);
    }
  }
  Attach(CreateImage(engine, "CashAxis", "", {2, plotHeight + 4}, kAxis), chart, kPlotLeft - 1,
         kPlotBottom + plotHeight / 2 - 2);
  // Two units thick and centred one below the plot's foot, so the bars stand on its upper edge.
  Attach(CreateImage(engine, "RoundsAxis", "", {plotWidth + 4, 2}, kAxis), chart, plotX,
         kPlotBottom - 1);
  for (std::size_t t = 0; t < content.cashTicks.size(); ++t) {
    const HistoryTick& tick = content.cashTicks[t];
    // Tick heights are fractions of the plot as well: 0 lies at the foot, -64, and 1 at the top,
    // 72.
    const float y = kPlotBottom + tick.height * plotHeight;
    Attach(CreateImage(engine, "Tick", "", {8, 2}, kAxis), chart, kPlotLeft - 6, y);
    // The box is 110 wide around -216, so the right-aligned figure ends at -161, just short of the
    // tick mark that begins at -160.
    Text(engine, chart, "Cash" + std::to_string(t), tick.text, kLeastFont, kWhite, {110, 26},
         kPlotLeft - 66, y, TextAnchor::MiddleRight);
  }
  // The first column is the cash before the first round.
  const float footY = kPlotBottom - 18;
  Text(engine, chart, "RoundsFrom", "0", kLeastFont, kWhite, {60, 26}, kPlotLeft + 30 - 4, footY,
       TextAnchor::MiddleLeft);
  Text(engine, chart, "RoundsCaption", "ROUNDS", kLeastFont, kWhite, {160, 26}, plotX, footY);
  Text(engine, chart, "RoundsTo", content.roundsAxis, kLeastFont, kWhite, {80, 26},
       kPlotRight - 40 + 4, footY, TextAnchor::MiddleRight);
}

void BuildSession(Engine& engine, Stack& stack, const HistoryContent& content) {
  stack.Add("SessionTitle", "THIS SESSION", kHeadingSize, kTextYellow);
  stack.Add("Figures", content.figures, kLeastFont, kWhite);
  for (std::size_t v = 0; v < content.variants.size(); ++v)
    stack.Add("Variant" + std::to_string(v), content.variants[v], kLeastFont, kWhite);
  if (!content.moreVariants.empty())
    stack.Add("MoreVariants", content.moreVariants, kLeastFont, kWhite);
  // The chart goes into the stack first and is drawn into afterwards. Its bars and labels are its
  // children, so they follow when Finish moves it.
  BuildChart(engine, stack.AddImage(CreateImage(engine, "Chart", "", kChart, kChartBack), kChart.y),
             content);
}

// On a screen wider than tall the panel is low and wide: the hand's part (the hands' arrows, the
// dealt and drawn rows, the result) on the left under the title, the rounds' part and under it
// the scrolling window on the right.
void TurnPanel(Object& popup) {
  // The constants below carry no lift, so they fit a panel opened at its least height, which a
  // room of 1020 or less gives. The rounds' part then moves by 250 - 50 - 340 = -140 and the
  // hand's part by 250 - 120 - 205 = -75.
  constexpr Vec2 kTurned{1220, 500};
  constexpr float kSide = kTurned.x / 4;
  constexpr float kTop = kTurned.y / 2;
  constexpr float kRoundsLift = kTop - 50 - kRoundsY;
  constexpr float kHandLift = kTop - 120 - kHandsY;
  constexpr float kWindowTurnedTop = kRoundLineY + kRoundsLift - 36;
  popup.SetSize(kTurned);
  for (std::size_t i = 0; i < popup.ChildCount(); ++i) {
    Object* child = popup.Child(i);
    const Vec3 at = child->LocalPosition();
    // The named children are tested before the height, because Close and Title also lie above the
    // rounds' limit and would otherwise move with the rounds. Renaming any of these three where
    // they are built breaks this layout.
    if (child->Name() == "ScrollView") {
      child->SetLocalPosition(kSide, kWindowTurnedTop - kWindowHeight / 2);
    } else if (child->Name() == "Close") {
      child->SetLocalPosition(kTurned.x / 2 - 20, kTop - 30);
    } else if (child->Name() == "Title") {
      child->SetLocalPosition(at.x - kSide, kTop - 45);
    } else if (at.y >= kRoundLineY - 30) {
      // A little left, so the rounds' right arrow keeps clear of CLOSE.
      child->SetLocalPosition(at.x + kSide - 45, at.y + kRoundsLift);
    } else {
      child->SetLocalPosition(at.x - kSide, at.y + kHandLift);
    }
  }
}

}  // namespace

// Returns the dimmer, the root that holds the whole popup, or null when there is no view to attach
// it to. `room` is the height available; the panel keeps 100 units of it free unless that would
// make it lower than 920.
Object* HistoryScreen::Open(Engine& engine, Object* view, const PopupFrame& frame,
                            HistoryContent content, float room) {
  if (view == nullptr) return nullptr;
  auto screen = std::make_shared<HistoryScreen>();
  const float height = std::clamp(room - 100, kPanel.y, kTallestPanel);
  // Half the extra height. The upper parts move up by it and the window grows by twice as much, so
  // the gap at the foot stays the same: a room of 1200 gives a panel of 1100, a lift of 90 and a
  // window of 505.
  screen->_lift = (height - kPanel.y) / 2;
  const float lift = screen->_lift;
  // Stored before any widget is built, since BuildRounds ends by showing a round from it.
  screen->_content = std::move(content);
  const HistoryContent& shown = screen->_content;
  Object* dimmer =
      Attach(CreateImage(engine, "History", "", frame.winSize, kHistoryDimmer), view, 0, 0);
  // The close button refers to the dimmer through a handle, so it can check that the object still
  // exists before destroying it.
  const ObjectHandle handle = dimmer;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {kPanel.x, height}, kWhite),
                         dimmer, frame.centre.x, frame.centre.y);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click = shown.click, handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 280, 440 + lift);
  Attach(CreateLabel(engine, "Title", kCommonFont, "HISTORY", 40, kTextYellow, Vec2{400, 60}),
         popup, 0, kTitleY + lift);
  screen->BuildRounds(engine, popup, screen);
  Stack stack(engine, popup, kWindowTop + lift, kWindowHeight + 2 * lift);
  BuildSession(engine, stack, shown);
  stack.Add("FairnessTitle", "FAIRNESS OF THE DEALS", kHeadingSize, kTextYellow);
  stack.Add("FairnessVerdict", shown.fairnessVerdict, 22, kWhite);
  if (!shown.fairness.empty()) {
    stack.Add("FiguresTitle", "THE FIGURES BEHIND IT", kLeastFont, kTextYellow);
    stack.Add("Fairness", shown.fairness, kLeastFont, kWhite);
  }
  stack.Finish();
  // Last, because it moves the popup's direct children and so needs them all in place; the list
  // and the HELD marks follow their parents.
  if (IsLandscape(frame)) TurnPanel(*popup);
  return dimmer;
}

// Needs _lift and _content to be set already. `self` is this same object as a shared pointer,
// handed on to the arrows' callbacks.
void HistoryScreen::BuildRounds(Engine& engine, Object* popup,
                                const std::shared_ptr<HistoryScreen>& self) {
  const float roundsY = kRoundsY + _lift;
  const float roundLineY = kRoundLineY + _lift;
  const float handsY = kHandsY + _lift;
  const float dealtY = kDealtY + _lift;
  const float drawnY = kDrawnY + _lift;
  const float resultY = kResultY + _lift;
  _roundTitle = Text(engine, popup, "RoundTitle", "", 26, kWhite, {380, 36}, 0, roundsY + 14)
                    ->GetComponent<Label>();
  _kept = Text(engine, popup, "Kept", "", kLeastFont, kTextYellow, {380, 26}, 0, roundsY - 20)
              ->GetComponent<Label>();
  _roundLine = Text(engine, popup, "RoundLine", "", kLeastFont, kWhite, {560, 52}, 0, roundLineY)
                   ->GetComponent<Label>();
  _handTitle =
      Text(engine, popup, "HandTitle", "", 26, kWhite, {380, 40}, 0, handsY)->GetComponent<Label>();
  // Each button keeps the screen; it goes with them when the screen is closed.
  _previous = BuildBrowseArrow(engine, popup, "Previous", false, {-kArrowX, roundsY},
                               [self] { self->Browse(-1); });
  _next = BuildBrowseArrow(engine, popup, "Next", true, {kArrowX, roundsY},
                           [self] { self->Browse(1); });
  _previousHand = BuildBrowseArrow(engine, popup, "PreviousHand", false, {-kArrowX, handsY},
                                   [self] { self->BrowseHands(-1); });
  _nextHand = BuildBrowseArrow(engine, popup, "NextHand", true, {kArrowX, handsY},
                               [self] { self->BrowseHands(1); });
  const auto row = [&](std::string_view name, std::string_view caption, float y,
                       std::array<Handle<Image>, 5>& images) {
    Text(engine, popup, name, caption, kLeastFont, kTextYellow, {100, 40}, -240, y);
    for (std::size_t i = 0; i < 5; ++i) {
      // Card centres at -138, -64, 10, 84 and 158: the row sits 10 right of the middle to leave
      // room for its caption, with 10 units between cards.
      const float x = 10 + kCardStep * (static_cast<float>(i) - 2);
      Object* card = Attach(CreateImage(engine, std::string(name) + std::to_string(i), Card::kBack,
                                        kCard, kWhite, ImageType::Simple),
                            popup, x, y);
      images[i] = card->GetComponent<Image>();
    }
  };
  row("Dealt", "DEALT", dealtY, _dealt);
  for (std::size_t i = 0; i < 5; ++i) {
    Object* card = _dealt[i].Get() != nullptr ? &_dealt[i].Get()->GetObject() : nullptr;
    if (card == nullptr) continue;
    // Centred 56 below the card's middle, which is 12 under its lower edge. As a child of the card
    // it moves along with it.
    Object* mark = Text(engine, card, "Held", "HELD", kLeastFont, kTextYellow, {70, 26}, 0, -56);
    mark->AddComponent<Outline>(kBlack);
    _heldMarks[i] = mark;
  }
  row("Drawn", "DRAWN", drawnY, _drawn);
  _result = Text(engine, popup, "Result", "", kLeastFont, kWhite, {560, 52}, 0, resultY)
                ->GetComponent<Label>();
  // The newest first.
  Show(_content.rounds.empty() ? 0 : _content.rounds.size() - 1);
}

// Only the sign of `step` counts, and each call moves one round. At either end it returns before
// the click, so a press that changes nothing is silent.
void HistoryScreen::Browse(int step) {
  // Must come first: with no rounds, size() - 1 would wrap round to a huge index.
  if (_content.rounds.empty()) return;
  const std::size_t last = _content.rounds.size() - 1;
  if (step < 0 && _index == 0) return;
  if (step > 0 && _index == last) return;
  if (_content.click) _content.click();
  Show(step < 0 ? _index - 1 : _index + 1);
}

void HistoryScreen::BrowseHands(int step) {
  if (_index >= _content.rounds.size()) return;
  const std::size_t hands = _content.rounds[_index].hands.size();
  if (step < 0 && _hand == 0) return;
  // Written as _hand + 1 rather than hands - 1, so that a round without hands stops here too
  // instead of wrapping below zero.
  if (step > 0 && _hand + 1 >= hands) return;
  if (_content.click) _content.click();
  ShowHand(step < 0 ? _hand - 1 : _hand + 1);
}

// Rounds are stored oldest first, so index 4 of 12 reads "ROUND 5 OF THE LAST 12". An index out of
// range shows the empty state: card backs, no marks and both arrows off.
void HistoryScreen::Show(std::size_t index) {
  const std::vector<HistoryRound>& rounds = _content.rounds;
  const bool any = index < rounds.size();
  // Set before ShowHand at the end, which looks up the round through it.
  _index = any ? index : 0;
  const HistoryRound* round = any ? &rounds[index] : nullptr;
  if (Label* label = _roundTitle.Get()) {
    label->SetText(any ? "ROUND " + FormatPlain(static_cast<std::int64_t>(index + 1)) +
                             " OF THE LAST " + FormatPlain(static_cast<std::int64_t>(rounds.size()))
                       : std::string("NO ROUNDS YET"));
  }
  if (Label* label = _kept.Get()) {
    label->SetText("KEEPS THE LAST " + FormatPlain(static_cast<std::int64_t>(_content.roundsKept)) +
                   " ROUNDS");
  }
  if (Label* label = _roundLine.Get()) label->SetText(any ? round->line : "");
  for (std::size_t i = 0; i < 5; ++i) {
    const bool held = any && round->held[i];
    if (Image* image = _dealt[i].Get()) {
      image->SetSprite(any ? Card::FaceSprite(round->dealt[i], false, _content.fourColour)
                           : Card::kBack);
      // With no round to show, the backs keep full colour rather than looking like cards not held.
      image->SetColor(held || !any ? kWhite : kNotHeld);
    }
    if (Object* mark = _heldMarks[i].Get()) mark->SetActive(held);
  }
  SetBrowseArrow(_previous, any && _index > 0);
  SetBrowseArrow(_next, any && _index + 1 < rounds.size());
  // Every change of round starts again at its first hand, so an old hand index is never applied to
  // a round with fewer hands.
  ShowHand(0);
}

// Changes only what differs between the hands of a round: the title, the drawn cards, the result
// and the hands' arrows. The dealt row is left as Show set it.
void HistoryScreen::ShowHand(std::size_t index) {
  const std::vector<HistoryRound>& rounds = _content.rounds;
  const HistoryRound* round = _index < rounds.size() ? &rounds[_index] : nullptr;
  const bool any = round != nullptr && index < round->hands.size();
  _hand = any ? index : 0;
  const HistoryHand* hand = any ? &round->hands[index] : nullptr;
  if (Label* label = _handTitle.Get()) {
    // The total comes from handsPlayed, while the arrow below stops at the number of hands stored
    // in the round.
    label->SetText(round != nullptr ? "HAND " + FormatPlain(static_cast<std::int64_t>(_hand + 1)) +
                                          " OF " + FormatPlain(round->handsPlayed)
                                    : std::string());
  }
  if (Label* label = _result.Get()) {
    std::string text = any ? hand->result : std::string();
    // The round's summary follows the hand's result on a new line, or stands alone when there is
    // no result.
    if (round != nullptr) {
      if (!text.empty()) text += "\n";
      text += round->summary;
    }
    label->SetText(std::move(text));
  }
  for (std::size_t i = 0; i < 5; ++i) {
    if (Image* image = _drawn[i].Get())
      image->SetSprite(any ? Card::FaceSprite(hand->drawn[i], false, _content.fourColour)
                           : Card::kBack);
  }
  SetBrowseArrow(_previousHand, any && _hand > 0);
  // `any` is tested first, so `round` is not read when it is null.
  SetBrowseArrow(_nextHand, any && _hand + 1 < round->hands.size());
}

}  // namespace cw::ui
