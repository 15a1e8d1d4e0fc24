// The two start-up phases, in their fixed order. The steps of screens and services built
// elsewhere run from here at their place in the order.
#include <algorithm>
#include <climits>
#include <utility>

#include "controller/game.hpp"
#include "rewards/bonus_clock.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

namespace {
constexpr int kFramesPerSecond = 60;
constexpr double kFixedStepSeconds = 0.005;  // 200 fixed steps per second of engine time
}  // namespace

void Game::OnCreate() {
  // The engine has no physics, so there is no gravity to turn off. The layout units and the
  // camera size come first: every screen built from here on reads them.
  ComputeLayoutUnits();
  // The fixed step is what the money counters count on.
  _engine.SetTargetFrameRate(kFramesPerSecond);
  _engine.SetFixedStep(kFixedStepSeconds);
  EstimateBannerHeight();
  // The first ad network measures the banner and reports its height back.
  InitDisplayAds();
  CreateAudioSources();
  RegisterNotificationChannel();
}

void Game::OnStart() {
  // What the start-up writes back (the bonus time, the open count, the copy of the cash) is one
  // durable write instead of one per key: on a phone every write costs a storage sync. The cash
  // file itself is replaced on its own, as always.
  PreferencesBatch settings(_platform.preferences);
  ReadSettings();
  ReadBonusTime();
  // The denomination and the credit follow the cash they divide.
  LoadCash();
  ReadMoneySettings();
  _deck.clear();
  _game = -1;
  BuildTypeTables();
  ReadGamePlayed();
  // The lobby is built into its root, so the roots are found first.
  FindRootViews();
  InitMainView();
  CountOpen();
  StartAmbient();
  StartGameServices();
  // The schedule goes out without waiting for the permission's answer.
  _engine.StartRoutine(RequestNotificationPermission());
  SendNotifications();
  InitVideoAds();
  if (!settings.End()) _platform.log.Warning("start-up: the settings were not stored");
  // A table asked for on the command line opens last, in place of the lobby.
  if (_tableAtStart >= 0) OpenTable(std::exchange(_tableAtStart, -1));
}

void Game::ReadSettings() {
  IPreferences& preferences = _platform.preferences;
  ILog* log = &_platform.log;
  isSound = ReadPreference(preferences, kIsSound, log);
  isAmbient = ReadPreference(preferences, kIsAmbient, log);
  isAutoHold = ReadPreference(preferences, kIsAutoHold, log);
  isFourColour = ReadPreference(preferences, kIsFourColour, log);
  isReview = ReadPreference(preferences, kIsReview, log);
  trainer.Load(ReadPreference(preferences, kIsTrainer, log));
}

// A missing or unreadable "BonusTime" means "now"; either way the key is written back at once,
// so it always holds a valid time from the first start on.
void Game::ReadBonusTime() {
  const DateTime now = _platform.clock.UtcNow();
  const std::string text = _platform.preferences.GetString(kBonusTime.name, "");
  const std::optional<DateTime> parsed = ParseDateTime(text);
  // A text that cannot be read back (a damaged value) makes the bonus collectable now rather
  // than holding it back.
  bonusTime = parsed.value_or(now);
  if (!text.empty() && !parsed) {
    _platform.log.Warning("start-up: \"" + std::string(kBonusTime.name) + "\" holds \"" + text +
                          "\", not a date-time; the bonus is due now");
  }
  ticks = now.Ticks();
  // A failed save reaches the player through the save watch.
  static_cast<void>(_platform.preferences.SetString(kBonusTime.name, bonusTime.ToText()));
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
