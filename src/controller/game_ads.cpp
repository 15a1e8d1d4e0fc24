// The controller's side of the two ad networks: the components it starts, and the one way the
// game shows an interstitial.
#include <utility>

#include "ads/display_ads_script.hpp"
#include "ads/interstitial.hpp"
#include "ads/logger.hpp"
#include "ads/rewarded_ads_button.hpp"
#include "ads/video_ads_script.hpp"
#include "controller/ad_scripts.hpp"
#include "controller/game.hpp"

namespace cw {

void AdScripts::InitDisplayAds() {
  Logger::SetLog(&_owner.GetPlatform().log);
  Object* ads = _owner.GetEngine().CreateObject("Ads");
  displayAdsScript =
      ads->AddComponent<DisplayAdsScript>(_owner.GetPlatform().ads, _owner.GetPlatform().consent,
                                          _owner.GetPlatform().log, _owner.AdIds());
  videoAdsScript = ads->AddComponent<VideoAdsScript>(_owner.GetPlatform().videoAds, _owner.AdIds());
  // The first banner's height replaces the estimate; screens built before it keep theirs.
  displayAdsScript->InitAds([this](float heightPx) {
    if (heightPx > 0) _owner.ReportBannerHeight(heightPx);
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

void AdScripts::ReleaseAds() {
  bool destroyed = false;
  if (DisplayAdsScript* display = displayAdsScript.Get()) {
    display->GetObject().Destroy();
    destroyed = true;
  }
  if (RewardedAdsButton* rewarded = _owner.coinScreen.rewardedAds_shop.Get()) {
    rewarded->Destroy();
    destroyed = true;
  }
  if (destroyed) _owner.GetEngine().FlushDestroyed();
  if (Logger::GetLog() == &_owner.GetPlatform().log) Logger::SetLog(nullptr);
}

}  // namespace cw
