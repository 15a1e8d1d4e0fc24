/*
 * Takes the second network's video through a cycle of initialise, load, show and load again,
 * tracked by three flags. InitializeAds must succeed before LoadAd does anything, and the load's
 * event sets _isLoaded. Both ways a show can end meet in OnShowOver, which resets the flags, runs
 * the follow-up and starts the next load.
 */
#include "ads/video_ads_script.hpp"

#include <utility>

#include "engine/handle.hpp"

namespace cw {

VideoAdsScript::VideoAdsScript(IVideoAdClient& client, const AdIdentifiers& ids)
    : _client(client),
      _androidGameId(ids.androidGameId),
      _iOSGameId(ids.iosGameId),
      _platform(ids.platform),
      _testMode(ids.testMode) {
  ChoosePlatformIds();
}

void VideoAdsScript::ChoosePlatformIds() {
  const bool ios = _platform == AdsPlatform::Ios;
  _gameId = ios ? _iOSGameId : _androidGameId;
  _adUnitId = ios ? _iOsAdUnitId : _androidAdUnitId;
}

void VideoAdsScript::InitializeAds(std::function<void()> callback) {
  ChoosePlatformIds();
  _callback_init = std::move(callback);
  const Handle<VideoAdsScript> self = this;
  VideoInitListener listener;
  listener.onComplete = [self] {
    VideoAdsScript* script = self.Get();
    if (script == nullptr) return;
    // Set before the callback runs, so that a LoadAd called from it passes the check there.
    script->_isInitialized = true;
    std::function<void()> ready = std::move(script->_callback_init);
    script->_callback_init = nullptr;
    if (ready) ready();
  };
  listener.onFailed = [self](VideoInitError, const std::string&) {
    if (VideoAdsScript* script = self.Get()) script->_isInitialized = false;
  };
  _client.Initialize(_gameId, _testMode, std::move(listener));
}

void VideoAdsScript::LoadAd() {
  if (!_isInitialized) return;
  const Handle<VideoAdsScript> self = this;
  VideoLoadListener listener;
  listener.onLoaded = [self](const std::string& placementId) {
    VideoAdsScript* script = self.Get();
    if (script != nullptr && placementId == script->_adUnitId) script->_isLoaded = true;
  };
  // A failed load stays failed for the run: the interstitial of the first network, or nothing,
  // stands in.
  listener.onFailedToLoad = [](const std::string&, VideoLoadError, const std::string&) {};
  _client.Load(_adUnitId, std::move(listener));
}

void VideoAdsScript::ShowAd(std::function<void()> callback) {
  if (_isShowing) {
    if (callback) callback();
    return;
  }
  _isShowing = true;
  _callback = std::move(callback);
  const Handle<VideoAdsScript> self = this;
  VideoShowListener listener;
  // The completion state is ignored: a skipped video counts as over just like a watched one, since
  // no reward depends on it.
  listener.onShowComplete = [self](const std::string& placementId, ShowCompletionState) {
    if (VideoAdsScript* script = self.Get()) script->OnShowOver(placementId);
  };
  listener.onShowFailure = [self](const std::string& placementId, VideoShowError,
                                  const std::string&) {
    if (VideoAdsScript* script = self.Get()) script->OnShowOver(placementId);
  };
  listener.onShowStart = [](const std::string&) {};
  listener.onShowClick = [](const std::string&) {};
  _client.Show(_adUnitId, std::move(listener));
}

void VideoAdsScript::OnShowOver(const std::string& placementId) {
  if (placementId != _adUnitId) return;
  // The callback is taken out and the flags reset before it runs, so it sees IsLoaded as false and
  // cannot be run again by a repeated event. The next load comes after it.
  std::function<void()> callback = std::move(_callback);
  _callback = nullptr;
  _isLoaded = false;
  _isShowing = false;
  if (callback) callback();
  LoadAd();
}

bool VideoAdsScript::IsLoaded() const {
  // The client's own state is asked here, not _isInitialized, and a loaded video still counts as
  // not ready while it is on screen.
  return _client.IsInitialized() && _isLoaded && !_isShowing;
}

}  // namespace cw
