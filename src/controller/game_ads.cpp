// The controller's side of the two ad networks: the components it starts, and the one way the
// game shows an interstitial.
#include <utility>

#include "ads/display_ads_script.hpp"
#include "ads/interstitial.hpp"
#include "ads/logger.hpp"
#include "ads/rewarded_ads_button.hpp"
#include "ads/video_ads_script.hpp"
#include "controller/game.hpp"

namespace cw {

void Game::InitDisplayAds() {
  Logger::SetLog(&_platform.log);
  Object* ads = _engine.CreateObject("Ads");
  displayAdsScript =
      ads->AddComponent<DisplayAdsScript>(_platform.ads, _platform.consent, _platform.log, AdIds());
  videoAdsScript = ads->AddComponent<VideoAdsScript>(_platform.videoAds, AdIds());
  // The first banner's height replaces the estimate; screens built before it keep theirs.
  displayAdsScript->InitAds([this](float heightPx) {
    if (heightPx > 0) ReportBannerHeight(heightPx);
  });
}

void Game::InitVideoAds() {
  VideoAdsScript* video = videoAdsScript.Get();
  if (video == nullptr) return;
  const Handle<VideoAdsScript> handle = video;
  video->InitializeAds([handle] {
    if (VideoAdsScript* script = handle.Get()) script->LoadAd();
  });
}

void Game::ShowInterstitial(std::function<void()> callback) {
  ShowAnyInterstitial(displayAdsScript.Get(), videoAdsScript.Get(), std::move(callback));
}

void Game::ReleaseAds() {
  bool destroyed = false;
  if (DisplayAdsScript* display = displayAdsScript.Get()) {
    display->GetObject().Destroy();
    destroyed = true;
  }
  if (RewardedAdsButton* rewarded = rewardedAds_shop.Get()) {
    rewarded->Destroy();
    destroyed = true;
  }
  if (destroyed) _engine.FlushDestroyed();
  if (Logger::GetLog() == &_platform.log) Logger::SetLog(nullptr);
}

}  // namespace cw
