/*
 * Queues what the game asks of the ad clients and the consent service, and answers when a control
 * takes an entry from its queue and runs the callback. The first client and the ads it makes share
 * one ledger: the client holds it, while the ads keep weak pointers and write their own calls and
 * destruction into it. An ad's index is fixed at creation and its slot stays behind as null, so
 * indexes never shift. Controls that answer a queued request remove it before running its
 * callback, so a handler can make new requests at once. Consent and the video client keep their
 * own call lists.
 */
#include "backends/headless/fake_ads.hpp"

#include <utility>

namespace cw {

// The fakes' shared record: the call log and the ads alive, by creation order.
struct FakeAdLedger {
  std::vector<std::string> calls;
  // In this list and the two below, a slot's position is the ad's index. Destroyed ads are set to
  // null and not erased, because erasing would shift the later ads away from the index they store.
  std::vector<FakeBanner*> banners;
  std::vector<FakeInterstitial*> interstitials;
  std::vector<FakeRewarded*> rewarded;
  void Record(std::string call) { calls.push_back(std::move(call)); }
};

namespace {

// Any value other than Top is written as Bottom.
const char* PositionName(AdPosition position) {
  return position == AdPosition::Top ? "Top" : "Bottom";
}

// Null means either that the index is past the end or that the ad in that slot has been destroyed;
// compare with the count to tell them apart.
template <class T>
T* At(const std::vector<T*>& list, std::size_t index) {
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace

// ---- banner ---------------------------------------------------------------------------------

FakeBanner::FakeBanner(std::weak_ptr<FakeAdLedger> ledger, std::size_t index, std::string adUnitId,
                       AdSize size, AdPosition position)
    : _ledger(std::move(ledger)),
      _index(index),
      _adUnitId(std::move(adUnitId)),
      _size(size),
      _position(position) {}

// The game owns the banner and may keep it longer than the client. The lock fails once the ledger
// is gone, and then there is no slot to clear and no log to write.
FakeBanner::~FakeBanner() {
  if (auto ledger = _ledger.lock()) {
    ledger->banners[_index] = nullptr;
    ledger->Record("Banner#" + std::to_string(_index) + " Destroy");
  }
}

// The count lives in the banner, so it goes up even when the ledger is gone and no line can be
// recorded.
void FakeBanner::LoadAd(const AdRequest&) {
  ++_loadCount;
  if (auto ledger = _ledger.lock()) ledger->Record("Banner#" + std::to_string(_index) + " LoadAd");
}

// A new banner already starts out visible, so Visible() being true does not prove that Show was
// called; look for the recorded line instead.
void FakeBanner::Show() {
  _visible = true;
  if (auto ledger = _ledger.lock()) ledger->Record("Banner#" + std::to_string(_index) + " Show");
}

void FakeBanner::Hide() {
  _visible = false;
  if (auto ledger = _ledger.lock()) ledger->Record("Banner#" + std::to_string(_index) + " Hide");
}

// The flag and sizes are set before the event, so a handler that asks for the height gets the new
// one and not the 0 reported before loading.
void FakeBanner::FinishLoad(float heightPx, float widthPx) {
  _loaded = true;
  _heightPx = heightPx;
  _widthPx = widthPx;
  detail::RunCopy(events.onLoaded);
}

// Leaves the loaded flag and sizes alone: a banner that loaded at 100 px and then fails a later
// load still reports 100.
void FakeBanner::FailLoad(AdError error) {
  detail::RunCopy(events.onFailedToLoad, error);
}

// ---- full-screen ads ------------------------------------------------------------------------

FakeInterstitial::FakeInterstitial(std::weak_ptr<FakeAdLedger> ledger, std::size_t index,
                                   std::string adUnitId)
    : FakeFullScreenAd(std::move(adUnitId)), _ledger(std::move(ledger)), _index(index) {}

FakeInterstitial::~FakeInterstitial() {
  if (auto ledger = _ledger.lock()) {
    ledger->interstitials[_index] = nullptr;
    ledger->Record("Interstitial#" + std::to_string(_index) + " Destroy");
  }
}

// Fires no event itself; the test follows up with Open, Close and the like. showing stays true
// until Close or FailToShow, and neither of them sets canShow back.
void FakeInterstitial::Show() {
  ++showCount;
  canShow = false;
  showing = true;
  if (auto ledger = _ledger.lock()) {
    ledger->Record("Interstitial#" + std::to_string(_index) + " Show");
  }
}

FakeRewarded::FakeRewarded(std::weak_ptr<FakeAdLedger> ledger, std::size_t index,
                           std::string adUnitId)
    : FakeFullScreenAd(std::move(adUnitId)), _ledger(std::move(ledger)), _index(index) {}

FakeRewarded::~FakeRewarded() {
  if (auto ledger = _ledger.lock()) {
    ledger->rewarded[_index] = nullptr;
    ledger->Record("Rewarded#" + std::to_string(_index) + " Destroy");
  }
}

void FakeRewarded::Show(std::function<void(const AdReward&)> onEarned) {
  ++showCount;
  canShow = false;
  showing = true;
  // Only one action is kept, so a second Show replaces an action that has not been paid out.
  _onEarned = std::move(onEarned);
  if (auto ledger = _ledger.lock()) ledger->Record("Rewarded#" + std::to_string(_index) + " Show");
}

void FakeRewarded::EarnReward() {
  // The member is emptied before the call, so an EarnReward made inside the action does nothing,
  // and an action stored by a new Show from there is not wiped afterwards.
  auto onEarned = std::exchange(_onEarned, nullptr);
  if (onEarned) onEarned(reward);
}

// ---- first network's client -----------------------------------------------------------------

FakeAdClient::FakeAdClient(const ScreenMetrics& screen)
    : _screen(screen), _ledger(std::make_shared<FakeAdLedger>()) {}

// Ads hold only weak pointers to the ledger, so those that outlive the client find it gone and
// skip their recording.
FakeAdClient::~FakeAdClient() = default;

void FakeAdClient::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  _mainThread = onMainThread;
  _ledger->Record(std::string("SetRaiseAdEventsOnMainThread ") + (onMainThread ? "1" : "0"));
}

void FakeAdClient::SetRequestConfiguration(const RequestConfiguration& configuration) {
  _configuration = configuration;
  _ledger->Record("SetRequestConfiguration");
}

void FakeAdClient::Initialize(std::function<void()> onComplete) {
  // Each call adds an entry, even a repeated one; CompleteInitialization later answers them all
  // together.
  _initializations.push_back(std::move(onComplete));
  _ledger->Record("Initialize");
}

// Works from the screen metrics given at construction, and leaves no line in the call log.
AdSize FakeAdClient::PortraitAnchoredAdaptiveBannerSize(int widthDp) const {
  return AnchoredAdaptiveBannerSize(_screen, widthDp);
}

std::unique_ptr<BannerView> FakeAdClient::CreateBanner(std::string_view adUnitId, AdSize size,
                                                       AdPosition position) {
  // The size before the push is the slot the banner is about to take. After two banners the third
  // gets index 2, even if both earlier ones are destroyed, since their slots remain.
  const std::size_t index = _ledger->banners.size();
  auto banner = std::make_unique<FakeBanner>(_ledger, index, std::string(adUnitId), size, position);
  _ledger->banners.push_back(banner.get());
  _ledger->Record("CreateBanner " + std::string(adUnitId) + " " + std::to_string(size.widthDp) +
                  "x" + std::to_string(size.heightDp) + " " + PositionName(position));
  return banner;
}

void FakeAdClient::LoadInterstitial(std::string_view adUnitId, const AdRequest&,
                                    InterstitialLoadCallback onLoaded) {
  // A Load has room for both kinds of callback; the one that does not belong to this queue stays
  // null. The order is unit id, interstitial, rewarded.
  _interstitialLoads.push_back({std::string(adUnitId), std::move(onLoaded), nullptr});
  _ledger->Record("LoadInterstitial " + std::string(adUnitId));
}

void FakeAdClient::LoadRewarded(std::string_view adUnitId, const AdRequest&,
                                RewardedLoadCallback onLoaded) {
  _rewardedLoads.push_back({std::string(adUnitId), nullptr, std::move(onLoaded)});
  _ledger->Record("LoadRewarded " + std::string(adUnitId));
}

const std::vector<std::string>& FakeAdClient::Calls() const {
  return _ledger->calls;
}

// Matches the start of the line only. "Load" counts both "LoadInterstitial ..." and "LoadRewarded
// ..." but not "Banner#0 LoadAd", and "Banner#1" also matches "Banner#10 Show", so end an index
// with a space.
std::size_t FakeAdClient::CallCount(std::string_view prefix) const {
  std::size_t count = 0;
  for (const std::string& call : _ledger->calls) count += call.starts_with(prefix);
  return count;
}

void FakeAdClient::CompleteInitialization() {
  // The list is swapped out first: an Initialize made by a callback goes into the fresh list,
  // waits for the next CompleteInitialization and cannot disturb this loop.
  std::vector<std::function<void()>> pending = std::exchange(_initializations, {});
  for (auto& onComplete : pending) {
    if (onComplete) onComplete();
  }
}

std::size_t FakeAdClient::BannerCount() const {
  return _ledger->banners.size();
}
FakeBanner* FakeAdClient::Banner(std::size_t index) const {
  return At(_ledger->banners, index);
}
// Looks at the newest slot alone. If that banner has been destroyed the answer is null, even when
// an older one is still alive.
FakeBanner* FakeAdClient::LastBanner() const {
  return _ledger->banners.empty() ? nullptr : _ledger->banners.back();
}

FakeInterstitial* FakeAdClient::FinishInterstitialLoad() {
  if (_interstitialLoads.empty()) return nullptr;
  // Taken out before the callback runs, because the handler may ask for another load, which is
  // added to this same vector.
  Load load = std::move(_interstitialLoads.front());
  _interstitialLoads.erase(_interstitialLoads.begin());
  const std::size_t index = _ledger->interstitials.size();
  auto ad = std::make_unique<FakeInterstitial>(_ledger, index, load.adUnitId);
  FakeInterstitial* raw = ad.get();
  // The slot must exist before the ad is handed over: the handler may destroy the ad, and its
  // destructor writes to interstitials[_index].
  _ledger->interstitials.push_back(raw);
  if (load.interstitial) load.interstitial(std::move(ad), std::nullopt);
  // The game may have dropped it at once.
  return _ledger->interstitials[index];
}

// Makes no ad and so uses up no index: after one failure and one success, InterstitialCount() is 1
// and the ad is number 0.
void FakeAdClient::FailInterstitialLoad(AdError error) {
  if (_interstitialLoads.empty()) return;
  Load load = std::move(_interstitialLoads.front());
  _interstitialLoads.erase(_interstitialLoads.begin());
  if (load.interstitial) load.interstitial(nullptr, error);
}

FakeRewarded* FakeAdClient::FinishRewardedLoad() {
  if (_rewardedLoads.empty()) return nullptr;
  Load load = std::move(_rewardedLoads.front());
  _rewardedLoads.erase(_rewardedLoads.begin());
  const std::size_t index = _ledger->rewarded.size();
  auto ad = std::make_unique<FakeRewarded>(_ledger, index, load.adUnitId);
  // Registered before the handover for the same reason as interstitials: the destructor clears
  // this slot.
  _ledger->rewarded.push_back(ad.get());
  if (load.rewarded) load.rewarded(std::move(ad), std::nullopt);
  // Read again from the slot, which the destructor has set to null if the handler let the ad go.
  return _ledger->rewarded[index];
}

void FakeAdClient::FailRewardedLoad(AdError error) {
  if (_rewardedLoads.empty()) return;
  Load load = std::move(_rewardedLoads.front());
  _rewardedLoads.erase(_rewardedLoads.begin());
  if (load.rewarded) load.rewarded(nullptr, error);
}

FakeInterstitial* FakeAdClient::Interstitial(std::size_t index) const {
  return At(_ledger->interstitials, index);
}
FakeRewarded* FakeAdClient::Rewarded(std::size_t index) const {
  return At(_ledger->rewarded, index);
}
// Counts ads ever made, not those alive, since destroyed ones keep their slot.
std::size_t FakeAdClient::InterstitialCount() const {
  return _ledger->interstitials.size();
}
std::size_t FakeAdClient::RewardedCount() const {
  return _ledger->rewarded.size();
}

// ---- consent --------------------------------------------------------------------------------

class FakeConsentForm final : public ConsentForm {
 public:
  // The weak pointer refers to a shared cell holding the service's address, not to the service
  // itself. It expires with the service, which lets a form held by the game notice that.
  explicit FakeConsentForm(std::weak_ptr<FakeConsent*> owner) : _consent(std::move(owner)) {}
  // Showing only stores the callback; AnswerForm or FailFormShow runs it later. With the service
  // gone, nothing is recorded and onDismissed is not called.
  void Show(ConsentCallback onDismissed) override {
    auto owner = _consent.lock();
    if (!owner) return;
    (*owner)->_calls.emplace_back("ShowForm");
    (*owner)->_onDismissed = std::move(onDismissed);
  }

 private:
  std::weak_ptr<FakeConsent*> _consent;
};

// The cell behind _self is shared so that forms can watch it through weak pointers, although the
// service itself is not owned by a shared_ptr.
FakeConsent::FakeConsent() : _self(std::make_shared<FakeConsent*>(this)) {}
FakeConsent::~FakeConsent() = default;

void FakeConsent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                           ConsentCallback onUpdated) {
  _parameters = parameters;
  _updates.push_back(std::move(onUpdated));
  _calls.emplace_back("RequestConsentInfoUpdate");
}

void FakeConsent::LoadConsentForm(ConsentFormCallback onLoaded) {
  _formLoads.push_back(std::move(onLoaded));
  _calls.emplace_back("LoadConsentForm");
}

// On success the state changes before the callback, so the callback reads the new values; on error
// the status and form availability stay as they were. With SetRequired(true), Unknown becomes
// Required and a form is available. Once the form is answered, a further update keeps Obtained,
// but the form is still available.
void FakeConsent::FinishInfoUpdate(std::optional<ConsentError> error) {
  if (_updates.empty()) return;
  ConsentCallback onUpdated = std::move(_updates.front());
  _updates.erase(_updates.begin());
  if (!error) {
    if (_status != ConsentStatus::Obtained) {
      _status = _required ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    _formAvailable = _required;
  }
  if (onUpdated) onUpdated(error);
}

// Does not look at _formAvailable: without an error, a waiting callback gets a form whatever the
// last info update found.
void FakeConsent::FinishFormLoad(std::optional<ConsentError> error) {
  if (_formLoads.empty()) return;
  ConsentFormCallback onLoaded = std::move(_formLoads.front());
  _formLoads.erase(_formLoads.begin());
  if (!onLoaded) return;
  if (error) {
    onLoaded(nullptr, error);
  } else {
    onLoaded(std::make_unique<FakeConsentForm>(_self), std::nullopt);
  }
}

bool FakeConsent::AnswerForm(ConsentChoice choice) {
  if (!_onDismissed) return false;
  // Emptied before it is run, so FormShowing() is already false inside the callback and a form
  // shown from there is kept.
  ConsentCallback onDismissed = std::exchange(_onDismissed, nullptr);
  _choice = choice;
  _status = ConsentStatus::Obtained;
  onDismissed(std::nullopt);
  return true;
}

// Unlike AnswerForm, leaves status and choice untouched, so consent that was Required is still
// Required.
bool FakeConsent::FailFormShow(ConsentError error) {
  if (!_onDismissed) return false;
  ConsentCallback onDismissed = std::exchange(_onDismissed, nullptr);
  onDismissed(error);
  return true;
}

// ---- second network -------------------------------------------------------------------------

void FakeVideoAds::Initialize(std::string_view gameId, bool testMode, VideoInitListener listener) {
  _gameId = std::string(gameId);
  _testMode = testMode;
  _initializations.push_back(std::move(listener));
  // Game id "abc" is recorded as "Initialize abc test" in test mode and as "Initialize abc"
  // otherwise.
  _calls.push_back("Initialize " + _gameId + (testMode ? " test" : ""));
}

void FakeVideoAds::Load(std::string_view placementId, VideoLoadListener listener) {
  _loads.push_back({std::string(placementId), std::move(listener)});
  _calls.push_back("Load " + std::string(placementId));
}

void FakeVideoAds::Show(std::string_view placementId, VideoShowListener listener) {
  // There is one active show. A new Show replaces it, and the earlier listener receives no further
  // events.
  _show = ActiveShow{std::string(placementId), std::move(listener)};
  _calls.push_back("Show " + std::string(placementId));
}

std::size_t FakeVideoAds::CallCount(std::string_view prefix) const {
  std::size_t count = 0;
  for (const std::string& call : _calls) count += call.starts_with(prefix);
  return count;
}

void FakeVideoAds::FinishInitialization(bool success) {
  std::vector<VideoInitListener> pending = std::exchange(_initializations, {});
  // Set before the listeners run, so they see the result through IsInitialized(). A failure also
  // turns an earlier success back to false.
  _initialized = success;
  for (VideoInitListener& listener : pending) {
    if (success) {
      detail::RunCopy(listener.onComplete);
    } else {
      detail::RunCopy(listener.onFailed, VideoInitError::Internal, std::string("init failed"));
    }
  }
}

std::size_t FakeVideoAds::PendingLoads(std::string_view placementId) const {
  std::size_t count = 0;
  for (const PendingLoad& load : _loads) count += load.placement == placementId;
  return count;
}

// Loads are kept in request order, so the first match is the oldest. With A, B, A waiting,
// FinishLoad("A") answers the first A and leaves B, A.
bool FakeVideoAds::FinishLoad(std::string_view placementId) {
  for (auto it = _loads.begin(); it != _loads.end(); ++it) {
    if (it->placement != placementId) continue;
    PendingLoad load = std::move(*it);
    // Erasing invalidates the iterator, and the listener may add loads, so the entry is moved out
    // first and the loop is left by returning right after the call.
    _loads.erase(it);
    detail::RunCopy(load.listener.onLoaded, load.placement);
    return true;
  }
  return false;
}

bool FakeVideoAds::FailLoad(std::string_view placementId, VideoLoadError error) {
  for (auto it = _loads.begin(); it != _loads.end(); ++it) {
    if (it->placement != placementId) continue;
    PendingLoad load = std::move(*it);
    _loads.erase(it);
    detail::RunCopy(load.listener.onFailedToLoad, load.placement, error,
                    std::string("load failed"));
    return true;
  }
  return false;
}

// The show stays active, so start and click can be sent repeatedly until CompleteShow or FailShow
// ends it.
bool FakeVideoAds::ShowStart() {
  if (!_show) return false;
  detail::RunCopy(_show->listener.onShowStart, _show->placement);
  return true;
}

bool FakeVideoAds::ShowClick() {
  if (!_show) return false;
  detail::RunCopy(_show->listener.onShowClick, _show->placement);
  return true;
}

bool FakeVideoAds::CompleteShow(ShowCompletionState state) {
  if (!_show) return false;
  ActiveShow show = std::move(*_show);
  // Cleared before the listener runs: Showing() is false inside it, and a next Show started from
  // there is not erased on return.
  _show.reset();
  detail::RunCopy(show.listener.onShowComplete, show.placement, state);
  return true;
}

bool FakeVideoAds::FailShow(VideoShowError error) {
  if (!_show) return false;
  ActiveShow show = std::move(*_show);
  // Ends the show ahead of the event, as in CompleteShow, so the listener can try another
  // placement at once.
  _show.reset();
  detail::RunCopy(show.listener.onShowFailure, show.placement, error, std::string("show failed"));
  return true;
}

const std::string& FakeVideoAds::ShowingPlacement() const {
  // Static, because the function returns a reference and needs a string that outlives the call
  // when nothing is showing. While a show is active the reference points into it, so copy the name
  // if it is needed after the show ends.
  static const std::string kNone;
  return _show ? _show->placement : kNone;
}

}  // namespace cw
