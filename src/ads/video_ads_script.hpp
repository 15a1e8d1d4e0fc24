#pragma once

#include <functional>
#include <string>

#include "engine/component.hpp"
#include "services/ad_config.hpp"
#include "services/video_ads.hpp"

namespace cw {

// Keeps one full-screen video of the second network ready, which the controller shows in place
// of an interstitial when the first network has none. Lives on the controller's object. The
// network's events arrive on the main thread during a later frame's update phase and reach this
// component through a handle.
class VideoAdsScript : public Component {
 public:
  VideoAdsScript(IVideoAdClient& client, const AdIdentifiers& ids);

  // Initialises the network; `callback` runs once it has succeeded. A failure is not retried.
  void InitializeAds(std::function<void()> callback);
  // Asks for the video placement; does nothing before a successful initialisation.
  void LoadAd();
  // Shows the video; `callback` runs once it is over or has failed, and the next one is asked
  // for. Show only what IsLoaded says is ready. While one is on screen `callback` runs at once
  // and that one's follow-up is kept.
  void ShowAd(std::function<void()> callback);
  // False while one is on screen.
  [[nodiscard]] bool IsLoaded() const;

  const std::string& GameId() const { return _gameId; }
  const std::string& AdUnitId() const { return _adUnitId; }
  [[nodiscard]] bool IsInitialized() const { return _isInitialized; }

 private:
  void ChoosePlatformIds();
  void OnShowOver(const std::string& placementId);

  IVideoAdClient& _client;
  std::string _androidGameId;
  std::string _iOSGameId;
  AdsPlatform _platform;
  const std::string _iOsAdUnitId{kIosInterstitial};
  const std::string _androidAdUnitId{kAndroidInterstitial};
  bool _testMode;
  std::string _gameId;
  std::string _adUnitId;
  bool _isLoaded = false;
  bool _isInitialized = false;
  bool _isShowing = false;
  std::function<void()> _callback;
  std::function<void()> _callback_init;
};

}  // namespace cw
