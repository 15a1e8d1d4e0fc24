#include "backends/headless/headless_platform.hpp"

#include "services/resource_path.hpp"

namespace cw {

HeadlessPlatform::HeadlessPlatform(const ScreenMetrics& screen, std::string assetDir)
    : audio_(log_, assetDir.empty() ? AssetDir() : std::move(assetDir)),
      screen_(screen),
      adClient_(screen_),
      adIds_(BuiltInAdIdentifiers()),
      platform_{preferences_,   files_,        clock_,      audio_,      log_,
                screen_,        gameServices_, adClient_,   consent_,    videoAds_,
                notifications_, http_,         imageCodec_, linkOpener_, history_} {}

}  // namespace cw
