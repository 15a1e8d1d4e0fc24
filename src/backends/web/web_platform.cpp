/*
 * Builds the page's services and hands them out as one Platform. The files, preferences and
 * history are wrapped so that their writes reach the storage's sync schedule, while the game
 * services and notifications get the data folder without it. Sound starts undecoded and with no
 * device open, and the methods at the end do that work when called.
 */
#include "backends/web/web_platform.hpp"

#include <string>
#include <vector>

#include "backends/desktop/environment.hpp"
#include "backends/desktop/simulated_ads_config.hpp"
#include "backends/sdl/sdl_audio.hpp"
#include "services/configuration.hpp"
#include "services/resource_path.hpp"

namespace cw {

namespace {

SimulatedAdsConfig AdsConfig(ILog& log) {
  SimulatedAdsConfig config;
  std::vector<std::string> errors;
  ApplySimulatedAdsOverrides(config, ProcessEnvironment(), errors);
  for (const std::string& error : errors) log.Error(error);
  return config;
}

// The build's values with the CARDWRIGHT_* variables the page's address sets over them.
Configuration ConfigurationOf(ILog& log) {
  std::vector<std::string> errors;
  // The worker mode is set after the variables are read, so none of them can change it. Errors are
  // logged and the start goes on.
  Configuration configuration = ConfigurationFrom(ProcessEnvironment(), true, errors);
  for (const std::string& error : errors) log.Error(error);
  // The page has no threads: its workers run a slice per frame.
  configuration.workers = WorkerMode::FrameBudget;
  return configuration;
}

}  // namespace

// Members are built in the order the class declares them, and this list relies on it: the log and
// storage come first, each inner store precedes its wrapper, _screen precedes the ads, and
// _platform comes last because it takes all the others.
WebPlatform::WebPlatform(const ScreenMetrics& screen)
    : _storage(_log),
      _memoryFiles(_log, FolderPaths{WebStorage::kDataDir, WebStorage::kCacheDir}),
      _files(_memoryFiles, _storage.Schedule()),
      _sqlitePreferences(WebStorage::kDataDir, _log),
      _preferences(_sqlitePreferences, _storage.Schedule()),
      _audio(OpenAudio(_log, AssetDirFrom(ProcessEnvironment()), ClipDecoding::Later,
                       DeviceOpening::WhenAsked)),
      _screen(screen),
      _gameServices(WebStorage::kDataDir, _log),
      _ads(_log, _screen, AdsConfig(_log)),
      _notifications(WebStorage::kDataDir),
      _sqliteHistory(WebStorage::kDataDir, _log),
      _history(_sqliteHistory, _storage.Schedule()),
      _platform{_preferences,   _files,       _clock,         *_audio,
                _log,           _screen,      _gameServices,  _ads.Client(),
                _ads.Consent(), _ads.Video(), _notifications, _http,
                _imageCodec,    _linkOpener,  _history,       ConfigurationOf(_log)} {}

bool WebPlatform::DecodeNextSound() {
  return DecodeNextClip(*_audio);
}

bool WebPlatform::OpenSound() {
  return OpenAudioDevice(*_audio);
}

int WebPlatform::SoundingVoices() {
  return SoundingChannels(*_audio);
}

}  // namespace cw
