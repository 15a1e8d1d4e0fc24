// The two start-up phases, in their fixed order. The steps of screens and services built
// elsewhere run from here at their place in the order.
#include <algorithm>
#include <climits>
#include <utility>

#include "controller/game.hpp"
#include "controller/preference_keys.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"

namespace cw {

namespace {
constexpr int kFramesPerSecond = 60;
constexpr double kFixedStepSeconds = 0.005;  // 200 fixed steps per second of engine time
}  // namespace

void Game::OnCreate() {
  // 1. Gravity: the engine has no physics, so there is none to turn off.
  // 2. The layout units and the camera size: every screen built from here on reads them.
  ComputeLayoutUnits();
  // 3. The frame rate, and the fixed step the money counters count on.
  _engine.SetTargetFrameRate(kFramesPerSecond);
  _engine.SetFixedStep(kFixedStepSeconds);
  // 4. The banner height estimate.
  EstimateBannerHeight();
  // 5. The banner and interstitial ad network, with its banner height callback.
  InitDisplayAds();
  // 6. The effects source and the ambient source.
  CreateAudioSources();
  // 7. The notification channel.
  RegisterNotificationChannel();
}

void Game::OnStart() {
  ReadSettings();       // 1
  ReadBonusTime();      // 2
  LoadCash();           // 3
  ReadMoneySettings();  // 4, 5
  _deck.clear();        // 6
  _game = -1;
  BuildTypeTables();  // 7
  ReadGamePlayed();   // 8
  FindRootViews();    // 9
  InitMainView();     // 10
  CountOpen();        // 11
  StartAmbient();     // 12
  // 13. The silent game-services sign-in.
  StartGameServices();
  // 14. The notification permission request and, without waiting for its answer, the schedule.
  _engine.StartRoutine(RequestNotificationPermission());
  SendNotifications();
  InitVideoAds();  // 15
  // A table asked for on the command line opens last, in place of the lobby.
  if (_tableAtStart >= 0) OpenTable(std::exchange(_tableAtStart, -1));
}

// The pickers offer what the stored values are checked against.
static_assert(std::equal(Game::DENOMS.begin(), Game::DENOMS.end(), kDenomChoices.begin(),
                         kDenomChoices.end()));
static_assert(std::equal(Game::HANDS.begin(), Game::HANDS.end(), kHandChoices.begin(),
                         kHandChoices.end()));

void Game::ReadSettings() {
  IPreferences& preferences = _platform.preferences;
  ILog* log = &_platform.log;
  isSound = ReadPreference(preferences, kIsSound, log);
  isAmbient = ReadPreference(preferences, kIsAmbient, log);
  isAutoHold = ReadPreference(preferences, kIsAutoHold, log);
  isReview = ReadPreference(preferences, kIsReview, log);
}

// A missing or unreadable "BonusTime" means "now"; either way the key is written back at once,
// so it always holds a valid time from the first start on.
void Game::ReadBonusTime() {
  const DateTime now = _platform.clock.UtcNow();
  const std::string text = _platform.preferences.GetString(kBonusTime.name, "");
  const std::optional<DateTime> stored = text.empty() ? std::nullopt : ParseDateTime(text);
  if (!text.empty() && !stored) {
    _platform.log.Warning("start-up: \"BonusTime\" holds \"" + text +
                          "\", not a date-time; the bonus is due now");
  }
  bonusTime = stored.value_or(now);
  ticks = now.Ticks();
  _platform.preferences.SetString(kBonusTime.name, bonusTime.ToText());
}

void Game::ReadMoneySettings() {
  IPreferences& preferences = _platform.preferences;
  ILog* log = &_platform.log;
  // Each is one of the values the game offers (the denomination then never divides by zero
  // below, and a hand count never sizes the table past the largest one).
  _denom = ReadPreference(preferences, kDenom, log);
  _speed = ReadPreference(preferences, kSpeed, log);
  _bet = ReadPreference(preferences, kBet, log);
  _hand = ReadPreference(preferences, kHand, log);
  _win = 0;
  _double = 0;
  _credit = _cash / _denom;
}

void Game::BuildTypeTables() {
  TYPES.assign(rules::TYPES.begin(), rules::TYPES.end());
  TYPE_ACHIEVEMENT.assign(rules::TYPE_ACHIEVEMENT.begin(), rules::TYPE_ACHIEVEMENT.end());
}

void Game::ReadGamePlayed() {
  GAMES = rules::GAMES;
  const std::string text = ReadPreference(_platform.preferences, kGamePlayed);
  if (!IsGamePlayedText(text)) {
    _platform.log.Warning("preferences: \"GamePlayed\" holds \"" + text +
                          "\"; entries that are not counts of 0 or more read as 0");
  }
  gamePlayedCount = DecodeGamePlayed(text, static_cast<std::size_t>(GAMES));
}

void Game::FindRootViews() {
  const auto find = [this](std::string_view name) {
    Object* view = _engine.Find(name);
    if (view == nullptr)
      _platform.log.Error("start-up: no root object \"" + std::string(name) + "\"");
    return ObjectHandle(view);
  };
  gameView = find("GameView");
  mainView = find("MainView");
  shopView = find("ShopView");
  bannerView = find("BannerView");
}

void Game::CountOpen() {
  const std::int32_t count = ReadPreference(_platform.preferences, kOpenCount, &_platform.log);
  // A failed save reaches the player through the save watch.
  static_cast<void>(
      WritePreference(_platform.preferences, kOpenCount, count < INT32_MAX ? count + 1 : count));
}

}  // namespace cw
