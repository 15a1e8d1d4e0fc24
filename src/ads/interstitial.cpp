/*
 * Tries the two networks in a fixed order and hands the callback to exactly one taker, so it is
 * not called twice here.
 */
#include "ads/interstitial.hpp"

#include <utility>

namespace cw {

void ShowAnyInterstitial(DisplayAdsScript* display, VideoAdsScript* video,
                         std::function<void()> callback) {
  if (display != nullptr && display->IsInterstitialLoaded()) {
    display->ShowInterstitial(std::move(callback));
    return;
  }
  if (video != nullptr && video->IsLoaded()) {
    video->ShowAd(std::move(callback));
    return;
  }
  if (callback) callback();
}

}  // namespace cw
