// The options popup over the lobby or the table: the sound, ambient and auto-hold switches, the
// game-service buttons, the rating invitation and the version. Closing destroys it whole.
#include <functional>
#include <string>

#include "controller/game.hpp"
#include "controller/preference_keys.hpp"
#include "ui/attach.hpp"
#include "widgets/effects.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kDimmer{0, 0, 0, 0.5f};

}  // namespace

void Game::OnOptions(Object* view) {
  PlaySound(buttonSound, 1, 0);
  ShowOptions(view);
}

void Game::ShowOptions(Object* view) {
  if (view == nullptr) return;
  Engine& engine = _engine;
  // 1., 2. The dimmer goes last on the view, so it draws over everything and takes every touch.
  Object* dimmer = Attach(CreateImage(engine, "Options", "", WIN_SIZE, kDimmer), view, 0, 0);
  const ObjectHandle handle = dimmer;
  Object* popup = Attach(CreateImage(engine, "Popup", "Images/popup", {540, 760}, kWhite), dimmer,
                         SAFE_POSITION.x, SAFE_POSITION.y + BANNER_HEIGHT / 2);
  // 3.
  Attach(CreateButton(engine, "Close", "Images/bt_close", {0, 0},
                      [this, handle] {
                        PlaySound(buttonSound, 1, 0);
                        if (Object* object = handle.Get()) object->Destroy();
                      }),
         popup, 260, 370);
  // 4.
  Attach(CreateLabel(engine, "Title", COMMON_FONT, "OPTIONS", 40, TEXT_YELLOW, Vec2{500, 200}),
         popup, 0, 320);

  // 5. The listener first, then the stored value set without running it.
  const auto row = [&](std::string_view name, std::string_view text, float height, float y,
                       float lineSpace, std::string_view boxName, std::string_view checkName,
                       bool value, std::function<void(bool)> listener) {
    Object* label = Attach(CreateLabel(engine, name, COMMON_FONT, text, 35, kWhite,
                                       Vec2{360, height}, TextAnchor::MiddleLeft, lineSpace),
                           popup, 0, y);
    Object* box =
        Attach(CreateImage(engine, boxName, "Images/bt_gray", {50, 50}, kWhite), label, 170, 0);
    Object* check =
        Attach(CreateImage(engine, checkName, "Images/bt_check", {50, 50}, kWhite), box, 0, 0);
    auto* toggle = box->AddComponent<Toggle>();
    toggle->SetCheckGraphic(check->GetComponent<Image>());
    toggle->AddListener(std::move(listener));
    toggle->SetIsOnWithoutNotify(value);
  };
  row("Sound", "SOUND", 80, 250, 1, "SoundButton", "SoundToggle", isSound, [this](bool on) {
    // The click sounds with the setting as it was: off still clicks, on is silent.
    PlaySound(buttonSound, 1, 0);
    isSound = on;
    // A failed save reaches the player through the save watch.
    static_cast<void>(WritePreference(_platform.preferences, kIsSound, on));
  });
  row("Ambient", "AMBIENT", 80, 190, 1, "AmbientButton", "AmbientToggle", isAmbient,
      [this](bool on) {
        isAmbient = on;
        // A failed save reaches the player through the save watch.
        static_cast<void>(WritePreference(_platform.preferences, kIsAmbient, on));
        PlaySound(buttonSound, 1, 0);
        if (ambientSource == nullptr) return;
        // From its beginning, even when it was playing.
        ambientSource->Stop();
        if (on) ambientSource->Play();
      });
  row("AutoHold", "AUTO-HOLD\n<size=20>for WINNING CARDS</size>", 120, 130, 0.5f, "AutoHoldButton",
      "AutoHoldToggle", isAutoHold, [this](bool on) {
        isAutoHold = on;
        // A failed save reaches the player through the save watch.
        static_cast<void>(WritePreference(_platform.preferences, kIsAutoHold, on));
        PlaySound(buttonSound, 1, 0);
      });

  // 6.-9. The game-service and rating buttons; the panel stays open after them.
  const auto serviceButton = [&](std::string_view name, std::string_view sprite,
                                 std::string_view labelName, std::string_view text, float y,
                                 std::function<void()> action) {
    Object* button =
        Attach(CreateButton(engine, name, sprite, {316, 60}, std::move(action)), popup, 0, y);
    Attach(CreateLabel(engine, labelName, COMMON_FONT, text, 35, kWhite, Vec2{400, 100}), button, 0,
           0)
        ->AddComponent<Outline>(kBlack);
  };
  serviceButton("Achievement", "Images/bt_sky", "Achievement", "ACHIEVEMENTS", 35,
                [this] { OnAchievement(); });
  serviceButton("Leaderboard", "Images/bt_sky", "Leaderboard", "LEADERBOARD", -50,
                [this] { OnLeaderBoard(); });
  Object* review = Attach(
      CreateLabel(engine, "Review", COMMON_FONT, "Are you enjoying\n'CARDWRIGHT'?\nPlease rate!",
                  30, kWhite, Vec2{520, 200}),
      popup, 0, -155);
  for (const float x : {100.0f, 50.0f, 0.0f, -50.0f, -100.0f}) {
    Attach(CreateImage(engine, "Star", "Images/star", {0, 0}, kWhite), review, x, -80);
  }
  serviceButton("ReviewButton", "Images/bt_green", "ReviewLabel", "RATE NOW", -300,
                [this] { OnRateNow(); });
  // 10.
  Attach(CreateLabel(engine, "Version", COMMON_FONT, "v" + std::string(PROJECT_VERSION), 25, kWhite,
                     Vec2{100, 40}, TextAnchor::MiddleRight),
         popup, 195, -345);
}

}  // namespace cw
