// The game's side of its parts: what each is handed when the game makes it.
#include "controller/game_parts.hpp"

#include <string_view>
#include <utility>

#include "controller/game.hpp"
#include "controller/round_director.hpp"
#include "controller/views.hpp"
#include "ui/money_meters.hpp"

namespace cw {

// Members are built in the order the header declares them, so ads and rewards exist before the
// shop that takes them, and dealing before the recorder. A callback may name a part further down,
// such as shop in openShop or notifications in rewards, because it is only stored here and must
// run later. The game's _parts and _round are still null during this constructor, so callbacks
// that go through Meters() or Round() have to wait until the game's own constructor has set them.
GameParts::GameParts(Game& game)
    : openShop([&game, this] { game.ChangeScreen([this] { shop.OnShop(); }); }),
      ads(game.GetEngine(), game.GetPlatform(),
          [&game](float heightPx) { game.ReportBannerHeight(heightPx); }),
      rewards(game.GetEngine(), game.GetPlatform(), game.Effects(), DialogsOf(game),
              {.wallet = game.Money(),
               .table = game.Seat(),
               .gain = [&game](std::int64_t coins) { game.GainCoins(coins); },
               .meters = [&game] { return game.Meters(); },
               .saveMoney = [&game] { return game.SaveMoney(true, {}); },
               .saveCash = [&game] { game.SaveCash(true); }},
              {.gameView = game.gameView,
               .shopView = game.shopView,
               .isPlaying = game.isPlaying,
               .shopBuilt = [this] { return shop.IsShopViewBuilt(); },
               .openShop = openShop},
              [this] { notifications.SendBonusNotification(); }),
      shop(game.GetEngine(), game.GetPlatform(), game.Effects(),
           {game.shopView, game, game.Money(), game.isPlaying}, rewards, ads),
      notifications(game.GetEngine(), game.GetPlatform(), rewards.bonusTime),
      promotion(game.GetEngine(), game.GetPlatform(), game.Effects(), DialogsOf(game),
                {game.bannerView, game.mainView, game}),
      dealing(game.GetEngine(), game.GetPlatform().history, game.GetPlatform().log),
      recorder(game.GetPlatform().clock, game.GetPlatform().history, game.GetPlatform().log,
               {game.Money(), game.Seat(), game, dealing}),
      services(game.GetPlatform(), game.GetEngine(), game.Effects(), DialogsOf(game),
               game.isReview),
      trainer(game.GetEngine(), game.GetPlatform(), game.Effects(),
              {.table = game.Seat(),
               .widgets = game.table,
               .gameView = game.gameView,
               .units = game,
               .isPlaying = game.isPlaying,
               .hold = [&game](int card) { game.Round().HoldHands(card, true); }}) {}

// The round is already gone here, because the game declares _round after _parts; the platform,
// declared earlier, is still alive.
GameParts::~GameParts() {
  // Done in the body, before the members are destroyed: the shop must still exist to hand over its
  // rewarded button, which ads destroys along with the display ads.
  ads.ReleaseAds(shop.RewardedAds());
  // No pick follows a round once the game ends: the last round's seed is written down.
  dealing.Reveal();
}

// Queues the change unless changes are being applied right now, so the shop is normally not open
// yet when this returns.
void Game::OpenShop() const {
  _parts->openShop();
}
AdScripts& Game::Ads() const {
  return _parts->ads;
}
BonusRewards& Game::Rewards() const {
  return _parts->rewards;
}
CoinScreen& Game::Shop() const {
  return _parts->shop;
}
CrossPromotion& Game::Promotion() const {
  return _parts->promotion;
}
LocalNotifications& Game::Notifications() const {
  return _parts->notifications;
}
// The game's destructor still calls this from its body, which runs before _parts is destroyed.
SeededDealing& Game::Dealing() const {
  return _parts->dealing;
}
RoundRecorder& Game::Recorder() const {
  return _parts->recorder;
}
ServicesMenu& Game::Services() const {
  return _parts->services;
}
TrainerSession& Game::Trainer() const {
  return _parts->trainer;
}

}  // namespace cw
