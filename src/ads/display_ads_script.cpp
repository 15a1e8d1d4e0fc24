/*
 * Starts the ad client, runs the consent steps beside it, and keeps one banner and one spare
 * interstitial ready. Start-up can happen twice: once from InitAds and again after a consent form
 * closes without an error, each time asking for both ads anew. A loaded interstitial waits in
 * interstitialAd, moves to shownAd while on screen, and is dropped when it closes or fails to
 * show, after which a new spare is requested if none is ready. The start-up callback and the show
 * callback are each held in a member and emptied before they are called.
 */
#include "ads/display_ads_script.hpp"

#include <string>
#include <utility>

#include "ads/logger.hpp"
#include "engine/handle.hpp"

namespace cw {

DisplayAdsScript::DisplayAdsScript(IAdClient& client, IConsentService& consent, ILog& log,
                                   const AdIdentifiers& ids)
    : _client(client),
      _consent(consent),
      _log(log),
      _bannerAdUnitId(ids.bannerAdUnitId),
      _interstitialAdUnitId(ids.interstitialAdUnitId),
      _consentTestDeviceHashedIds(ids.consentTestDeviceHashedIds),
      _testDeviceIds(ids.testDeviceIds) {}

void DisplayAdsScript::InitAds(std::function<void(float)> callback) {
  // The callbacks capture a handle instead of this and check it on arrival, so a late reply does
  // nothing once the script is gone.
  const Handle<DisplayAdsScript> self = this;
  ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  parameters.debugSettings.geography = DebugGeography::Eea;
  parameters.debugSettings.testDeviceHashedIds = _consentTestDeviceHashedIds;
  _consent.RequestConsentInfoUpdate(parameters, [self](std::optional<ConsentError> error) {
    if (DisplayAdsScript* script = self.Get()) script->OnConsentInfoUpdated(std::move(error));
  });

  _client.SetRaiseAdEventsOnMainThread(true);
  RequestConfiguration configuration;
  configuration.sameAppKeyEnabled = false;
  configuration.testDeviceIds = _testDeviceIds;
  _client.SetRequestConfiguration(configuration);

  // Has to be stored before Initialize, whose callback leads to HandleAdLoaded; that returns
  // without reporting when this is empty.
  _callback_init = std::move(callback);
  // The ads do not wait for the consent steps: the first banner and interstitial are asked for
  // as soon as the client is ready.
  _client.Initialize([self] {
    if (DisplayAdsScript* script = self.Get()) {
      script->RequestBanner();
      script->RequestAndLoadInterstitialAd();
    }
  });
}

// A failure here ends only the consent steps; the ads were started separately by InitAds.
void DisplayAdsScript::OnConsentInfoUpdated(std::optional<ConsentError> error) {
  if (error) {
    _log.Error("consent: the information update failed: " + error->message);
    return;
  }
  if (_consent.IsConsentFormAvailable()) LoadConsentForm();
}

void DisplayAdsScript::LoadConsentForm() {
  const Handle<DisplayAdsScript> self = this;
  _consent.LoadConsentForm(
      [self](std::unique_ptr<ConsentForm> form, std::optional<ConsentError> error) {
        if (DisplayAdsScript* script = self.Get())
          script->OnLoadConsentForm(std::move(form), std::move(error));
      });
}

void DisplayAdsScript::OnLoadConsentForm(std::unique_ptr<ConsentForm> consentForm,
                                         std::optional<ConsentError> error) {
  if (error) {
    _log.Error("consent: the form did not load: " + error->message);
    return;
  }
  // Kept in a member because the form must outlive this function while it is shown; a local would
  // be destroyed on return.
  _consentForm = std::move(consentForm);
  if (_consentForm == nullptr || _consent.GetConsentStatus() != ConsentStatus::Required) return;
  const Handle<DisplayAdsScript> self = this;
  _consentForm->Show([self](std::optional<ConsentError> showError) {
    if (DisplayAdsScript* script = self.Get()) script->OnShowForm(std::move(showError));
  });
}

void DisplayAdsScript::OnShowForm(std::optional<ConsentError> error) {
  if (error) {
    _log.Error("consent: the form could not be shown: " + error->message);
    return;
  }
  // The player has answered: the client starts again, and new requests carry the answer.
  const Handle<DisplayAdsScript> self = this;
  _client.Initialize([self] {
    if (DisplayAdsScript* script = self.Get()) {
      script->RequestBanner();
      script->RequestAndLoadInterstitialAd();
    }
  });
}

void DisplayAdsScript::RequestBanner() {
  const AdSize size = _client.PortraitAnchoredAdaptiveBannerSize(kFullWidth);
  bannerView = _client.CreateBanner(_bannerAdUnitId, size, AdPosition::Bottom);
  if (bannerView == nullptr) return;
  const Handle<DisplayAdsScript> self = this;
  // The handlers are attached before LoadAd, so that even a load finishing at once is reported.
  bannerView->events.onLoaded = [self] {
    if (DisplayAdsScript* script = self.Get()) script->HandleAdLoaded();
  };
  bannerView->events.onFailedToLoad = [self](const AdError& args) {
    if (DisplayAdsScript* script = self.Get()) script->HandleAdFailedToLoad(args);
  };
  bannerView->LoadAd(AdRequest{});
}

// Reports the banner's height to InitAds' caller. If the first banner fails, the callback stays
// stored, and a banner from the second start-up can still report.
void DisplayAdsScript::HandleAdLoaded() {
  if (!_callback_init || bannerView == nullptr) return;
  // Cleared before the call, so that only the first load ever reports.
  std::function<void(float)> callback = std::move(_callback_init);
  // A moved-from std::function may hold anything, so it is emptied explicitly for the check above
  // to work next time.
  _callback_init = nullptr;
  callback(bannerView->GetHeightInPixels());
}

void DisplayAdsScript::HandleAdFailedToLoad([[maybe_unused]] const AdError& args) {
  CW_LOG("Banner view failed to load an ad with error: " + args.message, "DisplayAdsScript");
}

// Drops the current spare before asking for another. If the load fails the spare stays null, and
// the next ShowInterstitial call asks again.
void DisplayAdsScript::RequestAndLoadInterstitialAd() {
  interstitialAd.reset();
  const Handle<DisplayAdsScript> self = this;
  _client.LoadInterstitial(
      _interstitialAdUnitId, AdRequest{},
      [self](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        DisplayAdsScript* script = self.Get();
        if (script == nullptr || ad == nullptr || error) return;
        // Closing and failing to show end the same way, so the caller's callback runs in either
        // case.
        ad->events.onClosed = [self] {
          if (DisplayAdsScript* s = self.Get()) s->OnInterstitialOver();
        };
        ad->events.onFailedToShow = [self](const AdError&) {
          if (DisplayAdsScript* s = self.Get()) s->OnInterstitialOver();
        };
        ad->events.onPaid = []([[maybe_unused]] const AdValue& value) {
          CW_LOG("Interstitial ad received a paid event. (currency: " + value.currencyCode +
                 ", value: " + std::to_string(value.valueMicros));
        };
        script->interstitialAd = std::move(ad);
      });
}

// The order matters: both members are cleared before the callback, so it may call ShowInterstitial
// itself. If it does and uses up the spare, the check at the end finds none and requests another.
void DisplayAdsScript::OnInterstitialOver() {
  std::function<void()> callback = std::move(_callback_interstitial);
  _callback_interstitial = nullptr;
  // The event runs from a copy of its handler, so the ad may go now.
  shownAd.reset();
  if (callback) callback();
  // One that loaded while this was on screen (the second start-up's) is kept for the next show.
  if (!IsInterstitialLoaded()) RequestAndLoadInterstitialAd();
}

// The callback runs at once when an ad is already on screen or none is ready, so the caller is not
// left waiting. In the first case the callback of the ad on screen stays untouched.
void DisplayAdsScript::ShowInterstitial(std::function<void()> callback) {
  if (shownAd != nullptr) {
    if (callback) callback();
    return;
  }
  _callback_interstitial = nullptr;
  if (IsInterstitialLoaded()) {
    _callback_interstitial = std::move(callback);
    // Moved before Show, so that a new request, which resets interstitialAd, cannot destroy the ad
    // on screen.
    shownAd = std::move(interstitialAd);
    shownAd->Show();
    return;
  }
  if (callback) callback();
  RequestAndLoadInterstitialAd();
}

// False while an ad is on screen, even if a spare has loaded meanwhile.
bool DisplayAdsScript::IsInterstitialLoaded() const {
  return shownAd == nullptr && interstitialAd != nullptr && interstitialAd->CanShowAd();
}

}  // namespace cw
