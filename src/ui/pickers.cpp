// The table's two pickers: the cash denomination (unaffordable ones greyed out) and the number of
// hands. Each is a dimmer with a panel, destroyed whole at the end of the frame it is closed in.
#include <string>

#include "controller/game.hpp"
#include "controller/preference_keys.hpp"
#include "ui/attach.hpp"
#include "ui/number_format.hpp"
#include "widgets/effects.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kDimmer{0, 0, 0, 0.5f};

// The dimmer over the table, the panel with its close button and title; returns the panel.
Object* BuildPicker(Game& game, std::string_view title, ObjectHandle& dimmerHandle) {
  Engine& engine = game.GetEngine();
  Object* dimmer = Attach(Game::CreateImage(engine, "BG", "", game.WIN_SIZE, kDimmer),
                          game.gameView.Get(), 0, 0);
  dimmerHandle = dimmer;
  Object* popup =
      Attach(Game::CreateImage(engine, "Popup", "Images/popup", {540, 600}, kWhite), dimmer,
             game.SAFE_POSITION.x, game.SAFE_POSITION.y + game.BANNER_HEIGHT / 2);
  const ObjectHandle handle = dimmer;
  Attach(Game::CreateButton(engine, "Close", "Images/bt_close", {0, 0},
                            [&game, handle] {
                              game.PlaySound(game.buttonSound, 1, 0);
                              if (Object* object = handle.Get()) object->Destroy();
                            }),
         popup, 260, 290);
  Attach(Game::CreateLabel(engine, "Title", Game::COMMON_FONT, title, 40, Game::TEXT_YELLOW,
                           Vec2{500, 200}),
         popup, 0, 240);
  return popup;
}

// A choice of a picker: the button, its label of the same name with a black outline.
Object* Choice(Game& game, Object* popup, const std::string& name, std::string_view sprite,
               Vec2 size, Vec2 labelBox, std::string_view text, Color color, float x, float y,
               std::function<void()> action) {
  Engine& engine = game.GetEngine();
  Object* button =
      Attach(Game::CreateButton(engine, name, sprite, size, std::move(action)), popup, x, y);
  Attach(Game::CreateLabel(engine, name, Game::COMMON_FONT, text, 35, color, labelBox), button, 0,
         0)
      ->AddComponent<Outline>(kBlack);
  return button;
}

}  // namespace

void Game::ShowDenom() {
  if (gameView.Get() == nullptr) return;
  ObjectHandle dimmer;
  Object* popup = BuildPicker(*this, "CASH DENOMINATION", dimmer);
  for (std::size_t k = 0; k < DENOMS.size(); ++k) {
    const std::int64_t e = DENOMS[k] * _hand;
    // The smallest is always offered: the deal itself refuses a bet the cash cannot cover.
    const bool unavailable = k > 0 && _cash < e;
    // Yellow: one credit per hand fits the cash, the current bet does not.
    const bool lowersBet = e <= _cash && _cash < e * _bet;
    const int row = static_cast<int>(k) / 3;
    const int column = static_cast<int>(k) % 3;
    Object* button =
        Choice(*this, popup, "Denom" + std::to_string(k),
               unavailable ? "Images/bt_gray" : "Images/bt_orange", {150, 60}, {140, 60},
               FormatDenom(DENOMS[k]), lowersBet ? TEXT_YELLOW : kWhite,
               static_cast<float>(column * 160 - 160), static_cast<float>((2 - row) * 80 + 10),
               [this, k, dimmer] { SelectDenom(k, dimmer); });
    if (auto* selectable = button->GetComponent<Button>()) {
      selectable->SetTransition(Transition::None);
      selectable->SetInteractable(!unavailable);
    }
  }
  Choice(*this, popup, "MoreCoin", "Images/bt_green", {320, 60}, {400, 100}, "GET MORE COINS",
         kWhite, 0, -240, [this, dimmer] {
           OnShop();
           if (Object* object = dimmer.Get()) object->Destroy();
         });
}

void Game::SelectDenom(std::size_t k, ObjectHandle dimmer) {
  // 1.
  PlaySound(buttonSound, 1, 0);
  const std::int64_t d = DENOMS[k];
  // 2. The bet steps up to the top and wraps to 1, as the bet button would step it; bounded,
  // since OnBet refuses outside an idle round.
  const std::int64_t e = d * _hand;
  if (e <= _cash && _cash < e * _bet) {
    for (int step = 0; step < MAXBET && _bet != 1; ++step) OnBet();
  }
  // 3. A win is staked at the denomination it was won at: the double-up offer ends here, as it
  // does on a bet change.
  if (d != _denom) {
    if (Object* object = doubleObject.Get()) object->SetActive(false);
    if (Object* object = plusObject.Get()) object->SetActive(true);
  }
  _denom = d;
  _credit = _cash / d;
  // 4., 5.
  if (Label* label = denomText.Get()) label->SetText(FormatDenom(d));
  if (Label* label = creditText.Get()) label->SetText(FormatCredit(_credit));
  // 6.
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kDenom, _denom));
  // 7.
  if (Object* object = dimmer.Get()) object->Destroy();
}

void Game::ShowHand() {
  if (gameView.Get() == nullptr) return;
  ObjectHandle dimmer;
  Object* popup = BuildPicker(*this, "HANDS TO PLAY", dimmer);
  for (std::size_t k = 0; k < HANDS.size(); ++k) {
    Choice(*this, popup, "Hand" + std::to_string(k), "Images/bt_orange", {400, 60}, {400, 60},
           FormatPlain(HANDS[k]), kWhite, 0, (2.5f - static_cast<float>(k)) * 80 - 40,
           [this, k, dimmer] { SelectHand(k, dimmer); });
  }
}

void Game::SelectHand(std::size_t k, ObjectHandle dimmer) {
  const int n = HANDS[k];
  // 1.
  PlaySound(buttonSound, 1, 0);
  // 2. The old hands' panels go at the end of the frame.
  ChangeHand(n);
  // 3.
  _hand = n;
  if (Label* label = handText.Get()) label->SetText(FormatPlain(n));
  if (Label* label = totalText.Get())
    label->SetText(FormatPlain(static_cast<std::int64_t>(_hand) * _bet));
  // 4.
  if (TextBoard* board = messageBoard.Get()) board->GetObject().SetAsLastSibling();
  // 5.
  // A failed save reaches the player through the save watch.
  static_cast<void>(WritePreference(_platform.preferences, kHand, _hand));
  // 6.
  if (Object* object = dimmer.Get()) object->Destroy();
}

}  // namespace cw
