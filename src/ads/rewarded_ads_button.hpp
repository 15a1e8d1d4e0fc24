#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ads/rewarded_outcome.hpp"
#include "engine/component.hpp"
#include "services/ad_config.hpp"
#include "services/ads.hpp"
#include "services/video_ads.hpp"

namespace cw {

// Keeps a rewarded ad ready from either network for the coin screen's free video button, and
// tells whether the player watched one to the end. The first network is always tried first.
// Answers arrive on the main thread during a later frame's update phase.
class RewardedAdsButton : public Component {
 public:
  using Outcome = RewardedOutcome;
  using Callback = std::function<void(Outcome)>;

  RewardedAdsButton(IAdClient& client, IVideoAdClient& videoClient, const AdIdentifiers& ids);

  // Starts loading from both networks; once, when the button is built.
  void LoadAd();
  // Asks the first network for a rewarded ad; a failed load is not retried.
  void RequestAndLoadRewardedAd();
  // Shows a rewarded ad; `callback` hears how it ended: completed once the player has watched it
  // to the end, closed early when it was closed or skipped before that, not shown when it failed
  // or none was ready (then at once). Each call answers at most once, and only the latest call
  // is answered: a new ShowAd drops the pending one. After any show of the second network's
  // video the next one is asked for, since the shown one cannot play again.
  void ShowAd(Callback callback);
  [[nodiscard]] bool IsLoaded() const;

  const std::string& AdUnitId() const { return _adUnitId; }

 private:
  // Runs the pending action of request `request` with `outcome`, if it is still the latest.
  void Answer(std::uint64_t request, Outcome outcome);
  void OnVideoShowComplete(std::uint64_t request, const std::string& placementId,
                           ShowCompletionState state);
  void OnVideoShowFailure(std::uint64_t request);
  void LoadVideo();

  IAdClient& _client;
  IVideoAdClient& _videoClient;
  std::string _rewardedAdUnitId;
  AdsPlatform _platform;

  std::unique_ptr<RewardedAd> _rewardedAd;
  const std::string _androidAdUnitId{kAndroidRewarded};
  const std::string _iOsAdUnitId{kIosRewarded};
  std::string _adUnitId;
  bool _isLoaded = false;
  Callback _callback;
  // Numbers the ShowAd calls, so that a late event of an earlier show cannot answer a later one.
  std::uint64_t _request = 0;
  // The request the first network's ad on screen was shown for.
  std::uint64_t _rewardedShownFor = 0;
};

}  // namespace cw
