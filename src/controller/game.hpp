#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"
#include "platform/date_time.hpp"
#include "platform/engine.hpp"
#include "platform/handle.hpp"
#include "platform/platform.hpp"
#include "rules/card.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"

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

  // ---- Engine hooks (controller/game.cpp, controller/startup.cpp) ----
  // The early start-up, once, when the engine attaches the game.
  void OnCreate() override;
  // The main start-up, once, at the start of the first frame.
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

  int GAMES = 0;                     // number of variants, counted at the main start-up
  std::vector<int> gamePlayedCount;  // finished rounds per variant, GAMES entries

  // ---- Start-up and persistence (controller/startup.cpp, controller/persistence.cpp) ----
  // Hand-type names and achievement classes by hand-type index, filled at the main start-up.
  std::vector<std::string> TYPES;
  std::vector<rules::ACHIEVEMENT> TYPE_ACHIEVEMENT;

  // When the next free bonus can be collected (UTC), and the UTC ticks of the last bonus timer
  // tick; both set at the main start-up.
  DateTime bonusTime;
  std::int64_t ticks = 0;

  // The four full-screen roots the app creates before attaching the game; found at the main
  // start-up and alive for the whole run.
  ObjectHandle gameView;
  ObjectHandle mainView;
  ObjectHandle shopView;
  ObjectHandle bannerView;

  // _cash from the cash file, else the legacy file, else "Cash"; a file that had to be skipped
  // is replaced by a good one at once.
  void LoadCash();
  // "Cash" <- _cash, and with isPersistent the cash file too (replaced in one step).
  void SaveCash(bool isPersistent);

  // ---- Sound (controller/sound.cpp) ----
  // Loaded when the game is made; a clip that cannot load is null and plays as silence.
  AudioClipPtr buttonSound;
  AudioClipPtr cardSound;
  AudioClipPtr flipSound;
  AudioClipPtr gameSound;
  AudioClipPtr dealSound;
  AudioClipPtr popupSound;
  AudioClipPtr creditSound;
  AudioClipPtr openSound;
  AudioClipPtr win1Sound;
  AudioClipPtr win2Sound;
  AudioClipPtr ambientSound;
  AudioClipPtr handSound;
  // Made at the early start-up; they live as long as the audio service.
  AudioSource* audioSource = nullptr;    // effects
  AudioSource* ambientSource = nullptr;  // the ambient loop

  // Every effect goes through here; silent while isSound is off. With a delay the clip becomes
  // the effects source's main clip and starts after `delay` seconds of engine time, at the
  // source's volume; without one it plays at once over whatever sounds, at `volumn`.
  void PlaySound(const AudioClipPtr& clip, float volumn, float delay);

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

 private:
  // ---- Start-up steps and sound (controller/startup.cpp, persistence.cpp, sound.cpp) ----
  void LoadClips();
  void CreateAudioSources();
  void ReadSettings();
  void ReadBonusTime();
  void ReadMoneySettings();
  void BuildTypeTables();
  void ReadGamePlayed();
  void FindRootViews();
  void CountOpen();
  void StartAmbient();
  // Moves the audio sources on to the engine's time; once per frame.
  void AdvanceAudio();
  // Keeps a damaged cash file under another name, so that the save that follows cannot lose it.
  void KeepDamagedCashFile(std::string_view name);

  Engine& _engine;
  Platform _platform;
  double _audioTime = 0.0;  // engine time the audio sources have been moved on to
};

}  // namespace cw
