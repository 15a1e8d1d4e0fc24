/*
 * Builds the table's two popups for choosing a denomination and a number of hands. DenomChoices
 * first judges each denomination against the cash, the hands and the bet, in the form
 * BuildDenomPicker draws. Both builders get the dimmer and panel from BuildPicker, add a Choice
 * button for each entry and put a marker on the current one. The buttons share a handle to the
 * dimmer: destroying that one object closes the picker, since the panel and its buttons hang below
 * it.
 */
#include "ui/pickers.hpp"

#include <string>
#include <utility>

#include "money/number_format.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// The upright panel, and the turned one with its choices in more columns.
constexpr Vec2 kPanel{540, 700};
constexpr Vec2 kTurnedPanel{860, 480};

// The dimmer over the view, the panel with its close button and title; returns the panel.
Object* BuildPicker(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                    const std::function<void()>& click, ObjectHandle& dimmerHandle) {
  Object* dimmer = Attach(CreateImage(engine, "BG", "", frame.winSize, kDimmer), view, 0, 0);
  // The caller's handle is set here, before it builds its choices, because each choice's action
  // takes a copy of it.
  dimmerHandle = dimmer;
  const Vec2 panel = IsLandscape(frame) ? kTurnedPanel : kPanel;
  Object* popup =
      Attach(CreateImage(engine, "Popup", "Images/popup", panel, kWhite), dimmer, frame.centre);
  const ObjectHandle handle = dimmer;
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click, handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, panel.x / 2 - 20, panel.y / 2 - 20);
  Attach(CreateLabel(engine, "Title", kCommonFont, title, 40, kTextYellow, Vec2{420, 100}), popup,
         0, panel.y / 2 - 70);
  return popup;
}

// A choice of a picker: the button, its label of the same name with a black outline.
Object* Choice(Engine& engine, Object* popup, const std::string& name, std::string_view sprite,
               Vec2 size, Vec2 labelBox, std::string_view text, Color color, Vec2 at,
               std::function<void()> action) {
  Object* button = Attach(CreateButton(engine, name, sprite, size, std::move(action)), popup, at);
  Attach(CreateLabel(engine, name, kCommonFont, text, 35, color, labelBox), button, 0, 0)
      ->AddComponent<Outline>(kBlack);
  return button;
}

constexpr std::string_view kHighlight = "Images/bt_blue";

// The current value's marker: a check over the button's top right corner, drawn over the label.
void MarkCurrent(Engine& engine, Object* button) {
  // Choice has already attached the label, so the marker comes later among the children and is
  // drawn above it. On a 150-wide button it sits at x = 75 - 10 = 65.
  const Vec2 size = button->Size();
  Attach(CreateImage(engine, "Current", "Images/bt_check", {30, 30}, kWhite), button,
         size.x / 2 - 10, size.y / 2 - 10);
}

// The action of a choice: the click, the choice, then the picker goes.
std::function<void()> Chosen(const std::function<void()>& click,
                             const std::function<void(std::size_t)>& select, std::size_t k,
                             ObjectHandle dimmer) {
  // Everything is captured by value: click and select are references to the builder's parameters,
  // which are gone by the time a button is tapped.
  return [click, select, k, dimmer] {
    if (click) click();
    if (select) select(k);
    if (Object* object = dimmer.Get()) object->Destroy();
  };
}

}  // namespace

// The result keeps the order of denoms, so the index that a picker passes to select also fits that
// list. The smallest denomination must come first, because index 0 is the one offered whatever the
// cash.
std::vector<DenomChoice> DenomChoices(std::span<const std::int64_t> denoms, std::int64_t cash,
                                      int hand, int bet, std::int64_t current) {
  std::vector<DenomChoice> choices;
  choices.reserve(denoms.size());
  for (std::size_t k = 0; k < denoms.size(); ++k) {
    // With 100 coins, 5 hands and a bet of 5, denomination 1 needs 25 for the full bet and is
    // plainly available. Denomination 5 needs 25 for one credit a hand but 125 for the bet, so it
    // lowers the bet. Denomination 25 needs 125 for one credit a hand and is unavailable.
    const std::int64_t perHand = denoms[k] * hand;
    choices.push_back({denoms[k], k == 0 || cash >= perHand,
                       perHand <= cash && cash < perHand * bet, denoms[k] == current});
  }
  return choices;
}

Object* BuildDenomPicker(Engine& engine, Object* view, const PopupFrame& frame,
                         std::span<const DenomChoice> choices, std::function<void()> click,
                         std::function<void(std::size_t)> select, std::function<void()> moreCoins) {
  ObjectHandle dimmer;
  Object* popup = BuildPicker(engine, view, frame, "CASH DENOMINATION", click, dimmer);
  // Three columns upright, five turned.
  const bool turned = IsLandscape(frame);
  const int columns = turned ? 5 : 3;
  const float firstY = turned ? 95.0f : 160.0f;
  const float pitchY = turned ? 90.0f : 100.0f;
  // The choices are read only while building; each action keeps the index, so the span need not
  // outlive this call.
  for (std::size_t k = 0; k < choices.size(); ++k) {
    const DenomChoice& choice = choices[k];
    // Rows fill from left to right. Index 4 upright is row 1, column 1, at x = 160 - 160 = 0 and y
    // = 160 - 100 = 60; turned it is row 0, column 4, at x = 640 - 320 = 320 and y = 95.
    const int row = static_cast<int>(k) / columns;
    const int column = static_cast<int>(k) % columns;
    Object* button = Choice(engine, popup, "Denom" + std::to_string(k),
                            !choice.available ? "Images/bt_gray"
                            : choice.current  ? kHighlight
                                              : "Images/bt_orange",
                            {150, kLeastTarget}, {140, kLeastTarget}, FormatDenom(choice.coins),
                            choice.lowersBet ? kTextYellow : kWhite,
                            {static_cast<float>(column * 160 - 80 * (columns - 1)),
                             firstY - pitchY * static_cast<float>(row)},
                            Chosen(click, select, k, dimmer));
    if (auto* selectable = button->GetComponent<Button>()) {
      // The sprite chosen above already shows the state, so the button's own state transition is
      // turned off.
      selectable->SetTransition(Transition::None);
      selectable->SetInteractable(choice.available);
    }
    // The marker does not depend on availability, so a current denomination that is greyed out can
    // still be recognised.
    if (choice.current) MarkCurrent(engine, button);
  }
  // This button runs neither click nor select: it calls moreCoins, then removes the picker.
  Choice(engine, popup, "MoreCoin", "Images/bt_green", {340, kLeastTarget}, {400, 100},
         "GET MORE COINS", kWhite, {0, turned ? -180.0f : -260.0f},
         [moreCoins = std::move(moreCoins), dimmer] {
           if (moreCoins) moreCoins();
           if (Object* object = dimmer.Get()) object->Destroy();
         });
  return dimmer.Get();
}

Object* BuildHandPicker(Engine& engine, Object* view, const PopupFrame& frame,
                        std::span<const int> hands, std::function<void()> click,
                        std::function<void(std::size_t)> select, int current) {
  ObjectHandle dimmer;
  Object* popup = BuildPicker(engine, view, frame, "HANDS TO PLAY", click, dimmer);
  // One column upright; turned, rows of three.
  const bool turned = IsLandscape(frame);
  const Vec2 size = turned ? Vec2{240, kLeastTarget} : Vec2{400, kLeastTarget};
  for (std::size_t k = 0; k < hands.size(); ++k) {
    const bool isCurrent = hands[k] == current;
    const auto i = static_cast<float>(k);
    // Turned, index 4 is column 1 of row 1, at x = 260 - 260 = 0 and y = 70 - 120 = -50. Upright,
    // the buttons are 90 apart, with index 0 at y = 225 - 50 = 175 and index 5 at -275.
    const Vec2 at =
        turned ? Vec2{260 * static_cast<float>(k % 3) - 260, 70 - 120 * static_cast<float>(k / 3)}
               : Vec2{0, (2.5f - i) * 90 - 50};
    Object* button = Choice(engine, popup, "Hand" + std::to_string(k),
                            isCurrent ? kHighlight : "Images/bt_orange", size, size,
                            FormatPlain(hands[k]), kWhite, at, Chosen(click, select, k, dimmer));
    if (isCurrent) MarkCurrent(engine, button);
  }
  return dimmer.Get();
}

}  // namespace cw::ui
