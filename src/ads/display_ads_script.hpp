#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "services/ad_config.hpp"
#include "services/ads.hpp"
#include "services/consent.hpp"
#include "services/log.hpp"

namespace cw {

// The first ad network's consent step, its bottom banner and its interstitials. Lives on the
// controller's object for the whole run. Every answer of the client and of the consent service
// arrives on the main thread during a later frame's update phase; each one reaches this
// component through a handle, so an answer that comes after it is gone does nothing.
class DisplayAdsScript : public Component {
 public:
  DisplayAdsScript(IAdClient& client, IConsentService& consent, ILog& log,
                   const AdIdentifiers& ids);

  // Starts the consent update and, side by side, the client's initialisation, after which the
  // first banner and interstitial are requested. `callback` hears the first banner's height in
  // pixels, once.
  void InitAds(std::function<void(float)> callback);

  void OnConsentInfoUpdated(std::optional<ConsentError> error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::unique_ptr<ConsentForm> consentForm,
                         std::optional<ConsentError> error);
  void OnShowForm(std::optional<ConsentError> error);

  // A new banner at the bottom of the screen, at the full width; it replaces (and so removes)
  // the one made before.
  void RequestBanner();
  // Drops the held interstitial and asks for a new one. A failed load is not retried. The one on
  // screen is not the held one: it stays until the player closes it.
  void RequestAndLoadInterstitialAd();
  // Shows the held interstitial; `callback` runs once it is closed or fails to show. With none
  // ready it runs at once, and a new one is asked for. While another is on screen `callback`
  // runs at once and that one's follow-up is kept.
  void ShowInterstitial(std::function<void()> callback);
  // False while one is on screen: a second could not show over it.
  [[nodiscard]] bool IsInterstitialLoaded() const;
  [[nodiscard]] bool IsInterstitialShowing() const { return shownAd != nullptr; }

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const AdError& args);

  BannerView* GetBannerView() const { return bannerView.get(); }

 private:
  // Closed or failed to show: the follow-up once, then the next interstitial unless one is held.
  void OnInterstitialOver();

  IAdClient& _client;
  IConsentService& _consent;
  ILog& _log;
  std::string _bannerAdUnitId;
  std::string _interstitialAdUnitId;
  std::vector<std::string> _consentTestDeviceHashedIds;
  std::vector<std::string> _testDeviceIds;

  std::unique_ptr<BannerView> bannerView;
  std::unique_ptr<InterstitialAd> interstitialAd;
  // The interstitial on screen, apart from the held one, so that a new request (the client's
  // second start-up after the consent form) cannot drop it and lose its follow-up.
  std::unique_ptr<InterstitialAd> shownAd;
  std::function<void()> _callback_interstitial;
  std::function<void(float)> _callback_init;
  std::unique_ptr<ConsentForm> _consentForm;
};

}  // namespace cw
