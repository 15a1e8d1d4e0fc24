#pragma once

#include "backends/headless/fake_ads.hpp"
#include "backends/headless/fake_game_services.hpp"
#include "backends/headless/fake_http.hpp"
#include "backends/headless/manual_clock.hpp"
#include "backends/headless/memory_files.hpp"
#include "backends/headless/memory_history.hpp"
#include "backends/headless/memory_preferences.hpp"
#include "backends/headless/recording_audio.hpp"
#include "backends/headless/recording_link_opener.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/headless/recording_notifications.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "services/ad_config.hpp"
#include "services/platform.hpp"

namespace cw {

// Fakes for every service, owned together: a game built on Services() runs without a disk, a
// device or the wall clock, and a test reads and steers each fake through its accessor.
class HeadlessPlatform {
 public:
  // An empty `assetDir` is the build's asset folder.
  explicit HeadlessPlatform(const ScreenMetrics& screen = kReferenceScreen,
                            std::string assetDir = {});
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& Services() { return platform_; }

  MemoryPreferences& Preferences() { return preferences_; }
  MemoryFiles& Files() { return files_; }
  ManualClock& Clock() { return clock_; }
  RecordingAudio& Audio() { return audio_; }
  RecordingLog& Log() { return log_; }
  ScreenMetrics& Screen() { return screen_; }
  FakeGameServices& GameServices() { return gameServices_; }
  FakeAdClient& AdClient() { return adClient_; }
  FakeConsent& Consent() { return consent_; }
  FakeVideoAds& VideoAds() { return videoAds_; }
  // The built-in settings (the environment is never read), changeable by a test before the
  // game is made.
  Configuration& Config() { return platform_.config; }
  AdIdentifiers& AdIds() { return platform_.config.adIds; }
  RecordingNotifications& Notifications() { return notifications_; }
  FakeHttp& Http() { return http_; }
  const SdlImageCodec& ImageCodec() const { return imageCodec_; }
  RecordingLinkOpener& LinkOpener() { return linkOpener_; }
  MemoryHistory& History() { return history_; }

 private:
  RecordingLog log_;
  MemoryPreferences preferences_;
  MemoryFiles files_;
  ManualClock clock_;
  RecordingAudio audio_;
  ScreenMetrics screen_;
  FakeGameServices gameServices_;
  FakeAdClient adClient_;
  FakeConsent consent_;
  FakeVideoAds videoAds_;
  RecordingNotifications notifications_;
  FakeHttp http_;
  SdlImageCodec imageCodec_;
  RecordingLinkOpener linkOpener_;
  MemoryHistory history_;
  Platform platform_;
};

}  // namespace cw
