/*
 * Puts the state of the round on the table's widgets: texts, result boards, card frames and
 * dimming, the idle and message boards, the win meter. Build comes first, since it fills the
 * inherited handles that the other calls work through; the small helpers pass over a handle whose
 * widget is gone. What ShowResults and MarkPick put on the first hand stays until HideResults
 * takes it off. ShowBoardMessage needs the handles alone, so code without a TableScreen can use it
 * too.
 */
#include "ui/table_screen.hpp"

#include <algorithm>
#include <utility>

#include "money/number_format.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/factory.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw::ui {

namespace {

constexpr const char* kHeldMarker = "Held";
constexpr Color kNoWin{0, 0, 0, 0.5f};
constexpr float kWinAlpha = 0.7f;
// A first-hand card that has no part in the win, after the draw.
constexpr Color kDimmedCard{0.45f, 0.45f, 0.45f, 1};

// What a board of `color` at its opacity shows over a card's white face.
Color OverCard(Color color) {
  // The usual blend over white: at opacity 0.7 a channel of 0 shows as 0.3, and one of 1 stays 1.
  const float a = color.a;
  return {color.r * a + (1 - a), color.g * a + (1 - a), color.b * a + (1 - a), 1};
}

void SetLabel(const Handle<Label>& handle, const std::string& text) {
  if (Label* label = handle.Get()) label->SetText(text);
}

void SetBoard(const Handle<TextBoard>& handle, bool active) {
  if (TextBoard* board = handle.Get()) board->SetActive(active);
}

void SetObject(const ObjectHandle& handle, bool active) {
  if (Object* object = handle.Get()) object->SetActive(active);
}

}  // namespace

void TableScreen::Build(Engine& engine, Object* gameView, const ScreenUnits& units,
                        const TableContent& content, const TableActions& actions,
                        const std::array<std::string, 4>& idleMessages) {
  // Replaces the whole inherited part, `str_idle` and `colors` with it, so those two are set after
  // it.
  static_cast<TableWidgets&>(*this) = BuildTable(engine, gameView, units, content, actions);
  str_idle = idleMessages;
  colors = kPayRowColours;
}

void TableScreen::RebuildHands(Engine& engine, int hand,
                               const std::vector<std::string>& resultNames,
                               const std::function<void()>& onCardOpenEnded) {
  // Each further hand's panel goes whole, at the end of the frame.
  for (std::size_t i = 1; i < cards.size(); ++i) {
    // The widgets hold no handle to a hand's own panel, so it is reached as the parent of the
    // hand's first card. Index 0, the first hand, is not touched.
    if (Card* first = cards[i][0].Get()) {
      if (Object* panel = first->GetObject().Parent()) panel->Destroy();
    }
  }
  SetFurtherHands(*this,
                  BuildFurtherHands(engine, cardsPanel.Get(), hand, resultNames, onCardOpenEnded));
  // The new hands were added after the message board: it goes back on top of them.
  if (TextBoard* board = messageBoard.Get()) board->GetObject().SetAsLastSibling();
}

void TableScreen::Show(const TableView& view) {
  SetLabel(betText, FormatPlain(view.bet));
  SetLabel(handText, FormatPlain(view.hand));
  SetLabel(totalText, FormatGrouped(view.totalBet));
  SetLabel(denomText, FormatDenom(view.denom));
  for (std::size_t r = 0; r < rewardText.size() && r < view.pays.size(); ++r)
    SetLabel(rewardText[r], FormatPlain(view.pays[r]));
}

void TableScreen::SetButtonsInteractable(bool interactable) {
  for (const Handle<TextButton>& button : buttons) {
    if (TextButton* b = button.Get()) b->SetInteractable(interactable);
  }
}

void TableScreen::MarkHeld(Engine& engine, int index, bool held, bool hidden) {
  // `index` must be 0 to 4: it goes into the array unchecked.
  Card* card = cards0[static_cast<std::size_t>(index)].Get();
  if (card == nullptr) return;
  Object& object = card->GetObject();
  if (!held) {
    if (Object* marker = object.Find(kHeldMarker)) marker->Destroy();
    return;
  }
  Object* marker = CreateImage(engine, kHeldMarker, "Images/txt_held", {0, 0});
  marker->SetParent(&object);
  marker->SetLocalPosition(0, 0);
  marker->SetActive(!hidden);
}

void TableScreen::ShowCommitment(const std::string& line) {
  Label* label = commitmentText.Get();
  if (label != nullptr && label->Text() != line) label->SetText(line);
}

void TableScreen::ShowDealCaption(std::string_view caption) {
  if (TextButton* button = dealButton.Get()) {
    if (Label* label = button->Label()) label->SetText(std::string(caption));
  }
}

void ShowBoardMessage(const TableWidgets& widgets, std::string_view text) {
  TextBoard* board = widgets.messageBoard.Get();
  if (board == nullptr) return;
  // Two lines fit the board; more (the trainer's) make it taller so no line shrinks below two's.
  const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
  // 25 units a line, as two lines have on the 50-unit board: four lines make 100, a single one
  // keeps 50.
  const float height = lines > 2 ? 25 * lines : 50;
  Object& object = board->GetObject();
  // The height is set for each message, so a short one after a tall one brings the board back to
  // 50; the width stays.
  object.SetSize({object.Size().x, height});
  if (Label* label = board->Label()) {
    label->SetText(std::string(text));
    Object& labelObject = label->GetObject();
    labelObject.SetSize({labelObject.Size().x, height});
  }
  board->SetActive(true);
}

void TableScreen::ShowMessage(std::string_view text) {
  ShowBoardMessage(*this, text);
}

void TableScreen::HideMessage() {
  SetBoard(messageBoard, false);
}

void TableScreen::ShowIdle(std::string_view text) {
  if (TextBoard* board = idleBoard.Get()) {
    if (Label* label = board->Label()) label->SetText(std::string(text));
    // 20 units for each char of the text and 140 more: ten make a board 340 wide.
    board->GetObject().SetSize({static_cast<float>(text.size()) * 20 + 140, 70});
    board->SetActive(true);
  }
}

void TableScreen::HideIdle() {
  SetBoard(idleBoard, false);
}

void TableScreen::ShowCounts(const std::vector<int>& counts) {
  for (std::size_t r = 0; r < countText.size(); ++r) {
    // A row past the end of `counts` made no hands, so a short or empty list blanks its text and
    // puts out its light.
    const int count = r < counts.size() ? counts[r] : 0;
    SetLabel(countText[r], count > 0 ? FormatPlain(count) + "x" : std::string());
    if (r < rowLights.size()) SetObject(rowLights[r], count > 0);
  }
}

void TableScreen::ShowResults(const std::vector<HandResult>& results) {
  const bool manyHands = winPanel.size() >= static_cast<std::size_t>(kShortResultsFrom);
  for (std::size_t h = 0; h < winPanel.size() && h < results.size(); ++h) {
    TextBoard* board = winPanel[h].Get();
    if (board == nullptr) continue;
    board->SetActive(true);
    const HandResult& result = results[h];
    Label* label = board->Label();
    // A further hand of a large round says what it is told, nothing included.
    const bool always = h > 0 && manyHands;
    if (label != nullptr && (always || !result.caption.empty())) label->SetText(result.caption);
    Color color = kNoWin;
    // `row` indexes the table of 14 colours; -1 keeps the half-opaque black.
    if (result.row >= 0) {
      color = colors[static_cast<std::size_t>(result.row)];
      // Sets the opacity for the row's colour, so the cards show through the board; OverCard below
      // reckons with this same alpha.
      color.a = kWinAlpha;
    }
    if (Image* image = board->Board()) image->SetColor(color);
    // Small boards over light rows take dark words.
    if (always && label != nullptr) label->SetColor(ReadableTextOn(OverCard(color)));
  }
  // Without a win the first hand's frames and colours are not touched, so those of an earlier win
  // must be cleared by HideResults first.
  if (results.empty() || results[0].row < 0) return;
  for (std::size_t p = 0; p < cards0.size(); ++p) {
    // Bit p stands for card p: 19 is binary 10011, which frames cards 0, 1 and 4 and dims 2 and 3.
    const bool wins = ((results[0].winningCards >> p) & 1u) != 0;
    SetObject(winFrames[p], wins);
    if (Card* card = cards0[p].Get()) {
      if (auto* image = card->GetObject().GetComponent<Image>())
        image->SetColor(wins ? kWhite : kDimmedCard);
    }
  }
}

// Resets whatever ShowResults and MarkPick may have left, so it can run with nothing shown. The
// boards are only hidden: their words and colours stay as they were.
void TableScreen::HideResults() {
  for (const Handle<TextBoard>& panel : winPanel) SetBoard(panel, false);
  for (std::size_t p = 0; p < cards0.size(); ++p) {
    SetObject(winFrames[p], false);
    SetObject(pickMarks[p], false);
    if (Card* card = cards0[p].Get()) {
      if (auto* image = card->GetObject().GetComponent<Image>()) image->SetColor(kWhite);
    }
  }
}

void TableScreen::MarkPick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= pickMarks.size()) return;
  const auto p = static_cast<std::size_t>(index);
  const bool dealer = index == 0;
  // Yellow on black for the dealer's card, the reverse for the player's.
  if (Label* text = pickTexts[p].Get()) {
    text->SetText(std::string(dealer ? kDealerMarkCaption : kPickedMarkCaption));
    text->SetColor(dealer ? kTextYellow : kBlack);
  }
  // Marks add up: after MarkPick(0) and MarkPick(3) both plates show, until HideResults.
  if (Object* mark = pickMarks[p].Get()) {
    if (auto* plate = mark->GetComponent<Image>()) plate->SetColor(dealer ? kBlack : kTextYellow);
    mark->SetActive(true);
  }
}

void TableScreen::ShowDoubleOffer(bool offered) {
  SetObject(doubleObject, offered);
  SetObject(plusObject, !offered);
}

void TableScreen::ShowDoubleCaption(std::string_view caption) {
  // The widgets keep the button's object alone, so its label is looked up by name on each call.
  Object* button = doubleObject.Get();
  Object* text = button != nullptr ? button->Find("DoubleText") : nullptr;
  if (Label* label = text != nullptr ? text->GetComponent<Label>() : nullptr)
    label->SetText(std::string(caption));
}

void TableScreen::CountWin(std::int64_t from, std::int64_t to, std::function<void()> ended) {
  if (Number* number = winNumber.Get()) {
    // Sets the start first, so the count runs from `from` and not from what the meter last showed.
    // With no meter `ended` is not called.
    number->SetNumber(from, Number::kDefaultFormat);
    number->SetNumberWithAnimation(to, Number::kDefaultFormat, 0, std::move(ended));
  }
}

void TableScreen::ShowWin(std::int64_t amount) {
  if (Number* number = winNumber.Get()) number->SetNumber(amount, Number::kDefaultFormat);
}

void TableScreen::BlankWin() {
  if (Number* number = winNumber.Get()) number->Invisible();
}

}  // namespace cw::ui
