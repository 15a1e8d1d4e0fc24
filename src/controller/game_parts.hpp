#pragma once

#include <functional>

#include "controller/ad_scripts.hpp"
#include "controller/bonus.hpp"
#include "controller/coin_screen.hpp"
#include "controller/notifications.hpp"
#include "controller/promotion.hpp"
#include "controller/round_history.hpp"
#include "controller/seeded_dealing.hpp"
#include "controller/services_menu.hpp"
#include "controller/trainer_session.hpp"

namespace cw {

class Game;

// The parts the game holds. None of them knows the game: each is made here with the services,
// the read-only model and the few actions of the game it uses.
struct GameParts {
  explicit GameParts(Game& game);
  ~GameParts();
  GameParts(const GameParts&) = delete;
  GameParts& operator=(const GameParts&) = delete;

  // The one way the coin screen opens: at the frame's point for screen changes.
  std::function<void()> openShop;
  AdScripts ads;
  BonusRewards rewards;
  CoinScreen shop;
  LocalNotifications notifications;
  CrossPromotion promotion;
  SeededDealing dealing;
  RoundRecorder recorder;
  ServicesMenu services;
  TrainerSession trainer;
};

}  // namespace cw
