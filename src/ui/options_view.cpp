#include "ui/options_view.hpp"

#include <string>
#include <utility>

#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// One switch row: its caption, the box and the check mark. The listener goes on first, then the
// stored value is set without running it.
struct SwitchRow {
  std::string_view name;
  std::string_view text;
  float height;
  float y;
  float lineSpace;
  std::string_view boxName;
  std::string_view checkName;
};

void AddSwitch(Engine& engine, Object* popup, const SwitchRow& row, bool value,
               std::function<void(bool)> listener) {
  Object* label = Attach(CreateLabel(engine, row.name, kCommonFont, row.text, 35, kWhite,
                                     Vec2{360, row.height}, TextAnchor::MiddleLeft, row.lineSpace),
                         popup, 0, row.y);
  Object* box =
      Attach(CreateImage(engine, row.boxName, "Images/bt_gray", {50, 50}, kWhite), label, 170, 0);
  Object* check =
      Attach(CreateImage(engine, row.checkName, "Images/bt_check", {50, 50}, kWhite), box, 0, 0);
  auto* toggle = box->AddComponent<Toggle>();
  toggle->SetCheckGraphic(check->GetComponent<Image>());
  toggle->AddListener(std::move(listener));
  toggle->SetIsOnWithoutNotify(value);
}

// A wide button with a white outlined caption.
void AddServiceButton(Engine& engine, Object* popup, std::string_view name, std::string_view sprite,
                      std::string_view labelName, std::string_view text, float y,
                      std::function<void()> action) {
  Object* button =
      Attach(CreateButton(engine, name, sprite, {316, 60}, std::move(action)), popup, 0, y);
  Attach(CreateLabel(engine, labelName, kCommonFont, text, 35, kWhite, Vec2{400, 100}), button, 0,
         0)
      ->AddComponent<Outline>(kBlack);
}

}  // namespace

Object* BuildOptions(Engine& engine, Object* view, const PopupFrame& frame,
                     OptionsContent content) {
  // The dimmer goes last on the view, so it draws over everything and takes every touch.
  Object* dimmer = Attach(CreateImage(engine, "Options", "", frame.winSize, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, 820}, kWhite), dimmer,
                         frame.centre);
  Attach(CreateButton(engine, "Close", "Images/bt_close", {0, 0},
                      [click = std::move(content.click), handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 260, 400);
  Attach(CreateLabel(engine, "Title", kCommonFont, "OPTIONS", 40, kTextYellow, Vec2{500, 200}),
         popup, 0, 320);

  AddSwitch(engine, popup, {"Sound", "SOUND", 80, 250, 1, "SoundButton", "SoundToggle"},
            content.sound, std::move(content.onSound));
  AddSwitch(engine, popup, {"Ambient", "AMBIENT", 80, 190, 1, "AmbientButton", "AmbientToggle"},
            content.ambient, std::move(content.onAmbient));
  AddSwitch(engine, popup,
            {"AutoHold", "AUTO-HOLD\n<size=20>for WINNING CARDS</size>", 120, 130, 0.5f,
             "AutoHoldButton", "AutoHoldToggle"},
            content.autoHold, std::move(content.onAutoHold));
  AddSwitch(engine, popup, {"Trainer", "TRAINER", 80, 60, 1, "TrainerButton", "TrainerToggle"},
            content.trainer, std::move(content.onTrainer));
  if (content.onTrainerStats) {
    // Beside the title, across from HISTORY.
    Object* stats = Attach(CreateButton(engine, "TrainerStats", "Images/bt_sky", {130, 44},
                                        std::move(content.onTrainerStats)),
                           popup, 175, 320);
    Attach(CreateLabel(engine, "TrainerStats", kCommonFont, "TRAINER STATS", 28, kWhite,
                       Vec2{120, 44}),
           stats, 0, 0)
        ->AddComponent<Outline>(kBlack);
  }

  AddServiceButton(engine, popup, "Achievement", "Images/bt_sky", "Achievement", "ACHIEVEMENTS",
                   -15, std::move(content.onAchievement));
  AddServiceButton(engine, popup, "Leaderboard", "Images/bt_sky", "Leaderboard", "LEADERBOARD", -95,
                   std::move(content.onLeaderboard));
  Object* review = Attach(
      CreateLabel(engine, "Review", kCommonFont, "Are you enjoying\n'CARDWRIGHT'?\nPlease rate!",
                  30, kWhite, Vec2{520, 200}),
      popup, 0, -195);
  for (const float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f}) {
    Attach(CreateImage(engine, "Star", "Images/star", {0, 0}, kWhite), review, x, -80);
  }
  AddServiceButton(engine, popup, "ReviewButton", "Images/bt_green", "ReviewLabel", "RATE NOW",
                   -335, std::move(content.onRateNow));
  Attach(CreateLabel(engine, "Version", kCommonFont, "v" + std::string(content.version), 25, kWhite,
                     Vec2{100, 40}, TextAnchor::MiddleRight),
         popup, 195, -385);
  return dimmer;
}

}  // namespace cw::ui
