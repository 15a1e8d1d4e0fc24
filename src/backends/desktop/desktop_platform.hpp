#pragma once

#include <memory>
#include <string>

#include "backends/desktop/curl_http.hpp"
#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/local_game_services.hpp"
#include "backends/desktop/queued_writes.hpp"
#include "backends/desktop/simulated_ads.hpp"
#include "backends/desktop/sqlite_history.hpp"
#include "backends/desktop/sqlite_notifications.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "backends/desktop/system_clock.hpp"
#include "backends/desktop/xdg_link_opener.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "services/ad_config.hpp"
#include "services/platform.hpp"

namespace cw {

struct DesktopOptions {
  FolderOverrides folders;  // --data-dir, --cache-dir
  std::string assetDir;     // empty: CARDWRIGHT_ASSET_DIR, else the build's folder
  ScreenMetrics screen = kReferenceScreen;
  SimulatedAdsConfig ads;
  // Apply the CARDWRIGHT_AD*_ variables over `ads` and the built-in ad identifiers. The
  // promotion host and the locale always come from the environment.
  bool adsFromEnvironment = true;
  // When set (it must outlive the platform), the game's clock instead of the system's: a headless
  // run counts wall-clock time with its frames.
  IClock* clock = nullptr;
  // The preference batches and the data folder's replaces are made durable on a worker thread;
  // false makes each write before its call returns.
  bool writeOnWorker = true;
  // When set (it must outlive the platform), links go there instead of to xdg-open: a headless
  // run never opens anything on the machine it runs on.
  ILinkOpener* linkOpener = nullptr;
};

// The real services of a desktop, owned together: the preference store in the data folder,
// the XDG folders (both written through one persistence worker), the system clock, SDL audio
// (silent without a device), a log on stderr, the local game-services client, and the local ad
// networks (which draw nothing and answer nothing until AttachEngine).
class DesktopPlatform {
 public:
  explicit DesktopPlatform(DesktopOptions options = {});
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // Valid as long as this object.
  Platform& Services() { return platform_; }
  // Needs Attach(engine, winSize) once the scene exists, to draw and to deliver its results.
  LocalGameServices& GameServices() { return gameServices_; }

  // Gives the ad networks the engine they draw their house ads in (before the first frame).
  void AttachEngine(Engine& engine, Vec2 winSize) { ads_.Attach(engine, winSize); }
  SimulatedAds& Ads() { return ads_; }
  // The identifiers the game sends to the ad networks.
  const AdIdentifiers& AdIds() const { return platform_.config.adIds; }
  SqliteNotifications& Notifications() { return notifications_; }
  CurlHttp& Http() { return http_; }
  SqliteHistory& History() { return history_; }
  PersistenceWorker& Writer() { return writer_; }

 private:
  StderrLog log_;
  DesktopFiles files_;
  SqlitePreferences preferences_;
  // After the stores they write to, so they finish (every write handed over) before those close.
  PersistenceWorker writer_;
  QueuedFiles queuedFiles_;
  QueuedPreferences queuedPreferences_;
  SystemClock clock_;
  std::unique_ptr<IAudio> audio_;
  ScreenMetrics screen_;
  LocalGameServices gameServices_;
  SimulatedAds ads_;
  SqliteNotifications notifications_;
  SqliteHistory history_;
  CurlHttp http_;
  SdlImageCodec imageCodec_;
  XdgLinkOpener linkOpener_;
  Platform platform_;
};

}  // namespace cw
