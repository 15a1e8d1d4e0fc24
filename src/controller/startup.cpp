// The two start-up phases, in their fixed order. The steps of screens and services built
// elsewhere run from here at their place in the order.
#include <algorithm>
#include <climits>
#include <utility>

#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "controller/views.hpp"
#include "engine/assert.hpp"
#include "rewards/bonus_clock.hpp"
#include "rewards/notifier.hpp"
#include "rules/hand_types.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

namespace {
constexpr int kFramesPerSecond = 60;
constexpr double kFixedStepSeconds = 0.005;  // 200 fixed steps per second of engine time
}  // namespace

namespace {

// The settings; each is one of the values the game offers (the denomination then never
// divides by zero, and a hand count never sizes the table past the largest one).
void ReadSettings(Game& game) {
  IPreferences& preferences = game.GetPlatform().preferences;
  ILog* log = &game.GetPlatform().log;
  game.isSound = ReadPreference(preferences, kIsSound, log);
  game.isAmbient = ReadPreference(preferences, kIsAmbient, log);
  game.isAutoHold = ReadPreference(preferences, kIsAutoHold, log);
  game.isFourColour = ReadPreference(preferences, kIsFourColour, log);
  game.isReview = ReadPreference(preferences, kIsReview, log);
  game.Trainer().Load(ReadPreference(preferences, kIsTrainer, log));
}

// A missing or unreadable "BonusTime" means "now"; either way the key is written back at once,
// so it always holds a valid time from the first start on.
void ReadBonusTime(Game& game) {
  const Platform& platform = game.GetPlatform();
  const DateTime now = platform.clock.UtcNow();
  const std::string text = platform.preferences.GetString(kBonusTime.name, "");
  const std::optional<DateTime> parsed = ParseDateTime(text);
  // A text that cannot be read back (a damaged value) makes the bonus collectable now rather
  // than holding it back.
  game.Rewards().bonusTime = parsed.value_or(now);
  if (!text.empty() && !parsed) {
    platform.log.Warning("start-up: \"" + std::string(kBonusTime.name) + "\" holds \"" + text +
                         "\", not a date-time; the bonus is due now");
  }
  // No collection puts the bonus more than one wait ahead: a later time comes from a clock set
  // back or a value from the future, and would hold the bonus back for as long.
  if (const DateTime held = BonusTimeWithinOneWait(game.Rewards().bonusTime, now);
      held != game.Rewards().bonusTime) {
    platform.log.Warning("start-up: \"" + std::string(kBonusTime.name) + "\" holds " +
                         game.Rewards().bonusTime.ToText() + ", further ahead than the " +
                         std::to_string(kBonusIntervalHours) + "-hour wait; the bonus is due at " +
                         held.ToText());
    game.Rewards().bonusTime = held;
  }
  game.Rewards().ticks = now.Ticks();
  // A failed save reaches the player through the save watch.
  static_cast<void>(
      platform.preferences.SetString(kBonusTime.name, game.Rewards().bonusTime.ToText()));
}

void ReadGamePlayed(Game& game) {
  const Platform& platform = game.GetPlatform();
  game.GAMES = rules::GAMES;
  const std::string text = ReadPreference(platform.preferences, kGamePlayed);
  if (!IsGamePlayedText(text)) {
    platform.log.Warning("preferences: \"" + std::string(kGamePlayed.name) + "\" holds \"" + text +
                         "\"; entries that are not counts of 0 or more read as 0");
  }
  game.gamePlayedCount = DecodeGamePlayed(text, static_cast<std::size_t>(game.GAMES));
}

void FindRootViews(Game& game) {
  const auto find = [&game](std::string_view name) {
    Object* view = game.GetEngine().Find(name);
    if (view == nullptr)
      game.GetPlatform().log.Error("start-up: no root object \"" + std::string(name) + "\"");
    return ObjectHandle(view);
  };
  game.gameView = find("GameView");
  game.mainView = find("MainView");
  game.shopView = find("ShopView");
  game.bannerView = find("BannerView");
}

void CountOpen(const Platform& platform) {
  const std::int32_t count = ReadPreference(platform.preferences, kOpenCount, &platform.log);
  // A failed save reaches the player through the save watch.
  static_cast<void>(
      WritePreference(platform.preferences, kOpenCount, count < INT32_MAX ? count + 1 : count));
}

}  // namespace

void Game::OnCreate() {
  // The engine has no physics, so there is no gravity to turn off. The layout units and the
  // camera size come first: every screen built from here on reads them.
  ComputeLayoutUnits(_platform.screen);
  // The fixed step is what the money counters count on.
  _engine.SetTargetFrameRate(kFramesPerSecond);
  _engine.SetFixedStep(kFixedStepSeconds);
  EstimateBannerHeight();
  // The first ad network measures the banner and reports its height back.
  Ads().InitDisplayAds();
  _sounds.CreateSources(_platform.audio);
  Notifications().Notices().RegisterChannel();
}

void Game::OnStart() {
  // What the start-up writes back (the bonus time, the open count, the copy of the cash) is one
  // durable write instead of one per key: on a phone every write costs a storage sync. The cash
  // file itself is replaced on its own, as always.
  PreferencesBatch settings(_platform.preferences);
  ReadSettings(*this);
  {
    IPreferences& preferences = _platform.preferences;
    ILog* log = &_platform.log;
    _round->Load(ReadPreference(preferences, kBet, log), ReadPreference(preferences, kHand, log),
                 ReadPreference(preferences, kDenom, log),
                 ReadPreference(preferences, kSpeed, log));
  }
  ReadBonusTime(*this);
  LoadCash();
  TYPES.assign(rules::TYPES.begin(), rules::TYPES.end());
  TYPE_ACHIEVEMENT.assign(rules::TYPE_ACHIEVEMENT.begin(), rules::TYPE_ACHIEVEMENT.end());
  ReadGamePlayed(*this);
  // The lobby is built into its root, so the roots are found first.
  FindRootViews(*this);
  InitMainView(*this);
  CountOpen(_platform);
  if (isAmbient) _sounds.StartAmbient();
  Services().StartGameServices();
  // The schedule goes out without waiting for the permission's answer.
  _engine.StartRoutine(RequestNotificationPermission(_platform.notifications));
  Notifications().SendNotificationsAfterThisFrame();
  Ads().InitVideoAds();
  if (!settings.End()) _platform.log.Warning("start-up: the settings were not stored");
  // A round a kill left in play comes back at its table, in place of the lobby.
  if (const std::optional<int> variant = _round->Restore()) {
    _tableAtStart = -1;
    OnGame(*variant);
  }
  // A table asked for on the command line opens last, in place of the lobby.
  if (_tableAtStart >= 0) OnGame(std::exchange(_tableAtStart, -1));
}

}  // namespace cw
