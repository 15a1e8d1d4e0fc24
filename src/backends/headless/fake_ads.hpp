#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/ads.hpp"
#include "services/consent.hpp"
#include "services/screen_metrics.hpp"
#include "services/video_ads.hpp"

// Scriptable fakes of the two ad networks and the consent service, for tests. Nothing happens
// by itself: every answer and event is delivered when the test calls the matching control (so on
// the test's thread, between frames, never inside the game's own call). Every call the game
// makes is recorded as one line in Calls(), e.g. "LoadInterstitial cw-test-interstitial-0001".
namespace cw {

struct FakeAdLedger;

class FakeBanner final : public BannerView {
 public:
  FakeBanner(std::weak_ptr<FakeAdLedger> ledger, std::size_t index, std::string adUnitId,
             AdSize size, AdPosition position);
  ~FakeBanner() override;

  void LoadAd(const AdRequest&) override;
  void Show() override;
  void Hide() override;
  float GetHeightInPixels() const override { return _loaded ? _heightPx : 0; }
  float GetWidthInPixels() const override { return _loaded ? _widthPx : 0; }
  const std::string& AdUnitId() const override { return _adUnitId; }

  // Test controls.
  void FinishLoad(float heightPx, float widthPx = 640);
  void FailLoad(AdError error = {kAdErrorNoFill, "no fill"});
  AdSize Size() const { return _size; }
  AdPosition Position() const { return _position; }
  int LoadCount() const { return _loadCount; }
  bool Visible() const { return _visible; }

 private:
  std::weak_ptr<FakeAdLedger> _ledger;
  std::size_t _index;
  std::string _adUnitId;
  AdSize _size;
  AdPosition _position;
  float _heightPx = 0;
  float _widthPx = 0;
  bool _loaded = false;
  bool _visible = true;
  int _loadCount = 0;
};

// What interstitials and rewarded ads share: the test closes, fails, clicks and pays them.
template <class Base>
class FakeFullScreenAd : public Base {
 public:
  bool CanShowAd() const override { return canShow; }
  const std::string& AdUnitId() const override { return _adUnitId; }

  // Test controls; each fires its event at once.
  void Open() { detail::RunCopy(this->events.onOpened); }
  void Impression() { detail::RunCopy(this->events.onImpression); }
  void Click() { detail::RunCopy(this->events.onClicked); }
  void Paid(AdValue value) { detail::RunCopy(this->events.onPaid, value); }
  // Ends the show: closed (the ad may be destroyed by the handler; do not touch it afterwards).
  void Close() {
    showing = false;
    detail::RunCopy(this->events.onClosed);
  }
  void FailToShow(AdError error = {kAdErrorShowFailed, "show failed"}) {
    showing = false;
    detail::RunCopy(this->events.onFailedToShow, error);
  }

  bool canShow = true;  // what CanShowAd answers; Show() clears it
  bool showing = false;
  int showCount = 0;

 protected:
  FakeFullScreenAd(std::string adUnitId) : _adUnitId(std::move(adUnitId)) {}
  std::string _adUnitId;
};

class FakeInterstitial final : public FakeFullScreenAd<InterstitialAd> {
 public:
  FakeInterstitial(std::weak_ptr<FakeAdLedger> ledger, std::size_t index, std::string adUnitId);
  ~FakeInterstitial() override;
  void Show() override;

 private:
  std::weak_ptr<FakeAdLedger> _ledger;
  std::size_t _index;
};

class FakeRewarded final : public FakeFullScreenAd<RewardedAd> {
 public:
  FakeRewarded(std::weak_ptr<FakeAdLedger> ledger, std::size_t index, std::string adUnitId);
  ~FakeRewarded() override;
  void Show(std::function<void(const AdReward&)> onEarned) override;
  AdReward GetReward() const override { return reward; }

  // Runs the reward action given to the last Show (once).
  void EarnReward();
  AdReward reward{"coins", 1};

 private:
  std::weak_ptr<FakeAdLedger> _ledger;
  std::size_t _index;
  std::function<void(const AdReward&)> _onEarned;
};

class FakeAdClient final : public IAdClient {
 public:
  explicit FakeAdClient(const ScreenMetrics& screen = kReferenceScreen);
  ~FakeAdClient() override;

  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  void SetRequestConfiguration(const RequestConfiguration& configuration) override;
  void Initialize(std::function<void()> onComplete) override;
  AdSize PortraitAnchoredAdaptiveBannerSize(int widthDp) const override;
  [[nodiscard]] std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) override;
  void LoadInterstitial(std::string_view adUnitId, const AdRequest&,
                        InterstitialLoadCallback onLoaded) override;
  void LoadRewarded(std::string_view adUnitId, const AdRequest&,
                    RewardedLoadCallback onLoaded) override;

  const std::vector<std::string>& Calls() const;
  std::size_t CallCount(std::string_view prefix) const;
  const RequestConfiguration& LastRequestConfiguration() const { return _configuration; }
  std::optional<bool> RaiseEventsOnMainThread() const { return _mainThread; }

  // Answers every initialisation asked for so far.
  std::size_t PendingInitializations() const { return _initializations.size(); }
  void CompleteInitialization();

  // The banners in creation order; null once the game has destroyed one.
  std::size_t BannerCount() const;
  FakeBanner* Banner(std::size_t index) const;
  FakeBanner* LastBanner() const;

  // Answers the oldest pending load: with an ad (returned, owned by the game now) or an error.
  std::size_t PendingInterstitialLoads() const { return _interstitialLoads.size(); }
  FakeInterstitial* FinishInterstitialLoad();
  void FailInterstitialLoad(AdError error = {kAdErrorNoFill, "no fill"});
  std::size_t PendingRewardedLoads() const { return _rewardedLoads.size(); }
  FakeRewarded* FinishRewardedLoad();
  void FailRewardedLoad(AdError error = {kAdErrorNoFill, "no fill"});
  // Ads made so far, in order; null once destroyed.
  FakeInterstitial* Interstitial(std::size_t index) const;
  FakeRewarded* Rewarded(std::size_t index) const;
  std::size_t InterstitialCount() const;
  std::size_t RewardedCount() const;

 private:
  struct Load {
    std::string adUnitId;
    InterstitialLoadCallback interstitial;
    RewardedLoadCallback rewarded;
  };
  ScreenMetrics _screen;
  std::shared_ptr<FakeAdLedger> _ledger;
  RequestConfiguration _configuration;
  std::optional<bool> _mainThread;
  std::vector<std::function<void()>> _initializations;
  std::vector<Load> _interstitialLoads;
  std::vector<Load> _rewardedLoads;
};

class FakeConsentForm;

class FakeConsent final : public IConsentService {
 public:
  FakeConsent();
  ~FakeConsent() override;

  void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                ConsentCallback onUpdated) override;
  bool IsConsentFormAvailable() const override { return _formAvailable; }
  ConsentStatus GetConsentStatus() const override { return _status; }
  ConsentChoice GetConsentChoice() const override { return _choice; }
  void LoadConsentForm(ConsentFormCallback onLoaded) override;

  const std::vector<std::string>& Calls() const { return _calls; }
  const std::optional<ConsentRequestParameters>& LastParameters() const { return _parameters; }

  // Whether the next info update finds consent required (status Required, a form available).
  void SetRequired(bool required) { _required = required; }
  void SetStatus(ConsentStatus status) { _status = status; }
  std::size_t PendingUpdates() const { return _updates.size(); }
  void FinishInfoUpdate(std::optional<ConsentError> error = std::nullopt);
  std::size_t PendingFormLoads() const { return _formLoads.size(); }
  void FinishFormLoad(std::optional<ConsentError> error = std::nullopt);
  // The form being shown, answered or failed; false when none is shown.
  bool FormShowing() const { return static_cast<bool>(_onDismissed); }
  [[nodiscard]] bool AnswerForm(ConsentChoice choice);
  [[nodiscard]] bool FailFormShow(ConsentError error = {kAdErrorShowFailed, "form show failed"});

 private:
  friend class FakeConsentForm;
  std::vector<std::string> _calls;
  std::optional<ConsentRequestParameters> _parameters;
  bool _required = false;
  bool _formAvailable = false;
  ConsentStatus _status = ConsentStatus::Unknown;
  ConsentChoice _choice = ConsentChoice::None;
  std::vector<ConsentCallback> _updates;
  std::vector<ConsentFormCallback> _formLoads;
  ConsentCallback _onDismissed;
  std::shared_ptr<FakeConsent*> _self;
};

class FakeVideoAds final : public IVideoAdClient {
 public:
  void Initialize(std::string_view gameId, bool testMode, VideoInitListener listener) override;
  bool IsInitialized() const override { return _initialized; }
  void Load(std::string_view placementId, VideoLoadListener listener) override;
  void Show(std::string_view placementId, VideoShowListener listener) override;

  const std::vector<std::string>& Calls() const { return _calls; }
  std::size_t CallCount(std::string_view prefix) const;
  const std::string& LastGameId() const { return _gameId; }
  std::optional<bool> LastTestMode() const { return _testMode; }

  // Answers the pending initialisation (all of them).
  void FinishInitialization(bool success = true);
  // Answers the oldest pending load of the placement; false when there is none.
  std::size_t PendingLoads(std::string_view placementId) const;
  [[nodiscard]] bool FinishLoad(std::string_view placementId);
  [[nodiscard]] bool FailLoad(std::string_view placementId,
                              VideoLoadError error = VideoLoadError::NoFill);
  // Events of the latest Show; false when nothing is being shown.
  [[nodiscard]] bool ShowStart();
  [[nodiscard]] bool ShowClick();
  [[nodiscard]] bool CompleteShow(ShowCompletionState state);
  [[nodiscard]] bool FailShow(VideoShowError error = VideoShowError::VideoPlayer);
  bool Showing() const { return _show.has_value(); }
  const std::string& ShowingPlacement() const;

 private:
  struct PendingLoad {
    std::string placement;
    VideoLoadListener listener;
  };
  struct ActiveShow {
    std::string placement;
    VideoShowListener listener;
  };
  std::vector<std::string> _calls;
  std::string _gameId;
  std::optional<bool> _testMode;
  bool _initialized = false;
  std::vector<VideoInitListener> _initializations;
  std::vector<PendingLoad> _loads;
  std::optional<ActiveShow> _show;
};

}  // namespace cw
