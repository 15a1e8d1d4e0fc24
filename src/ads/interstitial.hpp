#pragma once

#include <functional>

#include "ads/display_ads_script.hpp"
#include "ads/video_ads_script.hpp"

namespace cw {

// The one way the game shows an interstitial: the first network's when one is loaded, else the
// second network's video when one is loaded. `callback` (may be empty) runs once the ad is over,
// or at once when neither is ready. Either component may be gone (null).
void ShowAnyInterstitial(DisplayAdsScript* display, VideoAdsScript* video,
                         std::function<void()> callback);

}  // namespace cw
