// The card table of one variant: the top bar, the pay table, the further hands, the first hand,
// the meters and the bottom buttons, built under "GameView" in code.
#include <cmath>
#include <string>

#include "controller/game.hpp"
#include "money/number_format.hpp"
#include "ui/attach.hpp"
#include "ui/captions.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "ui/swipe.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kMeterBlue{0.25f, 0.25f, 1, 1};

Object* Outlined(Object* object, Color color) {
  object->AddComponent<Outline>(color);
  return object;
}

Label* LabelOf(Object* object) {
  return object->GetComponent<Label>();
}

// What a result panel may say: the variant's paying hands and the miss.
std::vector<std::string> ResultNames(const std::vector<int>& rewardType) {
  std::vector<std::string> names;
  for (const int type : rewardType)
    names.emplace_back(rules::TYPES[static_cast<std::size_t>(type)]);
  names.emplace_back(kNoWinCaption);
  return names;
}

// "WITH" is shortened so the longest names fit their row.
std::string PayTableName(std::string_view name) {
  std::string text(name);
  for (std::size_t at = text.find("WITH"); at != std::string::npos; at = text.find("WITH", at)) {
    text.replace(at, 4, "W/");
  }
  return text;
}

// One grid of further hands.
struct HandGrid {
  int columns;
  float pitch;
  float cardWidth;
  float panelWidth;
  float spacing;
  int textSize;
};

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

}  // namespace

void Game::InitGameView(int game) {
  Engine& engine = _engine;
  const Vec2 S = SAFE_SIZE;
  const Vec2 W = WIN_SIZE;
  const Vec2 P = SAFE_POSITION;
  const float B = BANNER_HEIGHT;
  const float m = (S.y - B - 1010) / 4;
  const float top = S.y / 2 - 65;
  const float b0 = B - S.y / 2 + 15;

  // The faces are decoded with the table, not on their first reveal.
  engine.Sprites().Prefetch("Images/Cards/");
  // 1.
  buttons.clear();
  // 2.
  Object* bg = Attach(CreateImage(engine, "BG", "", W, Color{0, 0, 0.7f, 1}), gameView.Get(), 0, 0);
  gameViewBg = bg;
  // 3.
  const auto variant = static_cast<rules::GAME>(game);
  const std::string title = rules::Title(variant);
  // 4.
  isDeuce = false;
  isJoker = 0;
  rules::VariantFields fields = rules::LoadVariant(variant);
  isDeuce = fields.isDeuce;
  isJoker = fields.isJoker;
  reward_type = std::move(fields.reward_type);
  reward_unit = std::move(fields.reward_unit);
  reward_full = std::move(fields.reward_full);
  // 5.
  str_idle = {"GOOD LUCK", "TAP 'DEAL' TO START", title, "BET 5 CREDITS"};
  _idle = 0;
  colors = {Color{0.75f, 0, 0, 1},      Color{1, 0, 0, 1},
            Color{1, 0.5f, 0, 1},       TEXT_YELLOW,
            Color{0, 1, 0, 1},          Color{0, 0.75f, 0, 1},
            Color{0.2f, 0.8f, 0.8f, 1}, Color{0, 0, 1, 1},
            Color{0.4f, 0, 0.9f, 1},    Color{0.5f, 0, 0.5f, 1},
            Color{0.9f, 0, 0.4f, 1},    Color{0.9f, 0.4f, 0.4f, 1},
            Color{0.9f, 0.9f, 0.9f, 1}, Color{0.5f, 0.5f, 0.9f, 1}};
  countText.clear();
  rewardText.clear();
  // 6.
  Object* safe = engine.CreateObject("Safe Box", bg);
  safe->SetSize(S);
  safe->SetLocalPosition(P.x, P.y);

  // 7. The widgets, in drawing order.
  const auto addButton = [this](Object* object, Object* label) {
    TextButton* button = object->AddComponent<TextButton>()->SetLabel(label);
    buttons.emplace_back(button);
    return button;
  };
  const auto buttonLabel = [&engine](std::string_view name, std::string_view text, int size,
                                     Vec2 box, std::string_view font = COMMON_FONT) {
    return CreateLabel(engine, name, font, text, size, kBlack, box);
  };

  Object* option = Attach(CreateButton(engine, "Option", "Images/bt_yellow", {120, 50},
                                       [this] { OnOptions(gameView.Get()); }),
                          safe, S.x / 2 - 70, S.y / 2 - 40);
  addButton(option, Attach(buttonLabel("OptionLabel", "OPTIONS", 23, {140, 100}), option, 0, 0));
  Object* lobby =
      Attach(CreateButton(engine, "Lobby", "Images/bt_yellow", {150, 50}, [this] { OnLobby(); }),
             safe, 85 - S.x / 2, S.y / 2 - 40);
  addButton(lobby, Attach(buttonLabel("LobbyLabel", "MORE GAMES", 24, {180, 100}, NARROW_FONT),
                          lobby, 0, 0));
  Attach(Outlined(CreateLabel(engine, "GameTitle", COMMON_FONT, title, 25, Color{1, 1, 0, 1},
                              Vec2{400, 100}),
                  OUTLINE_GREY),
         safe, 10, S.y / 2 - 40);

  // The pay table in two columns.
  Object* table = engine.CreateObject("Table", safe);
  table->SetLocalPosition(0, top - m - 120);
  const int n = static_cast<int>(reward_type.size());
  const int h = (n + 1) / 2;
  const float rowHeight = n < 11 ? 40.0f : n < 13 ? 36.0f : 32.0f;
  const float pitch = n < 11 ? 44.0f : n < 13 ? 40.0f : 34.0f;
  for (int l = 0; l < n; ++l) {
    const bool left = l < h;
    const float f = left ? 1.05f : 0.85f;
    const float g = left ? 0.88f : 1.08f;
    const float r = left ? 1.02f : 0.82f;
    const float rowWidth = f * S.x / 2;
    const float centre = (left ? -g : g) * S.x / 4;
    const auto index = static_cast<std::size_t>(l);
    const std::string number = std::to_string(l);
    Object* row =
        Attach(CreateImage(engine, "Table" + number, "", {rowWidth, rowHeight}, colors[index]),
               table, centre, pitch * (static_cast<float>(h - 1) / 2 - static_cast<float>(l % h)));
    Attach(Outlined(CreateLabel(engine, "WinType" + number, NARROW_FONT,
                                PayTableName(TYPES[static_cast<std::size_t>(reward_type[index])]),
                                24, kWhite, Vec2{rowWidth, 35}, TextAnchor::MiddleLeft),
                    kBlack),
           row, 42, 0);
    const long long pay = rules::RowPay(reward_unit, reward_full, static_cast<int>(index), _bet);
    Object* reward =
        Attach(Outlined(CreateLabel(engine, "Reward" + number, NARROW_FONT, FormatPlain(pay), 24,
                                    kWhite, Vec2{r * S.x / 2, 35}, TextAnchor::MiddleRight),
                        kBlack),
               row, 0, 0);
    rewardText.emplace_back(LabelOf(reward));
    Object* result = Attach(CreateImage(engine, "Result" + number, "", {34, 30}, kBlack), row,
                            20 - f * S.x / 4, 0);
    Object* count = Attach(CreateLabel(engine, "Result", NARROW_FONT, "", 22, kWhite, Vec2{32, 30}),
                           result, 0, 0);
    countText.emplace_back(LabelOf(count));
    // A font size sets its first text at several times the cost of the next: the captions the
    // end of a round shows for the first time are made ready with the table.
    if (l == 0) engine.PrepareTexts(*LabelOf(count), {"8x", "48x"});
  }

  // The first hand, with the stroke recogniser over its five cards.
  Object* cards0Panel = Attach(CreateImage(engine, "Cards0 Panel", "", {625, 160}, kClear), safe, 0,
                               top - 2 * m - 640);
  auto* swipe = cards0Panel->AddComponent<Swipe>();
  swipe->SetList(5, 125, [this](int i) { HoldHands(i, false); });
  swipe->SetEnable(false);
  cardPanelSwipe = swipe;
  cards.clear();
  winPanel.clear();
  for (int j = 0; j < 5; ++j) {
    Object* cardObject = CreateButton(engine, "Card" + std::to_string(j + 1), Card::kBack, {0, 0},
                                      [this, j] { OnCard(j); });
    cardObject->SetParent(cards0Panel);
    cardObject->SetLocalPosition({125.0f * static_cast<float>(j) - 250, 0, 70});
    cardObject->SetLocalScale(0.72f);
    cards0[static_cast<std::size_t>(j)] = cardObject->AddComponent<Card>()->Init(*this);
  }
  Object* panel0 =
      Attach(CreateImage(engine, "WinPanel", "", {616, 78}, kClear), cards0Panel, 0, -39);
  Object* panel0Text = Outlined(
      CreateLabel(engine, "WinPanel", NARROW_FONT, "", 40, kWhite, Vec2{625, 80}), OUTLINE_GREY);
  Attach(panel0Text, panel0, 0, 0);
  winPanel0 = panel0->AddComponent<TextBoard>()->SetLabel(panel0Text);
  engine.PrepareTexts(*LabelOf(panel0Text), ResultNames(reward_type));
  panel0->SetActive(false);

  Object* idle =
      Attach(CreateImage(engine, "IdleBoard", "Images/rect", {500, 70}, Color{0, 0, 0.6f, 1}), safe,
             0, top - 2 * m - 640);
  idle->AddComponent<Outline>(Color{1, 1, 0, 1}, Vec2{2, -2});
  Object* idleText = Attach(CreateLabel(engine, "IdleText", COMMON_FONT, "THREE OF A KIND", 40,
                                        TEXT_YELLOW, Vec2{600, 100}),
                            idle, 0, 0);
  idleBoard = idle->AddComponent<TextBoard>()->SetLabel(idleText);
  idle->SetActive(false);

  Object* further = engine.CreateObject("Cards Panel", safe);
  further->SetLocalPosition(0, top - 2 * m - 400);
  cardsPanel = further;
  cards.push_back(cards0);
  winPanel.emplace_back(winPanel0);
  ChangeHand(_hand);

  Object* message = Attach(
      CreateImage(engine, "MessageBoard", "", {W.x + std::abs(P.x), 50}, Color{0, 0, 0.5f, 0.8f}),
      safe, 0, top - 2 * m - 510);
  Object* messageText = Attach(
      Outlined(CreateLabel(engine, "MessageText", COMMON_FONT, "", 35, TEXT_YELLOW, Vec2{600, 50}),
               OUTLINE_GREY),
      message, 0, 0);
  messageBoard = message->AddComponent<TextBoard>()->SetLabel(messageText);
  std::vector<std::string> messages = ResultNames(reward_type);
  messages.insert(messages.end(), {std::string(kHoldHintCaption), std::string(kPickCaption),
                                   std::string(kPickWonCaption), std::string(kPickLostCaption)});
  engine.PrepareTexts(*LabelOf(messageText), std::move(messages));
  message->SetActive(false);

  // The bottom row.
  Object* deal = Attach(
      CreateButton(engine, "DealButton", "Images/bt_yellow", {180, 70}, [this] { OnDeal(); }), safe,
      S.x / 2 - 100, b0 + 35);
  dealButton = addButton(deal, Attach(buttonLabel("DealText", "DEAL", 45, {180, 100}), deal, 0, 0));
  Object* plus =
      Attach(CreateButton(engine, "PlusButton", "Images/bt_green", {80, 70}, [this] { OnShop(); }),
             safe, S.x / 2 - 240, b0 + 35);
  plusObject = plus;
  addButton(plus, Attach(buttonLabel("Plus", "+", 45, {80, 100}), plus, 0, 0));
  Object* dbl = Attach(
      CreateButton(engine, "DoubleButton", "Images/bt_red", {180, 70}, [this] { OnDouble(); }),
      safe, S.x / 2 - 290, b0 + 35);
  doubleObject = dbl;
  addButton(dbl, Attach(buttonLabel("DoubleText", "DOUBLE?", 30, {180, 100}), dbl, 0, 0));
  dbl->SetActive(false);

  Object* credit =
      Attach(Outlined(CreateLabel(engine, "CreditText", COMMON_FONT, FormatCredit(_credit), 30,
                                  TEXT_YELLOW, Vec2{400, 60}, TextAnchor::MiddleRight),
                      OUTLINE_GREY),
             safe, W.x / 2 - 210, m + b0 + 100);
  creditText = LabelOf(credit);
  Object* cash = Attach(Outlined(CreateLabel(engine, "CashText", COMMON_FONT, "", 30, TEXT_YELLOW,
                                             Vec2{400, 60}, TextAnchor::MiddleLeft),
                                 OUTLINE_GREY),
                        safe, 210 - S.x / 2, b0 + 100);
  cashNumber = cash->AddComponent<Number>();
  cashNumber->SetNumber(_cash, kCashFormat, 2);

  // HAND and BET, each with its digits on a black plate.
  const auto plate = [&](Object* button, std::string_view name, float x, int value) {
    Object* back = Attach(CreateImage(engine, "", "", {40, 50}, kBlack), button, x, 0);
    Object* digits =
        Attach(CreateLabel(engine, name, COMMON_FONT, FormatPlain(value), 30, kWhite, Vec2{40, 50}),
               back, 0, 0);
    return LabelOf(digits);
  };
  Object* handButton = Attach(CreateButton(engine, "HandButton", "Images/bt_pale", {160, 70},
                                           [this] {
                                             PlaySound(buttonSound, 1, 0);
                                             ShowHand();
                                           }),
                              safe, -225, m + b0 + 165);
  addButton(handButton, Attach(buttonLabel("Hand", "HAND", 30, {140, 100}), handButton, -20, 0));
  handText = plate(handButton, "HandText", 50, _hand);
  Object* betButton =
      Attach(CreateButton(engine, "BetButton", "Images/bt_pale", {170, 70}, [this] { OnBet(); }),
             safe, -50, m + b0 + 165);
  Object* betLabel = CreateLabel(engine, "BetLabel", COMMON_FONT, "BET\n<size=20>PER HAND</size>",
                                 30, kBlack, Vec2{140, 100}, TextAnchor::MiddleCenter, 0.6f);
  addButton(betButton, Attach(betLabel, betButton, -20, 0));
  betText = plate(betButton, "BetText", 55, _bet);

  // The total bet and the win, white on black in blue boxes.
  const auto meter = [&](std::string_view name, std::string_view caption, float x, float width,
                         float captionWidth, std::string text) {
    const std::string prefix(name);
    Object* box =
        Attach(CreateImage(engine, name, "", {width, 80}, kMeterBlue), safe, x, m + b0 + 170);
    Attach(Outlined(CreateLabel(engine, prefix + "Label", COMMON_FONT, caption, 27, kWhite,
                                Vec2{captionWidth, 50}),
                    kBlack),
           box, 0, 20);
    Object* back =
        Attach(CreateImage(engine, prefix + "BG", "", {width - 10, 40}, kBlack), box, 0, -15);
    return Attach(
        CreateLabel(engine, prefix + "Text", COMMON_FONT, text, 30, kWhite, Vec2{width - 20, 40}),
        back, 0, 0);
  };
  totalText = LabelOf(
      meter("Total", "BET", 100, 110, 100, FormatGrouped(static_cast<std::int64_t>(_hand) * _bet)));
  Object* win = meter("Win", "WIN", 235, 140, 140, FormatGrouped(_win));
  winNumber = win->AddComponent<Number>();
  winNumber->SetNumber(_win, Number::kDefaultFormat);

  Object* denom = Attach(CreateButton(engine, "DenomButton", "Images/bt_orange", {140, 70},
                                      [this] {
                                        PlaySound(buttonSound, 1, 0);
                                        ShowDenom();
                                      }),
                         safe, 80 - S.x / 2, b0 + 35);
  Object* denomLabel = Outlined(CreateLabel(engine, "Denom", COMMON_FONT, FormatDenom(_denom), 0,
                                            Color{1, 0, 0, 1}, Vec2{130, 100}),
                                kBlack);
  addButton(denom, Attach(denomLabel, denom, 0, 0));
  denomText = LabelOf(denomLabel);
}

void Game::ChangeHand(int hand) {
  Engine& engine = _engine;
  // 1. Each further hand's panel goes whole, at the end of the frame.
  for (std::size_t i = 1; i < cards.size(); ++i) {
    if (Card* first = cards[i][0].Get()) {
      if (Object* panel = first->GetObject().Parent()) panel->Destroy();
    }
  }
  // 2.
  cards.clear();
  winPanel.clear();
  cards.push_back(cards0);
  winPanel.emplace_back(winPanel0);
  // 3.
  Object* container = cardsPanel.Get();
  if (hand < 2 || container == nullptr) return;
  // 4., 5.
  const HandGrid grid = GridFor(hand);
  const float cardHeight = grid.cardWidth * 1.35f;
  const float topOffset = grid.pitch * static_cast<float>((hand - 2) / grid.columns) / 2;
  const float leftOffset = grid.panelWidth / 2 * static_cast<float>(grid.columns - 1);
  // 6.
  for (int d = 1; d < hand; ++d) {
    Object* panel = Attach(
        CreateImage(engine, "Hand" + std::to_string(d), "", {grid.panelWidth, cardHeight}, kClear),
        container, grid.panelWidth * static_cast<float>((d - 1) % grid.columns) - leftOffset,
        topOffset - grid.pitch * static_cast<float>((d - 1) / grid.columns));
    std::array<Handle<Card>, 5> row;
    for (int i = -2; i <= 2; ++i) {
      Object* cardObject = CreateImage(engine, "Card" + std::to_string(i + 3), Card::kBack,
                                       {grid.cardWidth, cardHeight}, kWhite);
      cardObject->SetParent(panel);
      cardObject->SetLocalPosition({grid.spacing * static_cast<float>(i), 0, 70});
      row[static_cast<std::size_t>(i + 2)] = cardObject->AddComponent<Card>()->Init(*this);
    }
    cards.push_back(row);
    Object* board = Attach(CreateImage(engine, "WinPanel", "",
                                       {4 * grid.spacing + grid.cardWidth, cardHeight / 2}, kClear),
                           panel, 0, -cardHeight / 4);
    auto* textBoard = board->AddComponent<TextBoard>();
    if (hand <= 10) {
      Object* text = Outlined(CreateLabel(engine, "WinPanel", NARROW_FONT, "", grid.textSize,
                                          kWhite, Vec2{0.97f * grid.panelWidth, cardHeight / 2}),
                              OUTLINE_GREY);
      Attach(text, board, 0, 0);
      textBoard->SetLabel(text);
      // The further hands' panels share one font size (see InitGameView).
      if (d == 1) engine.PrepareTexts(*LabelOf(text), ResultNames(reward_type));
    }
    winPanel.emplace_back(textBoard);
  }
}

}  // namespace cw
