#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controller/layout_units.hpp"
#include "controller/save_watch.hpp"
#include "controller/sounds.hpp"
#include "engine/engine.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/main_view.hpp"
#include "ui/screen_changes.hpp"
#include "ui/table_screen.hpp"

namespace cw {

class AdScripts;
class BonusRewards;
class CoinScreen;
class CrossPromotion;
class LocalNotifications;
class RoundDirector;
class RoundRecorder;
class SeededDealing;
class ServicesMenu;
class TrainerSession;
struct GameParts;
struct MoneyMeters;

// The director of the game: it holds the services, the model (the wallet and the table), the
// screens and the parts, routes the engine's calls and the player's input to them, and moves
// between the lobby and a table. The round itself is the RoundDirector's; the parts
// (controller/game_parts.hpp) and the screens (src/ui) do not know the game. Every change of
// screen waits for the frame's one point for it (ChangeScreen).
class Game final : public EngineListener, public rules::VariantFields, public LayoutUnits {
 public:
  static constexpr std::int64_t CASH = kCash.defaultValue;
  static constexpr std::string_view PROJECT_VERSION = "1.5.3";

  // Both must outlive the game. Every setting comes from `platform.config`.
  Game(Engine& engine, const Platform& platform);
  ~Game() override;

  Engine& GetEngine() const { return _engine; }
  const Platform& GetPlatform() const { return _platform; }

  // ---- Engine hooks (controller/game.cpp, controller/startup.cpp) ----
  void OnCreate() override;  // the early start-up, when the engine attaches the game
  void OnStart() override;   // the main start-up, at the start of the first frame
  void OnFrame() override;
  void OnFixedStep() override;
  void OnPause(bool paused) override;
  void OnKey(Key key) override;  // a desktop shortcut, for the open table
  // The frame's one point for screen changes: the lobby and the table swap, popups open.
  void OnInputEnd() override;
  // A screen change, applied at that point (at once when it comes while applying).
  void ChangeScreen(std::function<void()> change) { _screens.Queue(std::move(change)); }

  // ---- The model (src/model) and the round on it ----
  const model::Wallet& Money() const { return _wallet; }
  const model::Table& Seat() const { return _seat; }
  RoundDirector& Round() const { return *_round; }
  // Coins from outside a round (the bonus, an ad's reward); the caller saves them.
  void GainCoins(std::int64_t coins) { _wallet.Add(coins); }
  MoneyMeters Meters() const;  // the money meters of the screens built so far

  // ---- Settings, statistics and start-up tables (fields of the data model) ----
  bool isSound = true;
  bool isAmbient = true;
  bool isAutoHold = true;
  bool isFourColour = false;  // clubs green and diamonds blue (controller/table_controls.cpp)
  bool isReview = false;
  bool isPlaying = false;
  int GAMES = 0;                     // number of variants, counted at the main start-up
  std::vector<int> gamePlayedCount;  // finished rounds per variant, GAMES entries
  std::vector<std::string> TYPES;    // hand-type names by index
  std::vector<rules::ACHIEVEMENT> TYPE_ACHIEVEMENT;

  // The four full-screen roots the app creates before attaching the game.
  ObjectHandle gameView, mainView, shopView, bannerView;
  // The screens: the table, and the lobby with its tiles and flags.
  ui::TableScreen table;
  ui::LobbyScreen lobby;

  // ---- Persistence (controller/persistence.cpp, which tells how each step is made durable) ----
  void LoadCash();                   // _cash from the cash file or "Cash"; both copies then agree
  void SaveCash(bool isPersistent);  // SaveMoney without further values, its failure logged
  // One durable step of money: "Cash" and what `alsoStore` sets, then (isPersistent) the file.
  [[nodiscard]] bool SaveMoney(bool isPersistent, const std::function<void()>& alsoStore);

  // ---- Sound (controller/sound.cpp); every effect is silent while isSound is off ----
  const GameSounds& Sounds() const { return _sounds; }
  SoundPort Effects() const { return {_sounds, isSound}; }
  void PlaySound(const AudioClipPtr& clip, float volume, float delay) const;

  // ---- The parts (controller/game_parts.cpp) ----
  AdScripts& Ads() const;
  BonusRewards& Rewards() const;  // the free bonus and the ad reward
  CoinScreen& Shop() const;
  void OpenShop() const;  // at the frame's point for screen changes
  CrossPromotion& Promotion() const;
  LocalNotifications& Notifications() const;
  SeededDealing& Dealing() const;  // every card of a round from its committed seed
  RoundRecorder& Recorder() const;
  ServicesMenu& Services() const;  // game services and the rating prompt
  TrainerSession& Trainer() const;

  // A save failure found outside the stores (the page's storage): told once a session.
  void ReportSaveFailure(std::string reason) { _saveWatch.Report(std::move(reason)); }

  // ---- Lobby navigation (controller/navigation.cpp) ----
  void OnGame(int game);
  void OnLobby();
  // Opens the table of `game` once the main start-up has run (the command line's --variant).
  void OpenTableAtStart(rules::GAME game) { _tableAtStart = static_cast<int>(game); }

 private:
  void ShowSaveFailure();

  Engine& _engine;
  ui::ScreenChanges _screens;
  model::Wallet _wallet;
  model::Table _seat;
  SaveWatch _saveWatch;  // before _platform, which is its watched bundle
  Platform _platform;
  GameSounds _sounds;
  bool _saveAlertShown = false;  // "PROGRESS NOT SAVED" comes once a session
  int _tableAtStart = -1;
  std::optional<std::int64_t> _cashOnFile;  // what the cash file holds, as far as this run knows
  // Last, so the round and the parts go first; the round before the parts it uses.
  std::unique_ptr<GameParts> _parts;
  std::unique_ptr<RoundDirector> _round;
};

}  // namespace cw
