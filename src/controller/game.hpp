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
#include "controller/round_save.hpp"
#include "controller/save_watch.hpp"
#include "controller/sounds.hpp"
#include "engine/engine.hpp"
#include "engine/geometry.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "rules/auto_hold.hpp"
#include "rules/card.hpp"
#include "rules/hand_types.hpp"
#include "rules/round_state.hpp"
#include "rules/variants.hpp"
#include "services/platform.hpp"
#include "settings/preference_keys.hpp"
#include "ui/main_view.hpp"
#include "ui/palette.hpp"
#include "ui/screen_changes.hpp"
#include "ui/table_screen.hpp"

namespace cw {

class AdScripts;
class BonusRewards;
class Card;
class CoinScreen;
class CrossPromotion;
class LocalNotifications;
class Number;
class RoundRecorder;
class SeededDealing;
class ServicesMenu;
class TrainerSession;
struct GameParts;
struct MoneyMeters;

// The one controller of the game: money, settings, statistics, the round, and the screens. The
// engine calls it at creation (OnCreate: the early start-up), once before the first frame
// (OnStart: the main start-up), every frame, on every fixed step, and on pause and resume.
//
// Whole sections are parts it holds (controller/game_parts.hpp), which do not know it. The
// screens are ui/ classes that own their widgets and set their texts, knowing nothing of the
// controller; controller/views.hpp makes and refreshes them from the model, and every change of
// screen waits for the frame's one point for it (ChangeScreen).
// Each section below names the file that defines it.
class Game final : public EngineListener, public rules::VariantFields, public LayoutUnits {
 public:
  // Constants of the controller.
  static constexpr std::int64_t CASH = kCash.defaultValue;
  static constexpr std::int64_t DENOM = kDenom.defaultValue;
  static constexpr int MAXBET = rules::MAXBET;
  static constexpr std::string_view PROJECT_VERSION = "1.5.3";

  // Both must outlive the game. Every setting comes from `platform.config`.
  Game(Engine& engine, const Platform& platform);
  ~Game() override;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Engine& GetEngine() const { return _engine; }
  const Platform& GetPlatform() const { return _platform; }

  // ---- Engine hooks (controller/game.cpp, controller/startup.cpp) ----
  void OnCreate() override;  // the early start-up, when the engine attaches the game
  void OnStart() override;   // the main start-up, at the start of the first frame
  void OnFrame() override;
  void OnFixedStep() override;
  void OnPause(bool paused) override;
  // A desktop shortcut (controller/round_flow.cpp), during the input phase of a frame.
  void OnKey(Key key) override;
  // The frame's one point for screen changes: the lobby and the table swap, popups open.
  void OnInputEnd() override;
  // A screen change, applied at that point (at once when it comes while applying).
  void ChangeScreen(std::function<void()> change) { _screens.Queue(std::move(change)); }

  // ---- Money and the table (the model, src/model) ----
  // The wallet: cash, denomination, credit, the open round's debit, the win and the picks.
  const model::Wallet& Money() const { return _wallet; }
  // The table: the variant (-1 in the lobby), bet, hands, the round's state and its cards.
  const model::Table& Seat() const { return _seat; }
  // Coins from outside a round (the bonus, an ad's reward); the caller saves them.
  void GainCoins(std::int64_t coins) { _wallet.Add(coins); }

  // ---- Settings, statistics (fields of the data model) ----
  bool isSound = true;
  bool isAmbient = true;
  bool isAutoHold = true;
  bool isFourColour = false;  // clubs green and diamonds blue (controller/table_controls.cpp)
  bool isReview = false;
  bool isPlaying = false;
  // The reveal speed, 1..4 (stored as "Speed").
  int Speed() const { return _speed; }

  int GAMES = 0;                     // number of variants, counted at the main start-up
  std::vector<int> gamePlayedCount;  // finished rounds per variant, GAMES entries

  // ---- Start-up and persistence (controller/startup.cpp, controller/persistence.cpp) ----
  // Hand-type names and achievement classes by hand-type index, filled at the main start-up.
  std::vector<std::string> TYPES;
  std::vector<rules::ACHIEVEMENT> TYPE_ACHIEVEMENT;

  // The four full-screen roots the app creates before attaching the game; found at the main
  // start-up and alive for the whole run.
  ObjectHandle gameView, mainView, shopView, bannerView;

  // _cash from the cash file (or "Cash" when the last save was cut short before the file), else
  // "Cash" when the file is damaged, else the legacy file, else "Cash"; both copies then agree.
  void LoadCash();
  // "Cash" <- the stored cash, and with isPersistent the cash file too; see SaveMoney.
  void SaveCash(bool isPersistent);
  // One durable step of money: "Cash" and whatever `alsoStore` sets in one preference batch, then
  // the cash file (with isPersistent). False when any of it was not stored.
  [[nodiscard]] bool SaveMoney(bool isPersistent, const std::function<void()>& alsoStore);

  // ---- Sound (controller/sound.cpp) ----
  GameSounds sounds;
  // Every effect goes through here; silent while isSound is off.
  void PlaySound(const AudioClipPtr& clip, float volumn, float delay) const {
    Effects().Play(clip, volumn, delay);
  }
  SoundPort Effects() const { return {sounds, isSound}; }

  // ---- Round state (the variant's data, isDeuce to reward_full, comes with the table) ----
  // 1 once a reveal has ended: the next reveal first turns down what it left face up.
  int _state_card = 0;

  MoneyMeters Meters() const;  // the money meters of the screens built so far

  // ---- The parts (controller/game_parts.cpp) ----
  AdScripts& Ads() const;
  BonusRewards& Rewards() const;  // the free bonus and the ad reward
  CoinScreen& Shop() const;
  CrossPromotion& Promotion() const;
  LocalNotifications& Notifications() const;
  SeededDealing& Dealing() const;  // every card of a round from its committed seed
  RoundRecorder& Recorder() const;
  ServicesMenu& Services() const;  // game services and the rating prompt
  TrainerSession& Trainer() const;
  // The round in play, stored before it shows and brought back after a kill
  // (controller/round_save.cpp).
  RoundSave roundSave{*this};

  // ---- Card widget (ui/card.cpp; its signal is answered in controller/round_flow.cpp) ----
  // A card finished opening: at once inside Card::Open for a speed above 3, otherwise at the end
  // of its flip, during the frame's updates.
  void OnCardOpenEnded();

  // ---- Dialogs (controller/views.cpp, built by ui/dialogs.cpp) ----
  // A modal yes/no question over `view`: a dimmer blocks everything under it until "Ok" (true)
  // or "Cancel" (false) is tapped. The answer runs before the dialog goes, which is at the end
  // of that frame. Several may be open; the newest draws on top.
  void ShowConfirm(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                   std::string_view cancel, std::function<void(bool)> callback);
  // As ShowConfirm with one button.
  void ShowAlert(Object* view, std::string_view title, std::string_view body, std::string_view ok,
                 std::function<void()> callback = {});
  // At the frame's point for screen changes: when a save has failed since the last one, and the
  // player has not been told yet this session, an alert over the screen in front says so.
  void ShowSaveFailure();
  // A save failure found outside the stores (the page's storage): told through ShowSaveFailure.
  void ReportSaveFailure(std::string reason) { _saveWatch.Report(std::move(reason)); }

  // ---- The screens (controller/views.hpp; built by ui/) ----
  ui::TableScreen table;
  ui::LobbyScreen lobby;  // the tiles (22 variants, then MORE GAMES and FREE COINS) and flags

  // ---- Round flow (controller/round_flow.cpp) ----
  void OnBet();
  void OnBet1();
  void OnBet5();
  void OnSpeed();
  void OnDeal();
  void OnCard(int index);
  void HoldHands(int index, bool isAuto);
  Routine OpenCards(int speed);  // one reveal pass, which starts the next
  // Opens the table of `game` once the main start-up has run (the command line's --variant).
  void OpenTableAtStart(rules::GAME game) { _tableAtStart = static_cast<int>(game); }

  int _idle = 0;
  int timer_idle = 0;

  // ---- Double-up (controller/double_up.cpp) ----
  void OnDouble();
  void OpenCard(int index);  // the player's pick, position 1..4 of the first hand

  // ---- Lobby navigation (controller/navigation.cpp) ----
  void OnGame(int game);
  void OnLobby();

  // ---- Options and pickers (controller/views.cpp, built by ui/options_view.cpp, ui/pickers.cpp)
  // The options popup over `view` (the lobby's or the table's root), after the click with
  // `click`.
  void ShowOptions(Object* view, bool click = false);
  // The denomination and hand-count pickers over the table.
  void ShowDenom();
  void ShowHand();

 private:
  // The round's save settles the money it stores.
  friend class RoundSave;

  // ---- Round flow's steps (controller/round_flow.cpp, controller/payout.cpp) ----
  void StartDeal();
  void StartDraw();
  Routine AutoHoldCards(rules::HoldList hands);
  void OnOpenCardsEnded();
  void EndDeal();
  void EndDraw();
  void UpdateResult(const std::vector<int>& count);
  void StepIdle();
  // The pick's deal, its end once its last card has turned, and its stake settled
  // (controller/double_up.cpp).
  void StartDouble();
  void EndDouble();
  void UpdateDoubleResult(bool result);
  // The one way the round's state moves (see model::Table::MoveTo).
  void MoveRound(rules::RoundState next);
  void FinishHolding();
  void SetBet(int bet);
  // A choice of a picker, by its index in kDenomChoices or kHandCounts; the picker closes after it.
  void SelectDenom(std::size_t k);
  void SelectHand(std::size_t k);
  // The options popup built at once over `view`.
  void BuildOptions(Object* view);
  // The screen changes of OnGame and OnLobby, at the frame's point for them.
  void OpenTable(int game);
  void OpenLobby();

  Engine& _engine;
  ui::ScreenChanges _screens;
  model::Wallet _wallet;
  model::Table _seat;
  int _speed = 4;
  // Before _platform, which is its watched bundle.
  SaveWatch _saveWatch;
  Platform _platform;
  bool _saveAlertShown = false;  // "PROGRESS NOT SAVED" comes once a session
  int _tableAtStart = -1;        // the variant to open at the end of the main start-up, or -1
  // What the cash file holds as far as this run knows; empty when it held nothing readable.
  std::optional<std::int64_t> _cashOnFile;
  // Last, so the parts go first.
  std::unique_ptr<GameParts> _parts;
};

}  // namespace cw
