// The two modal dialogs. A dialog keeps nothing in the controller: its dimmer and the caller's
// action live in its buttons' actions until a tap destroys the dimmer at the end of the frame.
#include <memory>
#include <string>

#include "controller/game.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kDimmer{0, 0, 0, 0.5f};

Object* Attach(Object* child, Object* parent, Vec2 at) {
  if (parent != nullptr) child->SetParent(parent);
  child->SetLocalPosition(at.x, at.y);
  return child;
}

// The dimmer over the whole of `view`, the panel, its title and its body; returns the panel.
Object* BuildPanel(Game& game, Object* view, std::string_view title, std::string_view body,
                   Object*& dimmer) {
  Engine& engine = game.GetEngine();
  dimmer = Attach(Game::CreateImage(engine, "BG", "", game.WIN_SIZE, kDimmer), view, {0, 0});
  Object* popup = Attach(Game::CreateImage(engine, "Popup", "Images/popup", {540, 320}, kWhite),
                         dimmer, game.PopupCentre());
  Attach(Game::CreateLabel(engine, "Title", Game::COMMON_FONT, title, 40, Game::TEXT_YELLOW,
                           Vec2{500, 200}),
         popup, {0, 100});
  Attach(Game::CreateLabel(engine, "Body", Game::COMMON_FONT, body, 30, kWhite, Vec2{500, 200}),
         popup, {0, 10});
  return popup;
}

// A dialog button: the sprite, its label with a black outline, and `answer` as its action.
void AddButton(Game& game, Object* popup, std::string_view name, std::string_view sprite,
               std::string_view text, Vec2 at, std::function<void()> answer) {
  Engine& engine = game.GetEngine();
  Object* button =
      Attach(Game::CreateButton(engine, name, sprite, {220, 60}, std::move(answer)), popup, at);
  Object* label =
      Attach(Game::CreateLabel(engine, name, Game::COMMON_FONT, text, 35, kWhite, Vec2{240, 100}),
             button, {0, 0});
  label->AddComponent<Outline>(Color{0, 0, 0, 1});
}

// The action of a dialog button: the click, the caller's answer, then the dimmer goes. Only the
// first tap of a dialog answers: from then on its buttons are being destroyed with the dimmer,
// and a button being destroyed takes no more clicks.
std::function<void()> Answer(Game& game, ObjectHandle dimmer, std::function<void()> respond) {
  return [&game, dimmer, respond = std::move(respond)] {
    game.PlaySound(game.buttonSound, 1, 0);
    if (respond) respond();
    if (Object* object = dimmer.Get()) object->Destroy();
  };
}

}  // namespace

void Game::ShowConfirm(Object* view, std::string_view title, std::string_view body,
                       std::string_view ok, std::string_view cancel,
                       std::function<void(bool)> callback) {
  Object* dimmer = nullptr;
  Object* popup = BuildPanel(*this, view, title, body, dimmer);
  // Both buttons share the caller's action.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(callback));
  AddButton(*this, popup, "Ok", "Images/bt_green", ok, {120, -100}, Answer(*this, dimmer, [shared] {
    if (*shared) (*shared)(true);
  }));
  AddButton(*this, popup, "Cancel", "Images/bt_gray", cancel, {-120, -100},
            Answer(*this, dimmer, [shared] {
              if (*shared) (*shared)(false);
            }));
  PlaySound(popupSound, 0.35f, 0);
}

void Game::ShowAlert(Object* view, std::string_view title, std::string_view body,
                     std::string_view ok, std::function<void()> callback) {
  Object* dimmer = nullptr;
  Object* popup = BuildPanel(*this, view, title, body, dimmer);
  AddButton(*this, popup, "Ok", "Images/bt_green", ok, {0, -100},
            Answer(*this, dimmer, std::move(callback)));
  PlaySound(popupSound, 0.5f, 0);
}

}  // namespace cw

namespace cw {

void Game::ShowSaveFailure() {
  const std::string reason = _saveWatch.TakeFailure();
  if (reason.empty() || _saveAlertShown) return;
  // Over whatever the player is looking at: the coin screen, the table or the lobby.
  Object* shop = shopView.Get();
  Object* view = shop != nullptr && shop->ActiveSelf() && IsShopViewBuilt() ? shop
                 : isPlaying                                                ? gameView.Get()
                                                                            : mainView.Get();
  if (view == nullptr) return;  // told at a later failure, once a screen exists
  _saveAlertShown = true;
  _platform.log.Error("saves: progress not saved (" + reason + "); telling the player");
  ShowAlert(view, "PROGRESS NOT SAVED",
            "Your coins and settings could not be stored: " + reason +
                ". The game keeps trying at every save.",
            "OK");
}

}  // namespace cw
