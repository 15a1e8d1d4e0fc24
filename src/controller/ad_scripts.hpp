#pragma once

#include <functional>
#include <utility>

#include "engine/handle.hpp"

namespace cw {

class DisplayAdsScript;
class Engine;
class RewardedAdsButton;
struct Platform;
class VideoAdsScript;

// The controller's side of the two ad networks (controller/game_ads.cpp): the components it
// starts, and the one way the game shows an interstitial. The game holds it.
class AdScripts {
 public:
  // `bannerHeight` hears the first banner's height in pixels.
  AdScripts(Engine& engine, const Platform& platform, std::function<void(float)> bannerHeight)
      : _engine(engine), _platform(platform), _bannerHeight(std::move(bannerHeight)) {}
  AdScripts(const AdScripts&) = delete;
  AdScripts& operator=(const AdScripts&) = delete;

  // The two ad components, on the controller's object "Ads", made at the early start-up.
  Handle<DisplayAdsScript> displayAdsScript;
  Handle<VideoAdsScript> videoAdsScript;

  // In the early start-up, once the banner strip is estimated: the ad components, the debug log,
  // and the first network started (its first banner then measures the strip).
  void InitDisplayAds();
  // Last in the main start-up: the second network, loading its first video once ready.
  void InitVideoAds();
  // Shows an interstitial of the first network, else the second network's video; `callback`
  // (may be empty) runs once the ad is over, or at once when neither is ready.
  void ShowInterstitial(std::function<void()> callback);
  // When the game goes: the ad components, and the coin screen's `rewarded` button, drop their
  // ads while the ad clients still exist.
  void ReleaseAds(Handle<RewardedAdsButton> rewarded);

 private:
  Engine& _engine;
  const Platform& _platform;
  std::function<void(float)> _bannerHeight;
};

}  // namespace cw
