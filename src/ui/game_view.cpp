#include "ui/game_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "money/number_format.hpp"
#include "ui/captions.hpp"
#include "ui/factory.hpp"
#include "ui/fit_text.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

constexpr Color kMeterBlue{0.25f, 0.25f, 1, 1};
constexpr Color kTitleYellow{1, 1, 0, 1};
constexpr Color kIdleBlue{0, 0, 0.6f, 1};
constexpr Color kMessageBlue{0, 0, 0.5f, 0.8f};
constexpr Color kDenomRed{1, 0, 0, 1};

// Returns the object it was given, so that the outline can be added inside a nested Attach call.
Object* Outlined(Object* object, Color color) {
  object->AddComponent<Outline>(color);
  return object;
}

// A hidden frame of four bars just inside the edges of a `size` box, named `name`, that lets
// touches through to what it frames.
Object* AddFrame(Engine& engine, Object* parent, std::string_view name, Vec2 size, float bar,
                 Color color) {
  Object* frame = engine.CreateObject(std::string(name), parent);
  frame->SetLocalPosition(0, 0);
  const std::array<std::pair<Vec2, Vec2>, 4> bars{{
      {{size.x, bar}, {0, (size.y - bar) / 2}},
      {{size.x, bar}, {0, -(size.y - bar) / 2}},
      {{bar, size.y - 2 * bar}, {-(size.x - bar) / 2, 0}},
      {{bar, size.y - 2 * bar}, {(size.x - bar) / 2, 0}},
  }};
  for (const auto& [barSize, at] : bars) {
    Object* piece = Attach(CreateImage(engine, "", "", barSize, color), frame, at.x, at.y);
    if (auto* image = piece->GetComponent<Image>()) image->SetRaycastTarget(false);
  }
  frame->SetActive(false);
  return frame;
}

// The table's widgets as one builder pass makes them; every region adds to `w`.
// Space between a pay-table name and its pay, and between the CASH and CREDIT texts.
constexpr float kPayGap = 8;
constexpr float kMeterGap = 10;
constexpr int kPayText = 24;

// Holds references only, so it is good just for the duration of BuildTable. Whatever a widget
// keeps for later, such as a button's action, has to be a copy and not a reference to this struct.
struct TableBuild {
  Engine& engine;
  Object* safe;
  const ScreenUnits& units;
  const TableLayout& layout;
  const TableContent& content;
  const TableActions& actions;
  TableWidgets& w;

  // A text button of the table: its label on `object`, kept in the order the table lists them.
  TextButton* AddButton(Object* object, Object* label) const {
    // The place of a button in `w.buttons` comes purely from the order of these calls: OPTIONS,
    // MORE GAMES, DEAL, +, DOUBLE?, HAND, BET, denomination. Moving a call or a whole builder
    // renumbers the ones after it.
    TextButton* button = object->AddComponent<TextButton>()->SetLabel(label);
    w.buttons.emplace_back(button);
    return button;
  }
  Object* ButtonLabel(std::string_view name, std::string_view text, int size, Vec2 box,
                      std::string_view font = kCommonFont) const {
    return CreateLabel(engine, name, font, text, size, kBlack, box);
  }
};

void BuildTopBar(const TableBuild& t) {
  const TableLayout& at = t.layout;
  Object* option = Attach(CreateButton(t.engine, "Option", "Images/bt_yellow", {120, kLeastTarget},
                                       t.actions.onOptions),
                          t.safe, at.option);
  t.AddButton(option,
              Attach(t.ButtonLabel("OptionLabel", "OPTIONS", 23, {140, 100}), option, 0, 0));
  Object* lobby = Attach(
      CreateButton(t.engine, "Lobby", "Images/bt_yellow", {150, kLeastTarget}, t.actions.onLobby),
      t.safe, at.lobby);
  t.AddButton(lobby, Attach(t.ButtonLabel("LobbyLabel", "MORE GAMES", 24, {180, 100}, kNarrowFont),
                            lobby, 0, 0));
  Object* title = Attach(Outlined(CreateLabel(t.engine, "GameTitle", kCommonFont, t.content.title,
                                              25, kTitleYellow, Vec2{2 * at.titleHalfWidth, 100}),
                                  kOutlineGrey),
                         t.safe, at.titleX, at.topBarY);
  FitOnOneLine(*title, 25);
}

void BuildPayTable(const TableBuild& t) {
  Object* table = t.engine.CreateObject("Table", t.safe);
  table->SetLocalPosition(t.layout.payTable.x, t.layout.payTable.y);
  const int n = static_cast<int>(t.content.payRows.size());
  for (int l = 0; l < n; ++l) {
    const PayRow& pay = t.content.payRows[static_cast<std::size_t>(l)];
    const PayRowLayout at = LayoutPayRowIn(t.layout.payWidth, t.layout.payBand, l, n);
    const std::string number = std::to_string(l);
    Object* row =
        Attach(CreateImage(t.engine, "Table" + number, "", at.size, pay.color), table, at.at);
    // The name starts 42 in from the row's centre line and ends short of the widest pay the row
    // can show at any bet, shrinking to fit there.
    const float widestPay = t.engine.TextMeasurer().Width(
        kNarrowFont, static_cast<float>(at.textSize), FormatPlain(pay.widestPay));
    const float nameLeft = 42 - at.size.x / 2;
    const float nameRight = at.rewardWidth / 2 - widestPay - kPayGap;
    // White outlined in black on the dark rows; plain black where white would not read at 3:1.
    const Color ink = ReadableTextOn(pay.color);
    const auto inked = [ink](Object* label) {
      return ink == kWhite ? Outlined(label, kBlack) : label;
    };
    Object* name =
        Attach(inked(CreateLabel(t.engine, "WinType" + number, kNarrowFont, PayTableName(pay.name),
                                 at.textSize, ink, Vec2{nameRight - nameLeft, 35},
                                 TextAnchor::MiddleLeft)),
               row, (nameLeft + nameRight) / 2, 0);
    FitOnOneLine(*name, at.textSize);
    Object* reward = Attach(
        inked(CreateLabel(t.engine, "Reward" + number, kNarrowFont, FormatPlain(pay.pay),
                          at.textSize, ink, Vec2{at.rewardWidth, 35}, TextAnchor::MiddleRight)),
        row, 0, 0);
    t.w.rewardText.emplace_back(LabelOf(reward));
    Object* result =
        Attach(CreateImage(t.engine, "Result" + number, "", {34, 30}, kBlack), row, at.resultX, 0);
    Object* count = Attach(
        CreateLabel(t.engine, "Result", kNarrowFont, "", 22, kWhite, Vec2{32, 30}), result, 0, 0);
    // Two-digit counts ("23x") shrink into the box rather than spill over its edges.
    FitOnOneLine(*count, 22);
    t.w.countText.emplace_back(LabelOf(count));
    // Lit while the round's hands have made the row: white round a black line, which shows on
    // the light rows and the dark ones alike.
    Object* lit = AddFrame(t.engine, row, "Lit", at.size, 4, kWhite);
    AddFrame(t.engine, lit, "Line", {at.size.x - 8, at.size.y - 8}, 2, kBlack)->SetActive(true);
    t.w.rowLights.emplace_back(lit);
    // A font size sets its first text at several times the cost of the next: the captions the
    // end of a round shows for the first time are made ready with the table.
    if (l == 0) t.engine.PrepareTexts(*LabelOf(count), {"8x", "48x"});
  }
}

// On a first-hand card: the frame of a card that makes the hand's win, and the plate naming the
// double-up's dealer card or the picked one, at the card's foot (clear of the idle board's band
// and of the HELD marker at its centre). Both hidden until the round needs them.
void AddCardMarks(const TableBuild& t, Object* card, std::size_t j) {
  const Vec2 size = card->Size();
  // As drawn on the table: the card's own scale within the hand's, which is smaller turned.
  const float scale = card->LocalScale().x * t.layout.firstHandScale;
  t.w.winFrames[j] = AddFrame(t.engine, card, "WinFrame", size, 6 / scale, kTextYellow);
  const Vec2 plateSize{size.x - 12 / scale, 30 / scale};
  Object* plate = Attach(CreateImage(t.engine, "PickMark", "", plateSize, kBlack), card, 0,
                         (plateSize.y - size.y) / 2 + 2 / scale);
  if (auto* image = plate->GetComponent<Image>()) image->SetRaycastTarget(false);
  Object* text =
      Attach(CreateLabel(t.engine, "PickText", kNarrowFont, "",
                         static_cast<int>(std::lround(kLeastFont / scale)), kTextYellow, plateSize),
             plate, 0, 0);
  t.engine.PrepareTexts(*LabelOf(text),
                        {std::string(kDealerMarkCaption), std::string(kPickedMarkCaption)});
  t.w.pickMarks[j] = plate;
  t.w.pickTexts[j] = LabelOf(text);
  plate->SetActive(false);
}

// The first hand, with the stroke recogniser over its five cards, and its result panel.
void BuildFirstHand(const TableBuild& t) {
  Object* panel = Attach(CreateImage(t.engine, "Cards0 Panel", "", {625, 160}, kClear), t.safe,
                         t.layout.firstHand);
  panel->SetLocalScale(t.layout.firstHandScale);
  auto* swipe = panel->AddComponent<Swipe>();
  swipe->SetList(5, 125, t.actions.onStroke);
  swipe->SetEnable(false);
  t.w.cardPanelSwipe = swipe;
  for (int j = 0; j < 5; ++j) {
    const auto onCard = t.actions.onCard;
    Object* cardObject =
        CreateButton(t.engine, "Card" + std::to_string(j + 1), Card::kBack, {0, 0}, [onCard, j] {
          if (onCard) onCard(j);
        });
    cardObject->SetParent(panel);
    cardObject->SetLocalPosition({125.0f * static_cast<float>(j) - 250, 0, 70});
    cardObject->SetLocalScale(0.72f);
    t.w.cards0[static_cast<std::size_t>(j)] =
        cardObject->AddComponent<Card>()->Init(t.actions.onCardOpenEnded);
    AddCardMarks(t, cardObject, static_cast<std::size_t>(j));
  }
  Object* board = Attach(CreateImage(t.engine, "WinPanel", "", {616, 78}, kClear), panel, 0, -39);
  Object* text = Outlined(
      CreateLabel(t.engine, "WinPanel", kNarrowFont, "", 40, kWhite, Vec2{625, 80}), kOutlineGrey);
  Attach(text, board, 0, 0);
  t.w.winPanel0 = board->AddComponent<TextBoard>()->SetLabel(text);
  t.engine.PrepareTexts(*LabelOf(text), t.content.resultNames);
  board->SetActive(false);
}

void BuildIdleBoard(const TableBuild& t) {
  Object* idle = Attach(CreateImage(t.engine, "IdleBoard", "Images/rect", {500, 70}, kIdleBlue),
                        t.safe, t.layout.firstHand);
  idle->AddComponent<Outline>(kTitleYellow, Vec2{2, -2});
  Object* text = Attach(CreateLabel(t.engine, "IdleText", kCommonFont, "THREE OF A KIND", 40,
                                    kTextYellow, Vec2{600, 100}),
                        idle, 0, 0);
  t.w.idleBoard = idle->AddComponent<TextBoard>()->SetLabel(text);
  idle->SetActive(false);
}

void BuildFurtherPanel(const TableBuild& t) {
  Object* further = t.engine.CreateObject("Cards Panel", t.safe);
  further->SetLocalPosition(t.layout.furtherHands.x, t.layout.furtherHands.y);
  further->SetLocalScale(t.layout.furtherScale);
  t.w.cardsPanel = further;
  SetFurtherHands(t.w, BuildFurtherHands(t.engine, further, t.content.hand, t.content.resultNames,
                                         t.actions.onCardOpenEnded));
}

void BuildMessageBoard(const TableBuild& t) {
  Object* message =
      Attach(CreateImage(t.engine, "MessageBoard", "", {t.layout.messageWidth, 50}, kMessageBlue),
             t.safe, t.layout.message);
  Object* text = Attach(Outlined(CreateLabel(t.engine, "MessageText", kCommonFont, "", 35,
                                             kTextYellow, Vec2{600, 50}),
                                 kOutlineGrey),
                        message, 0, 0);
  t.w.messageBoard = message->AddComponent<TextBoard>()->SetLabel(text);
  std::vector<std::string> messages = t.content.resultNames;
  messages.insert(messages.end(), t.content.messages.begin(), t.content.messages.end());
  t.engine.PrepareTexts(*LabelOf(text), std::move(messages));
  message->SetActive(false);
}

// DEAL, + and DOUBLE? (hidden until a win can be doubled).
void BuildBottomRow(const TableBuild& t) {
  const TableLayout& at = t.layout;
  Object* deal = Attach(CreateButton(t.engine, "DealButton", "Images/bt_yellow",
                                     {180, kLeastTarget}, t.actions.onDeal),
                        t.safe, at.deal);
  t.w.dealButton =
      t.AddButton(deal, Attach(t.ButtonLabel("DealText", "DEAL", 45, {180, 100}), deal, 0, 0));
  Object* plus = Attach(
      CreateButton(t.engine, "PlusButton", "Images/bt_green", {80, kLeastTarget}, t.actions.onShop),
      t.safe, at.plus);
  t.w.plusObject = plus;
  t.AddButton(plus, Attach(t.ButtonLabel("Plus", "+", 45, {80, 100}), plus, 0, 0));
  Object* dbl = Attach(CreateButton(t.engine, "DoubleButton", "Images/bt_red", {180, kLeastTarget},
                                    t.actions.onDouble),
                       t.safe, at.doubleUp);
  t.w.doubleObject = dbl;
  // Inside the button's rim, eight units each side.
  Object* caption = Attach(t.ButtonLabel("DoubleText", "DOUBLE?", 30, {164, 100}), dbl, 0, 0);
  // The caption names the stake ("DOUBLE 1,580?"): one line, smaller for a long figure, down to
  // a size that still takes the largest stake.
  FitOnOneLine(*caption, 30);
  if (Label* label = LabelOf(caption)) label->SetBestFitRange(12, 30);
  t.AddButton(dbl, caption);
  dbl->SetActive(false);
  // Between the denomination and DOUBLE?, eight units clear of both: the round's commitment,
  // from before its deal to its end.
  const float left = at.commitmentLeft, right = at.commitmentRight;
  t.w.commitmentText = LabelOf(Attach(CreateLabel(t.engine, "Commitment", kNarrowFont, "", 20,
                                                  Color{0.75f, 0.8f, 1, 1}, {right - left, 84}),
                                      t.safe, (left + right) / 2, at.deal.y));
}

// HAND or BET: its digits on a black plate beside the caption.
Label* AddPlate(const TableBuild& t, Object* button, std::string_view name, float x, int value) {
  // With an empty name the factory gives the plate its default one. The digits are a child of the
  // plate, so `x` places both within the button.
  Object* back = Attach(CreateImage(t.engine, "", "", {40, 50}, kBlack), button, x, 0);
  Object* digits =
      Attach(CreateLabel(t.engine, name, kCommonFont, FormatPlain(value), 30, kWhite, Vec2{40, 50}),
             back, 0, 0);
  return LabelOf(digits);
}

// The total bet or the win: white on black in a blue box; returns the text's object.
Object* AddMeter(const TableBuild& t, std::string_view name, std::string_view caption, Vec2 at,
                 float width, float captionWidth, const std::string& text) {
  const std::string prefix(name);
  Object* box = Attach(CreateImage(t.engine, name, "", {width, 80}, kMeterBlue), t.safe, at);
  Attach(Outlined(CreateLabel(t.engine, prefix + "Label", kCommonFont, caption, 27, kWhite,
                              Vec2{captionWidth, 50}),
                  kBlack),
         box, 0, 20);
  Object* back =
      Attach(CreateImage(t.engine, prefix + "BG", "", {width - 10, 40}, kBlack), box, 0, -15);
  Object* digits = Attach(
      CreateLabel(t.engine, prefix + "Text", kCommonFont, text, 30, kWhite, Vec2{width - 20, 40}),
      back, 0, 0);
  // A win doubled up a few times outgrows the box at full size.
  FitOnOneLine(*digits, 30);
  return digits;
}

// The credit and cash lines, HAND and BET, and the total bet and win meters.
void BuildMeters(const TableBuild& t) {
  const TableContent& c = t.content;
  const TableLayout& at = t.layout;
  const float creditRight = at.creditRight;
  const float creditWidth = at.creditWidth;
  Object* credit =
      Attach(Outlined(CreateLabel(t.engine, "CreditText", kCommonFont, FormatCredit(c.credit), 30,
                                  kTextYellow, Vec2{creditWidth, 60}, TextAnchor::MiddleRight),
                      kOutlineGrey),
             t.safe, creditRight - creditWidth / 2, t.layout.creditY);
  t.w.creditText = LabelOf(credit);
  FitOnOneLine(*credit, 30);
  const float cashLeft = at.cashLeft;
  const float cashWidth = at.cashWidth;
  Object* cash = Attach(Outlined(CreateLabel(t.engine, "CashText", kCommonFont, "", 30, kTextYellow,
                                             Vec2{cashWidth, 60}, TextAnchor::MiddleLeft),
                                 kOutlineGrey),
                        t.safe, cashLeft + cashWidth / 2, t.layout.cashY);
  FitOnOneLine(*cash, 30);
  t.w.cashNumber = cash->AddComponent<Number>();
  t.w.cashNumber->SetNumber(c.cash, kCashFormat, 2);

  Object* handButton = Attach(
      CreateButton(t.engine, "HandButton", "Images/bt_pale", {160, kLeastTarget}, t.actions.onHand),
      t.safe, at.hand);
  t.AddButton(handButton,
              Attach(t.ButtonLabel("Hand", "HAND", 30, {140, 100}), handButton, -20, 0));
  t.w.handText = AddPlate(t, handButton, "HandText", 50, c.hand);
  Object* betButton = Attach(
      CreateButton(t.engine, "BetButton", "Images/bt_pale", {170, kLeastTarget}, t.actions.onBet),
      t.safe, at.bet);
  Object* betLabel = CreateLabel(t.engine, "BetLabel", kCommonFont, "BET\n<size=20>PER HAND</size>",
                                 30, kBlack, Vec2{140, 100}, TextAnchor::MiddleCenter, 0.6f);
  t.AddButton(betButton, Attach(betLabel, betButton, -20, 0));
  t.w.betText = AddPlate(t, betButton, "BetText", 55, c.bet);

  t.w.totalText = LabelOf(AddMeter(t, "Total", "BET", at.total, 110, 100,
                                   FormatGrouped(static_cast<std::int64_t>(c.hand) * c.bet)));
  Object* win = AddMeter(t, "Win", "WIN", at.win, 140, 140, FormatGrouped(c.win));
  t.w.winNumber = win->AddComponent<Number>();
  t.w.winNumber->SetNumber(c.win, Number::kDefaultFormat);
}

void BuildDenomButton(const TableBuild& t) {
  Object* denom = Attach(CreateButton(t.engine, "DenomButton", "Images/bt_orange",
                                      {140, kLeastTarget}, t.actions.onDenom),
                         t.safe, t.layout.denom);
  Object* label = Outlined(CreateLabel(t.engine, "Denom", kCommonFont, FormatDenom(t.content.denom),
                                       0, kDenomRed, Vec2{130, 100}),
                           kBlack);
  t.AddButton(denom, Attach(label, denom, 0, 0));
  t.w.denomText = LabelOf(label);
}

constexpr float kTitleClear = 12;

// The turned screen: the left part (all but the right 640 units) holds the top bar, the pay
// table and, at the left thumb, HAND and BET with the denomination and the meters over them; the
// right 640 units hold the hands over DEAL, + and DOUBLE? at the right thumb.
void LayOutTurned(const ScreenUnits& units, TableLayout& layout) {
  const Vec2 S = units.safeSize;
  const float left = -S.x / 2;
  const float leftWidth = S.x - 640;
  const float right = S.x / 2 - 320;
  const float b0 = units.bannerHeight - S.y / 2;
  const float top = S.y / 2;
  layout.gap = 0;
  layout.topBarY = top - 45;
  layout.lobby = {left + 85, layout.topBarY};
  layout.option = {left + leftWidth - 70, layout.topBarY};
  const float lobbyRight = layout.lobby.x + 75, optionLeft = layout.option.x - 60;
  layout.titleX = (lobbyRight + optionLeft) / 2;
  layout.titleHalfWidth = (optionLeft - lobbyRight) / 2 - kTitleClear;
  // Three rows up from the banner strip: HAND and BET, the denomination and the meters, the cash
  // and credit lines.
  layout.buttonsY = b0 + 48;
  layout.betRowY = layout.buttonsY;
  layout.metersY = b0 + 138;
  layout.cashY = b0 + 210;
  layout.creditY = layout.cashY;
  layout.hand = {left + 90, layout.betRowY};
  layout.bet = {left + 275, layout.betRowY};
  layout.denom = {left + 80, layout.metersY};
  layout.total = {left + 220, layout.metersY};
  layout.win = {left + 355, layout.metersY};
  layout.cashLeft = left + 10;
  layout.cashWidth = leftWidth / 2 - 10 - kMeterGap / 2;
  layout.creditRight = left + leftWidth - 10;
  layout.creditWidth = layout.cashWidth;
  const float payTop = layout.topBarY - 50, payBottom = layout.cashY + 35;
  layout.payTable = {left + leftWidth / 2, (payTop + payBottom) / 2};
  layout.payTableY = layout.payTable.y;
  layout.payWidth = leftWidth - 16;
  layout.payBand = payTop - payBottom;
  // The right thumb's row, then the first hand a little smaller over it and the further hands
  // in what is left, smaller only as far as their result texts stay readable.
  layout.deal = {S.x / 2 - 100, layout.buttonsY};
  layout.plus = {S.x / 2 - 240, layout.buttonsY};
  layout.doubleUp = {S.x / 2 - 290, layout.buttonsY};
  layout.hint = {S.x / 2 - 440, layout.buttonsY};
  layout.chart = {S.x / 2 - 540, layout.buttonsY};
  layout.commitmentLeft = S.x / 2 - 640 + 7;
  layout.commitmentRight = S.x / 2 - 380 - 7;
  layout.firstHandScale = 0.85f;
  const float handTop = layout.buttonsY + kLeastTarget / 2 + 4 + 160 * layout.firstHandScale;
  layout.firstHand = {right, handTop - 80 * layout.firstHandScale};
  layout.firstHandY = layout.firstHand.y;
  constexpr float kGridHeight = 317;  // the tallest grid of further hands
  const float room = top - 6 - (handTop + 4);
  layout.furtherScale = std::clamp(room / kGridHeight, 0.92f, 1.0f);
  layout.furtherHands = {right, (handTop + 4 + top - 6) / 2};
  layout.furtherHandsY = layout.furtherHands.y;
  layout.message = {right, handTop + 30};
  layout.messageY = layout.message.y;
  layout.messageWidth = 640;
}

}  // namespace

TableLayout LayoutTable(const ScreenUnits& units) {
  const Vec2 S = units.safeSize;
  const float m = (S.y - units.bannerHeight - 1035) / 4;
  const float top = S.y / 2 - 90;
  const float b0 = units.bannerHeight - S.y / 2 + 15;
  const float spare = std::max(m, 0.0f);
  const float shortfall = std::min(m, 0.0f);
  // A short screen closes the rows over the bottom one up by at most ten units, the room a
  // finger-high row of buttons leaves around the cash line; the pay table gives up three times
  // the shortfall, and the hands move up with its foot.
  const float closeUp = std::max(shortfall, -10.0f);
  TableLayout layout;
  layout.gap = spare + 1.5f * shortfall;
  layout.topBarY = S.y / 2 - 45;
  layout.payTableY = top - spare - 120 - 1.5f * shortfall;
  layout.firstHandY = top - 2 * spare - 3 * shortfall - 640;
  layout.furtherHandsY = top - 2 * spare - 3 * shortfall - 400;
  layout.messageY = top - 2 * spare - 3 * shortfall - 510;
  layout.buttonsY = b0 + 32;
  layout.cashY = b0 + 100 + 0.6f * closeUp;
  layout.creditY = spare + b0 + 100 + 0.6f * closeUp;
  layout.betRowY = spare + b0 + 165 + closeUp;
  layout.metersY = spare + b0 + 170 + closeUp;
  if (IsLandscape(units)) {
    LayOutTurned(units, layout);
    return layout;
  }
  const Vec2 W = units.winSize;
  layout.option = {S.x / 2 - 70, layout.topBarY};
  layout.lobby = {85 - S.x / 2, layout.topBarY};
  // The title keeps its centre and stays clear of both buttons by 12 units, shrinking to fit.
  layout.titleX = 10;
  layout.titleHalfWidth =
      std::min(layout.titleX - (layout.lobby.x + 75), (layout.option.x - 60) - layout.titleX) -
      kTitleClear;
  layout.payTable = {0, layout.payTableY};
  layout.payWidth = S.x;
  layout.payBand = 240 + 2 * std::min(layout.gap, 0.0f);
  layout.firstHand = {0, layout.firstHandY};
  layout.furtherHands = {0, layout.furtherHandsY};
  layout.message = {0, layout.messageY};
  layout.messageWidth = W.x + std::abs(units.safePosition.x);
  layout.deal = {S.x / 2 - 100, layout.buttonsY};
  layout.plus = {S.x / 2 - 240, layout.buttonsY};
  layout.doubleUp = {S.x / 2 - 290, layout.buttonsY};
  layout.denom = {80 - S.x / 2, layout.buttonsY};
  // Between the denomination and DOUBLE?, eight units clear of both.
  layout.commitmentLeft = 150 - S.x / 2 + 7;
  layout.commitmentRight = S.x / 2 - 380 - 7;
  layout.hand = {-225, layout.betRowY};
  layout.bet = {-50, layout.betRowY};
  layout.total = {100, layout.metersY};
  layout.win = {235, layout.metersY};
  // CASH from the left edge, CREDIT from the right one, each in its own half (short of the
  // centre line), so that large amounts shrink instead of running into each other.
  layout.creditRight = W.x / 2 - 10;
  layout.creditWidth = layout.creditRight - kMeterGap / 2;
  layout.cashLeft = 10 - S.x / 2;
  layout.cashWidth = -kMeterGap / 2 - layout.cashLeft;
  // In the gap between the denomination and DOUBLE?, which only shows between rounds.
  layout.hint = {200 - S.x / 2, layout.buttonsY};
  layout.chart = {300 - S.x / 2, layout.buttonsY};
  return layout;
}

PayRowLayout LayoutPayRow(float safeWidth, int row, int rows, float freeShare) {
  // The table's band runs from the top bar down to the further hands, 240 plus twice the free
  // share.
  return LayoutPayRowIn(safeWidth, 240 + 2 * std::min(freeShare, 0.0f), row, rows);
}

PayRowLayout LayoutPayRowIn(float safeWidth, float band, int row, int rows) {
  const int h = (rows + 1) / 2;
  // 40 high at a pitch of 44 for up to 10 rows, 36 at 40 for 11 or 12, 32 at 34 for more.
  float rowHeight = rows < 11 ? 40.0f : rows < 13 ? 36.0f : 32.0f;
  float pitch = rows < 11 ? 44.0f : rows < 13 ? 40.0f : 34.0f;
  const float extent = pitch * static_cast<float>(h - 1) + rowHeight;
  if (extent > band && extent > 0) {
    const float k = std::max(0.0f, band) / extent;
    rowHeight *= k;
    pitch *= k;
  }
  const bool left = row < h;
  const float f = left ? 1.05f : 0.85f;
  const float g = left ? 0.88f : 1.08f;
  const float r = left ? 1.02f : 0.82f;
  PayRowLayout layout;
  layout.size = {f * safeWidth / 2, rowHeight};
  layout.at = {(left ? -g : g) * safeWidth / 4,
               pitch * (static_cast<float>(h - 1) / 2 - static_cast<float>(row % h))};
  layout.rewardWidth = r * safeWidth / 2;
  layout.resultX = 20 - f * safeWidth / 4;
  // Closed-up rows set their texts a little smaller so neighbours never touch, never under the
  // least size.
  layout.textSize = std::clamp(static_cast<int>(pitch * 0.82f), kLeastFont, kPayText);
  return layout;
}

// Measures for the known hand counts, the first hand included. Any other count falls back to a
// single column at nearly the first hand's size.
HandGrid GridFor(int hand) {
  switch (hand) {
    case 5:
      return {2, 150, 100, 315, 50, 25};
    case 7:
      return {2, 105, 76, 310, 57, 20};
    case 10:
      return {3, 105, 76, 205, 32, 20};
    case 25:
      return {4, 52.5f, 38, 154, 28, 20};
    case 50:
      return {7, 45.7f, 31, 87.5f, 13, 20};
    default:
      return {1, 160, 116, 625, 125, 30};
  }
}

// Centre of further hand `d`, counted from 1, filling rows from the left and centred as a block.
// The integer divisions are intended: (hand - 2) / columns is the index of the last row. For 5
// hands in 2 columns with a pitch of 150 and a panel width of 315, hand 1 is at (-157.5, 75) and
// hand 4 at (157.5, -75).
Vec2 FurtherHandAt(const HandGrid& grid, int hand, int d) {
  const float topOffset = grid.pitch * static_cast<float>((hand - 2) / grid.columns) / 2;
  const float leftOffset = grid.panelWidth / 2 * static_cast<float>(grid.columns - 1);
  return {grid.panelWidth * static_cast<float>((d - 1) % grid.columns) - leftOffset,
          topOffset - grid.pitch * static_cast<float>((d - 1) / grid.columns)};
}

// Shortens each "WITH" to "W/", so "ACES WITH KING" becomes "ACES W/ KING". It works on letters,
// not words: "WITHOUT" would become "W/OUT". The search resumes at the replacement, which cannot
// match again, so the loop ends.
std::string PayTableName(std::string_view name) {
  std::string text(name);
  for (std::size_t at = text.find("WITH"); at != std::string::npos; at = text.find("WITH", at)) {
    text.replace(at, 4, "W/");
  }
  return text;
}

TableWidgets BuildTable(Engine& engine, Object* gameView, const ScreenUnits& units,
                        const TableContent& content, const TableActions& actions) {
  TableWidgets w;
  const TableLayout layout = LayoutTable(units);
  Object* bg =
      Attach(CreateImage(engine, "BG", "", units.winSize, kBackgroundBlue), gameView, 0, 0);
  w.bg = bg;
  Object* safe = engine.CreateObject("Safe Box", bg);
  safe->SetSize(units.safeSize);
  safe->SetLocalPosition(units.safePosition.x, units.safePosition.y);
  const TableBuild t{engine, safe, units, layout, content, actions, w};
  BuildTopBar(t);
  BuildPayTable(t);
  BuildFirstHand(t);
  BuildIdleBoard(t);
  BuildFurtherPanel(t);
  BuildMessageBoard(t);
  BuildBottomRow(t);
  BuildMeters(t);
  BuildDenomButton(t);
  return w;
}

// Rebuilds both lists from the start, so it can be called again after a change of hand count.
// Index 0 is the first hand, taken from `cards0` and `winPanel0`, which must be set by then, and
// index `d` is further hand `d`. Objects of earlier hands are only dropped from the lists, not
// destroyed.
void SetFurtherHands(TableWidgets& w, const std::vector<FurtherHand>& further) {
  w.cards.assign(1, w.cards0);
  w.winPanel.assign(1, w.winPanel0);
  for (const FurtherHand& hand : further) {
    w.cards.push_back(hand.cards);
    w.winPanel.push_back(hand.board);
  }
}

std::vector<FurtherHand> BuildFurtherHands(Engine& engine, Object* container, int hand,
                                           const std::vector<std::string>& resultNames,
                                           const std::function<void()>& onCardOpenEnded) {
  std::vector<FurtherHand> hands;
  if (hand < 2 || container == nullptr) return hands;
  const HandGrid grid = GridFor(hand);
  const float cardHeight = grid.cardWidth * 1.35f;
  for (int d = 1; d < hand; ++d) {
    Object* panel = Attach(
        CreateImage(engine, "Hand" + std::to_string(d), "", {grid.panelWidth, cardHeight}, kClear),
        container, FurtherHandAt(grid, hand, d));
    FurtherHand further;
    for (int i = -2; i <= 2; ++i) {
      Object* cardObject = CreateImage(engine, "Card" + std::to_string(i + 3), Card::kBack,
                                       {grid.cardWidth, cardHeight}, kWhite);
      cardObject->SetParent(panel);
      cardObject->SetLocalPosition({grid.spacing * static_cast<float>(i), 0, 70});
      further.cards[static_cast<std::size_t>(i + 2)] =
          cardObject->AddComponent<Card>()->Init(onCardOpenEnded);
    }
    Object* board = Attach(CreateImage(engine, "WinPanel", "",
                                       {4 * grid.spacing + grid.cardWidth, cardHeight / 2}, kClear),
                           panel, 0, -cardHeight / 4);
    auto* textBoard = board->AddComponent<TextBoard>();
    // Every grid has its text; from 10 hands up it names a win in short, and from 25 a miss
    // leaves it empty.
    Object* text = Outlined(CreateLabel(engine, "WinPanel", kNarrowFont, "", grid.textSize, kWhite,
                                        Vec2{0.97f * grid.panelWidth, cardHeight / 2}),
                            kOutlineGrey);
    Attach(text, board, 0, 0);
    if (Label* label = LabelOf(text)) label->SetBestFitRange(kLeastFont, grid.textSize);
    textBoard->SetLabel(text);
    // The further hands' panels share one font size: one of them makes the texts ready.
    if (d == 1) engine.PrepareTexts(*LabelOf(text), resultNames);
    further.board = textBoard;
    hands.push_back(std::move(further));
  }
  return hands;
}

}  // namespace cw::ui
