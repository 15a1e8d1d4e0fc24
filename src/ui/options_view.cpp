#include "ui/options_view.hpp"

#include <memory>
#include <string>
#include <utility>

#include "money/number_format.hpp"
#include "ui/factory.hpp"
#include "ui/fit_text.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {

namespace {

// Where the panel's parts go, from its top edge down. Without BET MAX and the trainer's
// statistics (the lobby's options) their row is left out and the upright panel is that much
// shorter.
struct OptionsGeometry {
  Vec2 panel;
  float headerY;
  float headerX;  // the title; HISTORY and STRATEGY beside it
  float switchY[3];
  float columnX[2];  // the switches' two columns
  float buttonY[2];
  float buttonX[2];  // the service buttons' two columns
  float reviewX, reviewY, rateY;
  Vec2 version;
  bool shortens;  // the optional row's absence shortens the panel
};

constexpr float kTop = kOptionsPanel.y / 2;
constexpr OptionsGeometry kUpright{kOptionsPanel,
                                   kTop - 70,
                                   0,
                                   {kTop - 165, kTop - 255, kTop - 345},
                                   {-140, 140},
                                   {kTop - 440, kTop - 530},
                                   {-140, 140},
                                   0,
                                   kTop - 655,
                                   kTop - 820,
                                   {215, kTop - 895},
                                   true};
constexpr float kTurnedTop = kOptionsPanelTurned.y / 2;
constexpr OptionsGeometry kTurned{kOptionsPanelTurned,
                                  kTurnedTop - 70,
                                  -275,
                                  {kTurnedTop - 165, kTurnedTop - 255, kTurnedTop - 345},
                                  {-415, -135},
                                  {kTurnedTop - 70, kTurnedTop - 165},
                                  {135, 415},
                                  275,
                                  kTurnedTop - 275,
                                  kTurnedTop - 420,
                                  {-260, kTurnedTop - 420},
                                  false};
// A switch cell is its caption (left-aligned) with the box at its right end.
constexpr float kCaptionWidth = 180;
constexpr float kBoxOffset = kCaptionWidth / 2 + 45;  // from the caption's centre
// A button's caption keeps this far in from each side, clear of the art's rim.
constexpr float kCaptionInset = 14;

// One switch row: its caption, the box and the check mark. The listener goes on first, then the
// stored value is set without running it. `x` and `width` place the caption; the box sits just
// right of it.
struct SwitchRow {
  std::string_view name;
  std::string_view text;
  float height;
  float y;
  float lineSpace;
  std::string_view boxName;
  std::string_view checkName;
  float x = 0;
  float width = 360;
};

Object* AddCaption(Engine& engine, Object* popup, const SwitchRow& row) {
  return Attach(CreateLabel(engine, row.name, kCommonFont, row.text, 35, kWhite,
                            Vec2{row.width, row.height}, TextAnchor::MiddleLeft, row.lineSpace),
                popup, row.x, row.y);
}

void AddSwitch(Engine& engine, Object* popup, const SwitchRow& row, bool value,
               std::function<void(bool)> listener) {
  Object* label = AddCaption(engine, popup, row);
  Object* box = Attach(
      CreateImage(engine, row.boxName, "Images/bt_gray", {kLeastTarget, kLeastTarget}, kWhite),
      label, row.width / 2 + 45, 0);
  Object* check =
      Attach(CreateImage(engine, row.checkName, "Images/bt_check", {64, 64}, kWhite), box, 0, 0);
  auto* toggle = box->AddComponent<Toggle>();
  toggle->SetCheckGraphic(check->GetComponent<Image>());
  toggle->AddListener(std::move(listener));
  toggle->SetIsOnWithoutNotify(value);
}

SwitchRow Cell(const OptionsGeometry& g, std::string_view name, std::string_view text, float y,
               int column, std::string_view boxName, std::string_view checkName,
               float lineSpace = 1) {
  return {name,         text,    kLeastTarget, y,
          lineSpace,    boxName, checkName,    g.columnX[column] - 30,
          kCaptionWidth};
}

// SPEED in a switch's place: the box shows the speed, and a tap steps it.
void AddSpeed(Engine& engine, Object* popup, const OptionsGeometry& g, float y, int speed,
              std::function<int()> onSpeed) {
  Object* label = AddCaption(engine, popup, Cell(g, "Speed", "SPEED", y, 1, "", ""));
  auto digits = std::make_shared<Handle<Label>>();
  Object* box =
      Attach(CreateButton(engine, "SpeedButton", "Images/bt_gray", {kLeastTarget, kLeastTarget},
                          [onSpeed = std::move(onSpeed), digits] {
                            if (!onSpeed) return;
                            const int now = onSpeed();
                            if (Label* text = digits->Get()) text->SetText(FormatPlain(now));
                          }),
             label, kBoxOffset, 0);
  Object* text = Attach(CreateLabel(engine, "SpeedText", kCommonFont, FormatPlain(speed), 40,
                                    kBlack, Vec2{kLeastTarget, kLeastTarget}),
                        box, 0, 0);
  *digits = LabelOf(text);
}

// A button with a white outlined caption, `width` wide.
Object* AddServiceButton(Engine& engine, Object* popup, std::string_view name,
                         std::string_view sprite, std::string_view labelName, std::string_view text,
                         Vec2 at, float width, std::function<void()> action) {
  Object* button = Attach(
      CreateButton(engine, name, sprite, {width, kLeastTarget}, std::move(action)), popup, at);
  Object* caption = Attach(CreateLabel(engine, labelName, kCommonFont, text, 35, kWhite,
                                       Vec2{width - 2 * kCaptionInset, kLeastTarget}),
                           button, 0, 0);
  caption->AddComponent<Outline>(kBlack);
  FitOnOneLine(*caption, 35);
  return button;
}

}  // namespace

Object* BuildOptions(Engine& engine, Object* view, const PopupFrame& frame,
                     OptionsContent content) {
  // The dimmer goes last on the view, so it draws over everything and takes every touch.
  Object* dimmer = Attach(CreateImage(engine, "Options", "", frame.winSize, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  // Without the optional row the panel is one row shorter: the rows above it keep their
  // distance from the top edge, the rows below it from the bottom edge.
  const OptionsGeometry& g = IsLandscape(frame) ? kTurned : kUpright;
  const bool optionalRow = content.onBetMax || content.onTrainerStats;
  const float shorter = optionalRow || !g.shortens ? 0 : g.buttonY[0] - g.buttonY[1];
  const auto above = [shorter](float y) { return y - shorter / 2; };
  const auto below = [shorter](float y) { return y + shorter / 2; };
  Object* popup =
      Attach(CreateImage(engine, "Popup", "Images/popup", {g.panel.x, g.panel.y - shorter}, kWhite),
             dimmer, frame.centre);
  const float top = g.panel.y / 2;
  Attach(CreateButton(engine, "Close", "Images/bt_close", {kLeastTarget, kLeastTarget},
                      [click = std::move(content.click), handle] {
                        if (click) click();
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, g.panel.x / 2 - 14, above(top - 12));
  Attach(CreateLabel(engine, "Title", kCommonFont, "OPTIONS", 40, kTextYellow, Vec2{250, 60}),
         popup, g.headerX, above(g.headerY));
  if (content.onHistory) {
    Object* history = Attach(CreateButton(engine, "History", "Images/bt_sky", {140, kLeastTarget},
                                          std::move(content.onHistory)),
                             popup, g.headerX - 200, above(g.headerY));
    Object* caption = Attach(CreateLabel(engine, "History", kCommonFont, "HISTORY", 28, kWhite,
                                         Vec2{140 - 2 * kCaptionInset, kLeastTarget}),
                             history, 0, 0);
    caption->AddComponent<Outline>(kBlack);
    FitOnOneLine(*caption, 28);
  }

  if (content.onStrategy) {
    Object* strategy = Attach(CreateButton(engine, "Strategy", "Images/bt_sky", {140, kLeastTarget},
                                           std::move(content.onStrategy)),
                              popup, g.headerX + 164, above(g.headerY));
    Object* caption = Attach(CreateLabel(engine, "Strategy", kCommonFont, "STRATEGY", 24, kWhite,
                                         Vec2{140 - 24, kLeastTarget}),
                             strategy, 0, 0);
    caption->AddComponent<Outline>(kBlack);
    FitOnOneLine(*caption, 24);
  }

  AddSwitch(engine, popup,
            Cell(g, "Sound", "SOUND", above(g.switchY[0]), 0, "SoundButton", "SoundToggle"),
            content.sound, std::move(content.onSound));
  AddSwitch(engine, popup,
            Cell(g, "Ambient", "AMBIENT", above(g.switchY[0]), 1, "AmbientButton", "AmbientToggle"),
            content.ambient, std::move(content.onAmbient));
  AddSwitch(engine, popup,
            Cell(g, "AutoHold", "AUTO-HOLD\n<size=20>for WINNING CARDS</size>", above(g.switchY[1]),
                 0, "AutoHoldButton", "AutoHoldToggle", 0.5f),
            content.autoHold, std::move(content.onAutoHold));
  AddSwitch(engine, popup,
            Cell(g, "Trainer", "TRAINER", above(g.switchY[1]), 1, "TrainerButton", "TrainerToggle"),
            content.trainer, std::move(content.onTrainer));
  AddSwitch(engine, popup,
            Cell(g, "FourColour", "FOUR-COLOUR\n<size=24>DECK</size>", above(g.switchY[2]), 0,
                 "FourColourButton", "FourColourToggle", 0.6f),
            content.fourColour, std::move(content.onFourColour));
  AddSpeed(engine, popup, g, above(g.switchY[2]), content.speed, std::move(content.onSpeed));

  const float wide = 260;
  AddServiceButton(engine, popup, "Achievement", "Images/bt_sky", "Achievement", "ACHIEVEMENTS",
                   {g.buttonX[0], above(g.buttonY[0])}, wide, std::move(content.onAchievement));
  AddServiceButton(engine, popup, "Leaderboard", "Images/bt_sky", "Leaderboard", "LEADERBOARD",
                   {g.buttonX[1], above(g.buttonY[0])}, wide, std::move(content.onLeaderboard));
  if (content.onBetMax) {
    const bool enabled = content.betMaxEnabled;
    Object* betMax = AddServiceButton(
        engine, popup, "BetMax", enabled ? "Images/bt_orange" : "Images/bt_gray", "BetMax",
        "BET MAX", {g.buttonX[0], above(g.buttonY[1])}, wide, std::move(content.onBetMax));
    if (auto* button = betMax->GetComponent<Button>()) button->SetInteractable(enabled);
  }
  if (content.onTrainerStats) {
    // One panel at a time: the statistics take the options' place rather than opening over them.
    AddServiceButton(engine, popup, "TrainerStats", "Images/bt_sky", "TrainerStats",
                     "TRAINER STATS", {g.buttonX[1], above(g.buttonY[1])}, wide,
                     [open = std::move(content.onTrainerStats), handle] {
                       if (Object* object = handle.Get()) object->Destroy();
                       open();
                     });
  }

  Object* review = Attach(
      CreateLabel(engine, "Review", kCommonFont, "Are you enjoying\n'CARDWRIGHT'?\nPlease rate!",
                  30, kWhite, Vec2{520, 200}),
      popup, g.reviewX, below(g.reviewY));
  for (const float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f}) {
    Attach(CreateImage(engine, "Star", "Images/star", {0, 0}, kWhite), review, x, -80);
  }
  AddServiceButton(engine, popup, "ReviewButton", "Images/bt_green", "ReviewLabel", "RATE NOW",
                   {g.reviewX, below(g.rateY)}, 316, std::move(content.onRateNow));
  Attach(CreateLabel(engine, "Version", kCommonFont, "v" + std::string(content.version), 25, kWhite,
                     Vec2{100, 40}, TextAnchor::MiddleRight),
         popup, g.version.x, below(g.version.y));
  return dimmer;
}

}  // namespace cw::ui
