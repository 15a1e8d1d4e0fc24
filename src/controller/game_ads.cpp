// The controller's side of the two ad networks: the components it starts, and the one way the
// game shows an interstitial.
#include <utility>

#include "ads/display_ads_script.hpp"
#include "ads/interstitial.hpp"
#include "ads/logger.hpp"
#include "ads/rewarded_ads_button.hpp"
#include "ads/video_ads_script.hpp"
#include "controller/ad_scripts.hpp"
#include "engine/engine.hpp"
#include "services/platform.hpp"

namespace cw {

void AdScripts::InitDisplayAds() {
  Logger::SetLog(&_platform.log);
  Object* ads = _engine.CreateObject("Ads");
  displayAdsScript = ads->AddComponent<DisplayAdsScript>(_platform.ads, _platform.consent,
                                                         _platform.log, _platform.config.adIds);
  videoAdsScript = ads->AddComponent<VideoAdsScript>(_platform.videoAds, _platform.config.adIds);
  // The first banner's height replaces the estimate; screens built before it keep theirs.
  displayAdsScript->InitAds([this](float heightPx) {
    if (heightPx > 0 && _bannerHeight) _bannerHeight(heightPx);
  });
}

void AdScripts::InitVideoAds() {
  VideoAdsScript* video = videoAdsScript.Get();
  if (video == nullptr) return;
  const Handle<VideoAdsScript> handle = video;
  video->InitializeAds([handle] {
    if (VideoAdsScript* script = handle.Get()) script->LoadAd();
  });
}

void AdScripts::ShowInterstitial(std::function<void()> callback) {
  ShowAnyInterstitial(displayAdsScript.Get(), videoAdsScript.Get(), std::move(callback));
}

void AdScripts::ReleaseAds(Handle<RewardedAdsButton> rewarded) {
  bool destroyed = false;
  if (DisplayAdsScript* display = displayAdsScript.Get()) {
    display->GetObject().Destroy();
    destroyed = true;
  }
  if (RewardedAdsButton* button = rewarded.Get()) {
    button->Destroy();
    destroyed = true;
  }
  if (destroyed) _engine.FlushDestroyed();
  if (Logger::GetLog() == &_platform.log) Logger::SetLog(nullptr);
}

}  // namespace cw
