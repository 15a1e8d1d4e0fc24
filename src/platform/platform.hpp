#pragma once

#include "platform/ads.hpp"
#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/consent.hpp"
#include "platform/files.hpp"
#include "platform/game_services.hpp"
#include "platform/http.hpp"
#include "platform/image_codec.hpp"
#include "platform/link_opener.hpp"
#include "platform/log.hpp"
#include "platform/notifications.hpp"
#include "platform/preferences.hpp"
#include "platform/screen_metrics.hpp"
#include "platform/video_ads.hpp"

namespace cw {

// Every platform service the game uses, handed to the controller at construction. The bundle
// does not own the services: a DesktopPlatform or a HeadlessPlatform does, and outlives the game.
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

  // The same bundle with one service put in another's place (tests, tools).
  Platform WithClock(IClock& other) const {
    return {preferences, files,   other,    audio,         log,  screen,     gameServices,
            ads,         consent, videoAds, notifications, http, imageCodec, linkOpener};
  }
  Platform WithAudio(IAudio& other) const {
    return {preferences, files,   clock,    other,         log,  screen,     gameServices,
            ads,         consent, videoAds, notifications, http, imageCodec, linkOpener};
  }
};

}  // namespace cw
