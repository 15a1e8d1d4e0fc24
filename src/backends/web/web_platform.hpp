#pragma once

#include <memory>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/local_game_services.hpp"
#include "backends/desktop/simulated_ads.hpp"
#include "backends/desktop/sqlite_history.hpp"
#include "backends/desktop/sqlite_notifications.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "backends/desktop/system_clock.hpp"
#include "backends/sdl/sdl_image_codec.hpp"
#include "backends/web/synced_files.hpp"
#include "backends/web/synced_history.hpp"
#include "backends/web/synced_preferences.hpp"
#include "backends/web/web_http.hpp"
#include "backends/web/web_link_opener.hpp"
#include "backends/web/web_storage.hpp"
#include "services/ad_config.hpp"
#include "services/platform.hpp"

namespace cw {

// The services of the page: the desktop's preference store, cash file and local stores in the
// data folder on IndexedDB (each durable write followed by a sync), the system clock, SDL audio
// (Web Audio), the simulated ad networks, the browser's fetch and a link opener into a new tab.
// The CARDWRIGHT_* variables of the desktop come from the page's address (see page/pre.js).
class WebPlatform {
 public:
  explicit WebPlatform(const ScreenMetrics& screen);
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  Platform& Services() { return _platform; }
  LocalGameServices& GameServices() { return _gameServices; }
  void AttachEngine(Engine& engine, Vec2 winSize) { _ads.Attach(engine, winSize); }
  // The page was resized or turned: the services' screen, the ads and the game services follow.
  void Resize(const ScreenMetrics& screen, Vec2 winSize) {
    _screen = screen;
    _ads.Resize(winSize, screen);
    _gameServices.Resize(winSize);
  }
  WebStorage& Storage() { return _storage; }
  // The sounds are decoded after the start, one a frame, so the first screen comes sooner; a
  // sound played before is decoded as it plays. False once every sound is decoded.
  [[nodiscard]] bool DecodeNextSound();
  // The audio device opens at the first touch: browsers sound nothing before one, and opening it
  // at start made the start longer. False when it cannot open (the game stays silent).
  [[nodiscard]] bool OpenSound();
  // How many sounds the mixer plays now (0 before the device opens).
  [[nodiscard]] int SoundingVoices();

 private:
  StderrLog _log;
  WebStorage _storage;
  DesktopFiles _memoryFiles;
  SyncedFiles _files;
  SqlitePreferences _sqlitePreferences;
  SyncedPreferences _preferences;
  SystemClock _clock;
  std::unique_ptr<IAudio> _audio;
  ScreenMetrics _screen;
  LocalGameServices _gameServices;
  SimulatedAds _ads;
  SqliteNotifications _notifications;
  SqliteHistory _sqliteHistory;
  SyncedHistory _history;
  WebHttp _http;
  SdlImageCodec _imageCodec;
  WebLinkOpener _linkOpener;
  Platform _platform;
};

}  // namespace cw
