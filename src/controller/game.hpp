#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.hpp"
#include "platform/engine.hpp"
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

 private:
  Engine& _engine;
  Platform _platform;
};

}  // namespace cw
