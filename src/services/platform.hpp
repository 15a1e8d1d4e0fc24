#pragma once

#include "services/ads.hpp"
#include "services/audio.hpp"
#include "services/clock.hpp"
#include "services/configuration.hpp"
#include "services/consent.hpp"
#include "services/files.hpp"
#include "services/game_services.hpp"
#include "services/history.hpp"
#include "services/http.hpp"
#include "services/image_codec.hpp"
#include "services/link_opener.hpp"
#include "services/log.hpp"
#include "services/notifications.hpp"
#include "services/preferences.hpp"
#include "services/screen_metrics.hpp"
#include "services/video_ads.hpp"

namespace cw {

// Every platform service the game uses, handed to the controller at construction. The bundle
// does not own the services: a DesktopPlatform or a HeadlessPlatform does, and outlives the game.
// It carries the run's configuration by value, the one way a setting reaches the game.
struct Platform {
  IPreferences& preferences;
  IFiles& files;
  IClock& clock;
  IAudio& audio;
  ILog& log;
  const ScreenMetrics& screen;
  IGameServices& gameServices;
  IAdClient& ads;            // first ad network: banner, interstitial, rewarded
  IConsentService& consent;  // its user-consent service
  IVideoAdClient& videoAds;  // second ad network: video placements
  INotifications& notifications;
  IHttp& http;  // polled once per frame by the game
  const IImageCodec& imageCodec;
  ILinkOpener& linkOpener;
  IHistory& history;  // the player's finished rounds
  Configuration config;

  // The same bundle with one service put in another's place (tests, tools).
  Platform WithClock(IClock& other) const {
    return {preferences,  files,      other,   audio,    log,           screen,
            gameServices, ads,        consent, videoAds, notifications, http,
            imageCodec,   linkOpener, history, config};
  }
  Platform WithAudio(IAudio& other) const {
    return {preferences,  files,      clock,   other,    log,           screen,
            gameServices, ads,        consent, videoAds, notifications, http,
            imageCodec,   linkOpener, history, config};
  }
};

}  // namespace cw
