#include "ui/dialogs.hpp"

#include <memory>
#include <utility>

#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"

namespace cw::ui {

namespace {

// The dimmer over the whole of `view`, the panel, its title and its body; returns the panel.
Object* BuildPanel(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                   std::string_view body, Object*& dimmer) {
  dimmer = Attach(CreateImage(engine, "BG", "", frame.winSize, kDimmer), view, {0, 0});
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, 340}, kWhite), dimmer,
                         frame.centre);
  Attach(CreateLabel(engine, "Title", kCommonFont, title, 40, kTextYellow, Vec2{500, 200}), popup,
         {0, 100});
  Attach(CreateLabel(engine, "Body", kCommonFont, body, 30, kWhite, Vec2{500, 200}), popup,
         {0, 10});
  return popup;
}

// A dialog button: the sprite, its label with a black outline, and `answer` as its action.
void AddButton(Engine& engine, Object* popup, std::string_view name, std::string_view sprite,
               std::string_view text, Vec2 at, std::function<void()> answer) {
  Object* button =
      Attach(CreateButton(engine, name, sprite, {220, kLeastTarget}, std::move(answer)), popup, at);
  Object* label = Attach(CreateLabel(engine, name, kCommonFont, text, 35, kWhite, Vec2{240, 100}),
                         button, {0, 0});
  label->AddComponent<Outline>(kBlack);
}

// The action of a dialog button: the click, the caller's answer, then the dimmer goes. Only the
// first tap of a dialog answers: from then on its buttons are being destroyed with the dimmer,
// and a button being destroyed takes no more clicks.
std::function<void()> Answer(std::function<void()> click, ObjectHandle dimmer,
                             std::function<void()> respond) {
  return [click = std::move(click), dimmer, respond = std::move(respond)] {
    if (click) click();
    if (respond) respond();
    if (Object* object = dimmer.Get()) object->Destroy();
  };
}

}  // namespace

Object* BuildConfirm(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                     std::string_view body, std::string_view ok, std::string_view cancel,
                     std::function<void()> click, std::function<void(bool)> answer) {
  Object* dimmer = nullptr;
  Object* popup = BuildPanel(engine, view, frame, title, body, dimmer);
  // Both buttons share the caller's action.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(answer));
  AddButton(engine, popup, "Ok", "Images/bt_green", ok, {120, -105},
            Answer(click, dimmer, [shared] {
              if (*shared) (*shared)(true);
            }));
  AddButton(engine, popup, "Cancel", "Images/bt_gray", cancel, {-120, -105},
            Answer(std::move(click), dimmer, [shared] {
              if (*shared) (*shared)(false);
            }));
  return dimmer;
}

Object* BuildAlert(Engine& engine, Object* view, const PopupFrame& frame, std::string_view title,
                   std::string_view body, std::string_view ok, std::function<void()> click,
                   std::function<void()> answer) {
  Object* dimmer = nullptr;
  Object* popup = BuildPanel(engine, view, frame, title, body, dimmer);
  AddButton(engine, popup, "Ok", "Images/bt_green", ok, {0, -105},
            Answer(std::move(click), dimmer, std::move(answer)));
  return dimmer;
}

Object* BuildLoadingCover(Engine& engine, Object* view, Vec2 winSize) {
  Object* bg = Attach(CreateImage(engine, "BG", "", winSize, kDimmer), view, {0, 0});
  Attach(CreateLabel(engine, "Loading", kCommonFont, "Loading...", 45, kWhite, Vec2{200, 100}), bg,
         {0, 0});
  return bg;
}

}  // namespace cw::ui
