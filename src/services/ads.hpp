#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen_metrics.hpp"

// The first ad network's client: banner, interstitial and rewarded ads.
//
// Timing: every completion and event is delivered on the main thread, once per frame, during the
// update phase of a later frame than the call that caused it (never inside that call). A handler
// may destroy the ad it belongs to (drop its unique_ptr): it runs from a copy of itself. Events
// of an ad that has been destroyed are dropped. The client outlives the ads it made.
namespace cw {

struct AdError {
  int code = 0;
  std::string message;
};

// Error codes the clients report.
enum AdErrorCode : int {
  kAdErrorInternal = 0,
  kAdErrorInvalidRequest = 1,
  kAdErrorNetwork = 2,
  kAdErrorNoFill = 3,
  kAdErrorNotReady = 4,        // shown before it loaded, or shown twice
  kAdErrorAlreadyShowing = 5,  // another full-screen ad is up
  kAdErrorNotInitialized = 6,
  kAdErrorShowFailed = 7,
};

// The revenue of one paid event: an ISO 4217 code and the value in millionths of that currency.
struct AdValue {
  std::string currencyCode;
  std::int64_t valueMicros = 0;
};

struct AdReward {
  std::string type;
  int amount = 0;
};

// What an ad request carries; the game always sends an empty one.
struct AdRequest {
  std::vector<std::string> keywords;
};

// Applied to every request made after it.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  // Unset leaves the client's default; the game turns it off explicitly.
  std::optional<bool> sameAppKeyEnabled;
};

// A banner size in density-independent pixels (160 per inch).
struct AdSize {
  int widthDp = 0;
  int heightDp = 0;
  friend bool operator==(AdSize, AdSize) = default;
};
inline constexpr int kFullWidth = -1;

// The anchored adaptive banner for portrait orientation at widthDp (kFullWidth: the screen's
// width): about 50 dp tall per 320 dp of width, between 50 and 90 dp, at most 15 % of the
// screen's height.
AdSize AnchoredAdaptiveBannerSize(const ScreenMetrics& screen, int widthDp = kFullWidth);
// Density-independent pixels to the screen's pixels (rounded).
int DpToPixels(const ScreenMetrics& screen, int dp);

enum class AdPosition { Top, Bottom };

struct BannerEvents {
  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onFailedToLoad;
  std::function<void()> onOpened;  // full-screen content opened (after a tap)
  std::function<void()> onClosed;  // and closed
  std::function<void(const AdValue&)> onPaid;
};

// A banner drawn by the platform over the game at its position; visible once loaded. Destroying
// the object removes it from the screen.
class BannerView {
 public:
  virtual ~BannerView() = default;
  BannerEvents events;

  // Loads (and later refreshes) the banner; onLoaded or onFailedToLoad follows.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The banner's size on the screen in pixels; 0 before it has loaded.
  virtual float GetHeightInPixels() const = 0;
  virtual float GetWidthInPixels() const = 0;
  virtual const std::string& AdUnitId() const = 0;
};

struct FullScreenAdEvents {
  std::function<void()> onOpened;
  std::function<void()> onClosed;
  std::function<void()> onImpression;
  std::function<void()> onClicked;
  std::function<void(const AdError&)> onFailedToShow;
  std::function<void(const AdValue&)> onPaid;
};

// A loaded interstitial; it shows once. Destroying the object takes it off the screen.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  FullScreenAdEvents events;

  // True until it has been shown (or found unusable).
  virtual bool CanShowAd() const = 0;
  // onOpened then onClosed when the player closes it, or onFailedToShow.
  virtual void Show() = 0;
  virtual const std::string& AdUnitId() const = 0;
};

// A loaded rewarded ad; it shows once.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  FullScreenAdEvents events;

  virtual bool CanShowAd() const = 0;
  // onEarned runs (at most once) when the player has watched it to the end, before onClosed.
  virtual void Show(std::function<void(const AdReward&)> onEarned) = 0;
  virtual AdReward GetReward() const = 0;
  virtual const std::string& AdUnitId() const = 0;
};

// The answer to a load: the ad, or null and an error.
using InterstitialLoadCallback =
    std::function<void(std::unique_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoadCallback =
    std::function<void(std::unique_ptr<RewardedAd>, std::optional<AdError>)>;

class IAdClient {
 public:
  virtual ~IAdClient() = default;

  // Our clients have no threads of their own, so events come on the main thread either way; the
  // setting is kept (and reported) so that a start-up that relies on it says so.
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
  // onComplete runs once the client is ready; calling it again answers again.
  virtual void Initialize(std::function<void()> onComplete) = 0;

  // The anchored adaptive size for this client's screen.
  virtual AdSize PortraitAnchoredAdaptiveBannerSize(int widthDp = kFullWidth) const = 0;
  // A new banner, not yet loaded. Several may exist; each one draws.
  [[nodiscard]] virtual std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId,
                                                                 AdSize size,
                                                                 AdPosition position) = 0;
  virtual void LoadInterstitial(std::string_view adUnitId, const AdRequest& request,
                                InterstitialLoadCallback onLoaded) = 0;
  virtual void LoadRewarded(std::string_view adUnitId, const AdRequest& request,
                            RewardedLoadCallback onLoaded) = 0;
};

namespace detail {
// Runs a handler from a copy, so that the handler may destroy whatever holds it.
template <class F, class... Args>
void RunCopy(const F& handler, Args&&... args) {
  F copy = handler;
  if (copy) copy(std::forward<Args>(args)...);
}
}  // namespace detail

}  // namespace cw
