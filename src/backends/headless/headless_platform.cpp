/*
 * Wires the fakes into one Platform; members are built in the header's order, so the log precedes
 * the audio, the screen the ad client, and platform_ comes last.
 */
#include "backends/headless/headless_platform.hpp"

namespace cw {

HeadlessPlatform::HeadlessPlatform(const ScreenMetrics& screen, std::string assetDir)
    : audio_(log_, assetDir.empty() ? AssetDirFrom({}) : std::move(assetDir)),
      screen_(screen),
      adClient_(screen_),
      platform_{preferences_,  files_,      clock_,   audio_,         log_,           screen_,
                gameServices_, adClient_,   consent_, videoAds_,      notifications_, http_,
                imageCodec_,   linkOpener_, history_, Configuration{}} {}

}  // namespace cw
