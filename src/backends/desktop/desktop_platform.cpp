/*
 * Builds the desktop services in one constructor and gathers them into the Platform handed to the
 * game. Environment settings are read while this happens, and whatever they get wrong goes to the
 * log instead of stopping the start.
 */
#include "backends/desktop/desktop_platform.hpp"

#include "backends/desktop/environment.hpp"
#include "backends/sdl/sdl_audio.hpp"

namespace cw {

namespace {

// The overrides are applied to a copy of the given settings, so those not overridden keep the
// caller's values.
SimulatedAdsConfig AdsConfig(const DesktopOptions& options, ILog& log) {
  SimulatedAdsConfig config = options.ads;
  if (options.adsFromEnvironment) {
    std::vector<std::string> errors;
    ApplySimulatedAdsOverrides(config, ProcessEnvironment(), errors);
    for (const std::string& error : errors) log.Error(error);
  }
  return config;
}

Configuration ConfigurationFor(const DesktopOptions& options, ILog& log) {
  std::vector<std::string> errors;
  Configuration configuration =
      ConfigurationFrom(ProcessEnvironment(), options.adsFromEnvironment, errors);
  for (const std::string& error : errors) log.Error(error);
  return configuration;
}

}  // namespace

// Members are built in the order the class declares them, whatever the order here. log_ and files_
// must come before the stores, which need the log or the data folder's path, and platform_ must
// come last because its initialisers use the others.
DesktopPlatform::DesktopPlatform(DesktopOptions options)
    : files_(log_, ResolveFolders(options.folders)),
      preferences_(files_.FolderPath(Folder::Data), log_),
      writer_(options.writeOnWorker),
      queuedFiles_(files_, writer_),
      queuedPreferences_(preferences_, writer_),
      audio_(OpenAudio(
          log_, options.assetDir.empty() ? AssetDirFrom(ProcessEnvironment()) : options.assetDir)),
      screen_(options.screen),
      gameServices_(files_.FolderPath(Folder::Data), log_),
      ads_(log_, screen_, AdsConfig(options, log_)),
      notifications_(files_.FolderPath(Folder::Data)),
      history_(files_.FolderPath(Folder::Data), log_),
      platform_{queuedPreferences_,
                queuedFiles_,
                options.clock != nullptr ? *options.clock : clock_,
                *audio_,
                log_,
                screen_,
                gameServices_,
                ads_.Client(),
                ads_.Consent(),
                ads_.Video(),
                notifications_,
                http_,
                imageCodec_,
                options.linkOpener != nullptr ? *options.linkOpener : linkOpener_,
                history_,
                ConfigurationFor(options, log_)} {}

}  // namespace cw
