/*
 * Holds one rewarded ad of the first network and a loaded flag for the second network's video, and
 * turns their events into one outcome per show. ShowAd numbers the request, picks a source and
 * stores the callback; the show's events bring that number to Answer, which drops outdated ones.
 * After a show ends, the source that was used is asked for its next ad. LoadAd has to run first,
 * since it chooses the placement id that the video calls use.
 */
#include "ads/rewarded_ads_button.hpp"

#include <string>
#include <utility>

#include "ads/logger.hpp"
#include "engine/handle.hpp"

namespace cw {

RewardedAdsButton::RewardedAdsButton(IAdClient& client, IVideoAdClient& videoClient,
                                     const AdIdentifiers& ids)
    : _client(client),
      _videoClient(videoClient),
      _rewardedAdUnitId(ids.rewardedAdUnitId),
      _platform(ids.platform) {}

void RewardedAdsButton::LoadAd() {
  _adUnitId = _platform == AdsPlatform::Ios ? _iOsAdUnitId : _androidAdUnitId;
  _isLoaded = false;
  LoadVideo();
  RequestAndLoadRewardedAd();
}

void RewardedAdsButton::LoadVideo() {
  const Handle<RewardedAdsButton> self = this;
  VideoLoadListener listener;
  listener.onLoaded = [self](const std::string& placementId) {
    RewardedAdsButton* button = self.Get();
    // An event for a different placement must not mark this button's video as ready.
    if (button != nullptr && placementId == button->_adUnitId) button->_isLoaded = true;
  };
  listener.onFailedToLoad = [self](const std::string&, VideoLoadError, const std::string&) {
    if (RewardedAdsButton* button = self.Get()) button->_isLoaded = false;
  };
  _videoClient.Load(_adUnitId, std::move(listener));
}

void RewardedAdsButton::RequestAndLoadRewardedAd() {
  const Handle<RewardedAdsButton> self = this;
  _client.LoadRewarded(
      _rewardedAdUnitId, AdRequest{},
      [self](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
        RewardedAdsButton* button = self.Get();
        // A failed load leaves _rewardedAd as it was, so an ad already held is not lost.
        if (button == nullptr || ad == nullptr || error) return;
        // The reward, when earned, has answered before the close: a close that still finds
        // the request open came before the end.
        ad->events.onClosed = [self] {
          RewardedAdsButton* b = self.Get();
          if (b == nullptr) return;
          b->Answer(b->_rewardedShownFor, Outcome::ClosedEarly);
          b->RequestAndLoadRewardedAd();
        };
        ad->events.onFailedToShow = [self](const AdError&) {
          RewardedAdsButton* b = self.Get();
          if (b == nullptr) return;
          b->Answer(b->_rewardedShownFor, Outcome::NotShown);
          b->RequestAndLoadRewardedAd();
        };
        // The parameter goes unused when CW_LOG expands to nothing, hence maybe_unused.
        ad->events.onPaid = []([[maybe_unused]] const AdValue& value) {
          CW_LOG("Rewarded ad received a paid event. (currency: " + value.currencyCode +
                 ", value: " + std::to_string(value.valueMicros));
        };
        button->_rewardedAd = std::move(ad);
      });
}

void RewardedAdsButton::ShowAd(Callback callback) {
  // Drops the pending callback even if nothing can be shown below. With _request at 1, this call
  // becomes 2, and a late answer carrying 1 no longer matches in Answer.
  _callback = nullptr;
  const std::uint64_t request = ++_request;
  const Handle<RewardedAdsButton> self = this;
  if (_rewardedAd != nullptr && _rewardedAd->CanShowAd()) {
    _callback = std::move(callback);
    // onClosed and onFailedToShow were set at load time, before this number existed, so they read
    // it from the member.
    _rewardedShownFor = request;
    _rewardedAd->Show([self, request](const AdReward&) {
      if (RewardedAdsButton* button = self.Get()) button->Answer(request, Outcome::Completed);
    });
    return;
  }
  if (_isLoaded) {
    _callback = std::move(callback);
    VideoShowListener listener;
    listener.onShowComplete = [self, request](const std::string& placementId,
                                              ShowCompletionState state) {
      if (RewardedAdsButton* button = self.Get())
        button->OnVideoShowComplete(request, placementId, state);
    };
    listener.onShowFailure = [self, request](const std::string&, VideoShowError,
                                             const std::string&) {
      if (RewardedAdsButton* button = self.Get()) button->OnVideoShowFailure(request);
    };
    // Set to empty bodies because calling an unset std::function throws.
    listener.onShowStart = [](const std::string&) {};
    listener.onShowClick = [](const std::string&) {};
    _videoClient.Show(_adUnitId, std::move(listener));
    return;
  }
  if (callback) callback(Outcome::NotShown);
}

void RewardedAdsButton::OnVideoShowComplete(std::uint64_t request, const std::string& placementId,
                                            ShowCompletionState state) {
  const bool completed = placementId == _adUnitId && state == ShowCompletionState::Completed;
  Answer(request, completed ? Outcome::Completed : Outcome::ClosedEarly);
  // A shown video is used up whether or not it was watched: until the next one loads there is
  // none to show.
  _isLoaded = false;
  LoadVideo();
}

void RewardedAdsButton::OnVideoShowFailure(std::uint64_t request) {
  Answer(request, Outcome::NotShown);
  _isLoaded = false;
  LoadVideo();
}

// The callback is moved out and the member cleared before the call. A second event of the same
// show then finds nothing to answer, and the callback may itself call ShowAd and store a new one.
void RewardedAdsButton::Answer(std::uint64_t request, Outcome outcome) {
  if (request != _request || !_callback) return;
  Callback callback = std::move(_callback);
  _callback = nullptr;
  callback(outcome);
}

bool RewardedAdsButton::IsLoaded() const {
  return _isLoaded || (_rewardedAd != nullptr && _rewardedAd->CanShowAd());
}

}  // namespace cw
