#pragma once

#include <memory>
#include <string>

#include "platform/desktop/desktop_files.hpp"
#include "platform/desktop/local_game_services.hpp"
#include "platform/desktop/sqlite_preferences.hpp"
#include "platform/desktop/system_clock.hpp"
#include "platform/platform.hpp"

namespace cw {

struct DesktopOptions {
  FolderOverrides folders;  // --data-dir, --cache-dir
  std::string assetDir;     // empty: AssetDir()
  ScreenMetrics screen = kReferenceScreen;
};

// The real services of a desktop, owned together: the preference store in the data folder,
// the XDG folders, the system clock, SDL audio (silent without a device), a log on stderr, the
// local game-services client.
class DesktopPlatform {
 public:
  explicit DesktopPlatform(DesktopOptions options = {});
  DesktopPlatform(const DesktopPlatform&) = delete;
  DesktopPlatform& operator=(const DesktopPlatform&) = delete;

  // Valid as long as this object.
  Platform& Services() { return platform_; }
  // Needs Attach(engine, winSize) once the scene exists, to draw and to deliver its results.
  LocalGameServices& GameServices() { return gameServices_; }

 private:
  StderrLog log_;
  DesktopFiles files_;
  SqlitePreferences preferences_;
  SystemClock clock_;
  std::unique_ptr<IAudio> audio_;
  ScreenMetrics screen_;
  LocalGameServices gameServices_;
  Platform platform_;
};

}  // namespace cw
