#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"
#include "platform/engine.hpp"
#include "platform/geometry.hpp"
#include "platform/image.hpp"
#include "platform/platform.hpp"
#include "platform/sprite.hpp"
#include "platform/text_layout.hpp"
#include "rules/card.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"
#include "ui/layout.hpp"

namespace cw {

// The one controller of the game: money, settings, statistics, the round, and the screens. The
// engine calls it at creation (OnCreate: the early start-up), once before the first frame
// (OnStart: the main start-up), every frame, on every fixed step, and on pause and resume.
//
// Its operations are defined in the folder of the subsystem that owns them: start-up and
// persistence in controller/, the screens in ui/, the rewards in rewards/, the ads in ads/.
// Each section below names the file that defines it.
class Game final : public EngineListener {
 public:
  // Constants of the controller.
  static constexpr std::int64_t CASH = 30000;
  static constexpr std::int64_t DENOM = 5;
  static constexpr int MAXBET = rules::MAXBET;
  static constexpr std::string_view PROJECT_VERSION = "1.5.3";
  static constexpr std::int64_t FREE_BONUS = 500;
  static constexpr std::int64_t AD_REWARD = 50;

  // Both must outlive the game.
  Game(Engine& engine, const Platform& platform);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& GetEngine() const { return _engine; }
  const Platform& GetPlatform() const { return _platform; }

  // ---- Engine hooks (controller/game.cpp) ----
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;
  void OnPause(bool paused) override;

  // ---- Money, settings, statistics (fields of the data model) ----
  std::int64_t _cash = 0;    // coins
  std::int64_t _denom = 0;   // coins per credit
  std::int64_t _credit = 0;  // _cash / _denom, truncating
  int _bet = 0;              // credits per hand, 1..MAXBET
  int _hand = 0;             // hands per round
  int _win = 0;              // credits won by the last finished round
  int _double = 0;           // double-up picks taken on the current win

  bool isSound = true;
  bool isAmbient = true;
  bool isAutoHold = true;
  bool isReview = false;
  bool isPlaying = false;
  int _speed = 4;
  int _game = -1;

  int GAMES = rules::GAMES;
  std::vector<int> gamePlayedCount;

  // ---- Variant data (loaded when a table is built) ----
  bool isDeuce = false;
  int isJoker = 0;
  std::vector<int> reward_type;
  std::vector<int> reward_unit;
  std::vector<int> reward_full;

  // ---- Round state ----
  int _state = 0;
  int _state_card = 0;
  std::vector<int> _deck;
  std::vector<rules::Hand> _cards;
  std::vector<int> _result;

  // ---- Sound (controller/sound.cpp) ----
  // The effects source; null until the start-up adds it, and then sounds are silent.
  AudioSource* audioSource = nullptr;
  AudioClipPtr buttonSound, cardSound, flipSound, gameSound, dealSound, popupSound, creditSound,
      openSound, win1Sound, win2Sound, ambientSound, handSound;
  // Every sound effect goes through here: nothing when sound is off; with a delay the clip
  // becomes the source's main clip and starts that much later (at its own volume), otherwise it
  // plays once over whatever is playing.
  void PlaySound(const AudioClipPtr& clip, float volumn, float delay);

  // ---- Layout and widget factory (ui/layout_game.cpp, ui/factory.cpp) ----
  static constexpr std::string_view COMMON_FONT = "Fonts/Roboto-Bold";
  static constexpr std::string_view NARROW_FONT = "Fonts/Roboto-BoldCondensed";
  static constexpr Color TEXT_YELLOW{1, 0.92156863f, 0.015686275f, 1};
  static constexpr Color OUTLINE_GREY{0.19607843f, 0.19607843f, 0.19607843f, 1};

  // Layout units of the reference 640 x 1136 screen scaled to the device, computed once at the
  // early start-up before any screen is built. Only BANNER_HEIGHT changes later.
  Vec2 SAFE_SIZE;
  Vec2 SAFE_POSITION;  // offset of the safe area's centre from the screen's centre
  Vec2 WIN_SIZE;
  float BANNER_HEIGHT = kMinBannerHeight;
  // Half-height of the orthographic camera: one world unit is one layout unit.
  float cameraSize = 0;

  // Early start-up, step 2: the scale factor, SAFE_SIZE, WIN_SIZE, SAFE_POSITION and the camera,
  // from the platform's screen metrics.
  void ComputeLayoutUnits();
  // Early start-up, step 4: the banner strip estimated from the pixel density, kept between 100
  // units and 15 % of the screen height.
  void EstimateBannerHeight();
  // The banner ad measured itself (pixels): the strip becomes exactly that tall, unbounded.
  // Screens built from now on use it; what is already placed stays.
  void ReportBannerHeight(float heightPx);
  // Where popups centre their panel: over the safe area, lifted by half the banner strip.
  Vec2 PopupCentre() const;

  // The widget factory. Each call makes one new object that is not yet in any screen (a scene
  // root until the caller attaches it with SetParent, which keeps its local values) and returns
  // it; none sets a parent or a position. A size whose squared length is below 1e-10 means the
  // sprite's own size and leaves the drawing mode plain; any other size is set together with
  // the drawing mode. Images take touches; labels never do. An empty name keeps the default.
  static Object* CreateImage(Engine& engine, std::string_view name, std::string_view file,
                             Vec2 size, Color color, ImageType type = ImageType::Sliced);
  static Object* CreateImage(Engine& engine, std::string_view name, std::string_view file,
                             Vec2 size, ImageType type = ImageType::Sliced);
  static Object* CreateImage(Engine& engine, std::string_view name,
                             std::shared_ptr<const Sprite> sprite, Vec2 size, Color color,
                             ImageType type = ImageType::Sliced);
  // Text in a box of `label_size`, always shrinking to fit; a font_size above 0 is both the
  // size and the fit's upper bound.
  static Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                             std::string_view label, int font_size, Color color, Vec2 label_size,
                             TextAnchor anchor = TextAnchor::MiddleCenter, float line_space = 1);
  // In the default box; the fit follows `bestFit` when font_size is above 0 and is on otherwise.
  static Object* CreateLabel(Engine& engine, std::string_view name, std::string_view font,
                             std::string_view label, int font_size, Color color,
                             bool bestFit = true, TextAnchor anchor = TextAnchor::MiddleCenter,
                             float line_space = 1);
  // An image as CreateImage makes it (white, nine-sliced when a size is given) with a button on
  // it: tint feedback, or sprite swap when a pressed or disabled sprite is named.
  static Object* CreateButton(Engine& engine, std::string_view name, std::string_view file,
                              Vec2 size, std::function<void()> callback = {},
                              std::string_view pressed = {}, std::string_view disabled = {});

  // ---- Card widget (ui/card.cpp) ----
  // A card finished opening: at once inside Card::Open for a speed above 3, otherwise at the end
  // of its flip, during the frame's updates.
  void OnCardOpenEnded();

  // ---- Dialogs (ui/dialogs.cpp) ----
  // A modal yes/no question over `view`: a dimmer blocks everything under it until "Ok" (true)
  // or "Cancel" (false) is tapped. The answer runs before the dialog goes, which is at the end
  // of that frame. Several may be open; the newest draws on top.
  void ShowConfirm(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                   std::string_view cancel, std::function<void(bool)> callback);
  // As ShowConfirm with one button.
  void ShowAlert(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                 std::function<void()> callback = {});

 private:
  Engine& _engine;
  Platform _platform;
  // The layout as computed at the start-up; the public fields above are its working copy.
  Layout _layout;
};

}  // namespace cw
