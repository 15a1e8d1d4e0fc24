#include "backends/desktop/simulated_ads.hpp"
#include "widgets/child_widgets.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kYellow{1, 0.92f, 0.02f, 1};
constexpr Color kDimmer{0.01f, 0.04f, 0.03f, 0.9f};
constexpr std::string_view kBannerIcon = "Images/g_free_coins";
// House ads earn nothing.
AdValue HouseAdValue() {
  return {"USD", 0};
}

// An empty text gives a picture-only button. The label box is taken from the created object, not
// from the size argument, because callers may pass an empty size.
Button* MakeButton(Object* parent, std::string name, std::string_view sprite, Vec2 size, Vec2 at,
                   std::string text, std::function<void()> onClick) {
  Object* object = AddImageChild(parent, std::move(name), sprite, size, kWhite, at);
  auto* button = object->AddComponent<Button>();
  if (!text.empty()) {
    const Vec2 box = object->Size();
    Label* label =
        AddLabelChild(object, "Text", std::move(text), 30, kWhite, {box.x - 20, box.y}, {0, 0});
    label->GetObject().AddComponent<Outline>(kBlack);
  }
  button->AddListener(std::move(onClick));
  return button;
}

std::string SecondsText(double seconds) {
  // Rounds up so a countdown does not show 0 while a good part of a second is left: 4.2 becomes
  // 5.199 and prints 5, while exactly 5 becomes 5.999 and still prints 5. Negative times print 0.
  const int whole = std::max(0, static_cast<int>(seconds + 0.999));
  return std::to_string(whole);
}

bool IsKnownPlacement(std::string_view placement) {
  return placement == kAndroidRewarded || placement == kIosRewarded ||
         placement == kAndroidInterstitial || placement == kIosInterstitial;
}

// A substring match, unlike the exact comparison above. The result picks the headline and whether
// the close button has to wait.
bool IsRewardedPlacement(std::string_view placement) {
  return placement.find("Rewarded") != std::string_view::npos;
}

// The overlay's per-frame call into the networks.
class OverlayDriver final : public Component {
 public:
  // Holds a bare Core pointer once attached, so Core's destructor empties it; Update then does
  // nothing.
  std::function<void()> tick;
  void Update(float) override {
    if (tick) tick();
  }
};

}  // namespace

struct SimulatedAds::Core : std::enable_shared_from_this<SimulatedAds::Core> {
  enum class ScreenKind { Interstitial, Rewarded, Video, Consent };

  struct Pending {
    // Absolute engine time, not a delay.
    Nanos due = 0;
    // Queueing order, which settles ties between entries due at the same moment.
    std::uint64_t seq = 0;
    std::function<void()> run;
  };

  // State of the one modal screen. Which callbacks are filled in depends on kind: videoListener
  // for Video, onEarned and reward for Rewarded, onDismissed for Consent.
  struct Showing {
    ScreenKind kind = ScreenKind::Interstitial;
    // Key into fullScreen. Videos and the consent form leave it 0, which no ad has because ids
    // start at 1.
    std::uint64_t adId = 0;
    std::string placement;
    VideoShowListener videoListener;
    std::function<void(const AdReward&)> onEarned;
    AdReward reward;
    ConsentCallback onDismissed;
    Nanos start = 0;
    // Seconds from start until the player may close; 0 makes the screen closable at once.
    double closeAfter = 0;
    double length = 0;  // 0: not a video
    bool closable = false;
    // Set only when a video has run its full length. It decides the reward and whether closing
    // counts as completed or skipped.
    bool finished = false;
    // Handles do not own the objects. They stay empty when there was no overlay to draw on, so
    // each use checks Get() first.
    ObjectHandle screen;
    ObjectHandle close;
    ObjectHandle countdown;
    ObjectHandle fill;
    ObjectHandle remaining;
  };

  struct BannerState;
  class Client;
  class ConsentService;
  class Video;

  Core(ILog& l, const ScreenMetrics& s, SimulatedAdsConfig c) : log(l), screen(s), config(c) {}
  ~Core();

  ILog& log;
  ScreenMetrics screen;
  SimulatedAdsConfig config;
  // Null until Attach.
  Engine* engine = nullptr;
  Vec2 winSize{640, 1136};
  ObjectHandle overlay;
  Handle<OverlayDriver> driver;

  std::vector<Pending> pending;
  std::uint64_t nextSeq = 1;
  std::uint64_t nextId = 1;

  std::map<std::uint64_t, BannerState*> banners;
  // The strip of a loaded banner, on the screen's edge.
  void BuildStrip(BannerState& banner);
  std::map<std::uint64_t, FullScreenAdEvents*> fullScreen;
  std::set<std::uint64_t> forms;
  std::optional<Showing> showing;

  RequestConfiguration requestConfiguration;
  ConsentStatus consentStatus = ConsentStatus::Unknown;
  ConsentChoice consentChoice = ConsentChoice::None;
  bool formAvailable = false;
  bool videoInitialized = false;
  // Placements loaded and not yet shown. As a set, it keeps two loads of the same placement as one
  // show.
  std::set<std::string> readyPlacements;

  std::unique_ptr<Client> client;
  std::unique_ptr<ConsentService> consent;
  std::unique_ptr<Video> video;

  // Without an engine, delays count from 0: work queued before Attach with half a second of
  // latency falls due once the engine clock reads half a second.
  Nanos Now() const { return engine != nullptr ? engine->TimeNanos() : 0; }
  void After(double seconds, std::function<void()> run) {
    pending.push_back({Now() + SecondsToNanos(seconds), nextSeq++, std::move(run)});
  }
  // Zero delay still goes through the queue, so a callback does not run inside the call that
  // caused it.
  void Post(std::function<void()> run) { After(0, std::move(run)); }
  void AfterLatency(std::function<void()> run) { After(config.latencySeconds, std::move(run)); }
  // Draws only for a real chance, so the defaults leave the engine's random alone.
  bool Chance(int percent) {
    if (percent <= 0) return false;
    // Without an engine there is no random source, so a positive percentage counts as certain.
    if (percent >= 100 || engine == nullptr) return true;
    // With 30 percent, a draw below 30 succeeds.
    return engine->Random().Range(0, 100) < percent;
  }

  // Fires one handler of a full-screen ad, unless the ad is gone by then.
  void PostFullScreen(std::uint64_t id, std::function<void(FullScreenAdEvents&)> fire) {
    Post([this, id, fire = std::move(fire)] {
      // The lookup happens at delivery, not when posting, because the game may drop the ad in
      // between.
      auto it = fullScreen.find(id);
      if (it != fullScreen.end()) fire(*it->second);
    });
  }
  void PostFailedToShow(std::uint64_t id, int code, std::string message) {
    PostFullScreen(id, [error = AdError{code, std::move(message)}](FullScreenAdEvents& e) {
      detail::RunCopy(e.onFailedToShow, error);
    });
  }

  void Tick();
  void KeepOverlayInFront();
  void AdvanceScreen();
  void CloseScreen();
  void TearDownScreen();
  Object* NewScreen(const char* name);
  void OpenFullScreen(ScreenKind kind, std::uint64_t id, std::string placement, double closeAfter,
                      double length);
  void OpenConsentForm(ConsentCallback onDismissed);
  void Answer(ConsentChoice choice);
  void ClickInstall();
  // A loaded banner reports a load again every refresh period while it lives, until reloaded.
  void ScheduleBannerRefresh(std::uint64_t id, std::uint64_t generation);
  float PixelsToUnits(float pixels) const {
    // Window units span the screen's full pixel height. With 1136 units on 2272 pixels, 100 pixels
    // become 50 units. A height of zero would divide by zero, so pixels pass through unchanged.
    return screen.height > 0 ? pixels * winSize.y / static_cast<float>(screen.height) : pixels;
  }
};

// ---- first network ------------------------------------------------------------------------

struct SimulatedAds::Core::BannerState {
  std::uint64_t id = 0;
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
  // Set by the first successful load and kept when a later reload fails.
  bool loaded = false;
  bool hidden = false;
  // Raised by each LoadAd. Queued loads and refreshes carry the number they started with and give
  // up when it no longer matches.
  std::uint64_t generation = 0;
  ObjectHandle strip;
  BannerEvents* events = nullptr;
};

namespace {

// Core stores the address of _state, so the object has to stay where it was built; Client creates
// it on the heap for that reason.
class SimBanner final : public BannerView {
 public:
  SimBanner(std::weak_ptr<SimulatedAds::Core> core, SimulatedAds::Core::BannerState state);
  ~SimBanner() override;
  void LoadAd(const AdRequest& request) override;
  void Show() override;
  void Hide() override;
  float GetHeightInPixels() const override;
  float GetWidthInPixels() const override;
  const std::string& AdUnitId() const override { return _state.adUnitId; }

 private:
  std::weak_ptr<SimulatedAds::Core> _core;
  SimulatedAds::Core::BannerState _state;
};

// Shared half of the interstitial and rewarded ads: it registers the event handlers with Core and
// lets an ad be shown once.
template <class Base>
class SimFullScreen : public Base {
 public:
  SimFullScreen(std::weak_ptr<SimulatedAds::Core> core, std::uint64_t id, std::string adUnitId)
      : _core(std::move(core)), _id(id), _adUnitId(std::move(adUnitId)) {
    if (auto core_ = _core.lock()) core_->fullScreen[_id] = &this->events;
  }
  ~SimFullScreen() override {
    auto core = _core.lock();
    if (!core) return;
    // From here on, events already queued for this id find no entry and are dropped.
    core->fullScreen.erase(_id);
    // Dropped while on screen: it leaves without a word.
    if (core->showing && core->showing->adId == _id &&
        core->showing->kind != SimulatedAds::Core::ScreenKind::Video) {
      core->TearDownScreen();
    }
  }
  bool CanShowAd() const override { return _canShow; }
  const std::string& AdUnitId() const override { return _adUnitId; }

 protected:
  // True when the screen may open; otherwise the failure is on its way.
  bool BeginShow(std::shared_ptr<SimulatedAds::Core>& core) {
    // The caller receives the locked pointer, which keeps Core alive for the rest of Show. If Core
    // is already gone, the result is false and no failure is reported.
    core = _core.lock();
    if (!core) return false;
    if (!_canShow) {
      core->PostFailedToShow(_id, kAdErrorNotReady, "the ad was shown already");
      return false;
    }
    // The ad is spent before the remaining checks, so a show refused because another screen is up,
    // or by the failure chance, cannot be retried. A second Show reports that the ad is not ready.
    _canShow = false;
    if (core->showing) {
      core->PostFailedToShow(_id, kAdErrorAlreadyShowing, "another ad is on screen");
      return false;
    }
    if (core->Chance(core->config.showFailPercent)) {
      core->PostFailedToShow(_id, kAdErrorShowFailed, "the house ad could not be shown");
      return false;
    }
    return true;
  }
  std::weak_ptr<SimulatedAds::Core> _core;
  std::uint64_t _id;
  std::string _adUnitId;
  bool _canShow = true;
};

class SimInterstitial final : public SimFullScreen<InterstitialAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show() override {
    std::shared_ptr<SimulatedAds::Core> core;
    if (!BeginShow(core)) return;
    // Length 0 means no progress bar, only a countdown of closeDelaySeconds before the close
    // button appears.
    core->OpenFullScreen(SimulatedAds::Core::ScreenKind::Interstitial, _id, {},
                         core->config.closeDelaySeconds, 0);
  }
};

class SimRewarded final : public SimFullScreen<RewardedAd> {
 public:
  using SimFullScreen::SimFullScreen;
  void Show(std::function<void(const AdReward&)> onEarned) override {
    std::shared_ptr<SimulatedAds::Core> core;
    if (!BeginShow(core)) return;
    // The close delay is 0, so the player can leave at any point, but the reward comes only when
    // the video has run to its end.
    core->OpenFullScreen(SimulatedAds::Core::ScreenKind::Rewarded, _id, {}, 0,
                         core->config.videoSeconds);
    // OpenFullScreen is what fills showing, so the reward details can be stored only after it
    // returns.
    core->showing->onEarned = std::move(onEarned);
    core->showing->reward = GetReward();
  }
  AdReward GetReward() const override { return {"coins", 1}; }
};

}  // namespace

class SimulatedAds::Core::Client final : public IAdClient {
 public:
  explicit Client(Core& core) : _core(core) {}

  void SetRaiseAdEventsOnMainThread(bool onMainThread) override {
    // Callbacks come from Tick whatever the setting, so asking for other threads only logs a
    // warning.
    if (!onMainThread) _core.log.Warning("ads: events are delivered on the main thread anyway");
  }
  void SetRequestConfiguration(const RequestConfiguration& configuration) override {
    _core.requestConfiguration = configuration;
  }
  void Initialize(std::function<void()> onComplete) override {
    _core.AfterLatency([onComplete = std::move(onComplete)] { detail::RunCopy(onComplete); });
  }
  AdSize PortraitAnchoredAdaptiveBannerSize(int widthDp) const override {
    return AnchoredAdaptiveBannerSize(_core.screen, widthDp);
  }
  [[nodiscard]] std::unique_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                                         AdPosition position) override {
    BannerState state;
    // Banners, full-screen ads and consent forms draw from the same counter, so an id is not
    // repeated between them.
    state.id = _core.nextId++;
    state.adUnitId = std::string(adUnitId);
    state.size = size;
    state.position = position;
    return std::make_unique<SimBanner>(_core.weak_from_this(), std::move(state));
  }
  void LoadInterstitial(std::string_view adUnitId, const AdRequest&,
                        InterstitialLoadCallback onLoaded) override {
    Load<SimInterstitial>(adUnitId, std::move(onLoaded));
  }
  void LoadRewarded(std::string_view adUnitId, const AdRequest&,
                    RewardedLoadCallback onLoaded) override {
    Load<SimRewarded>(adUnitId, std::move(onLoaded));
  }

 private:
  // Shared by both full-screen formats. The ad object is built only when the latency is over and
  // the checks pass, and ownership goes to the callback as a unique_ptr.
  template <class Ad, class Callback>
  void Load(std::string_view adUnitId, Callback onLoaded) {
    _core.AfterLatency([this, unit = std::string(adUnitId), onLoaded = std::move(onLoaded)] {
      // An invalid id is rejected before the fill chance, so it uses up no random draw.
      if (!IsValidAdId(unit)) {
        detail::RunCopy(onLoaded, nullptr, AdError{kAdErrorInvalidRequest, "invalid ad unit id"});
      } else if (!_core.Chance(_core.config.fillPercent)) {
        detail::RunCopy(onLoaded, nullptr, AdError{kAdErrorNoFill, "no fill"});
      } else {
        detail::RunCopy(onLoaded,
                        std::make_unique<Ad>(_core.weak_from_this(), _core.nextId++, unit),
                        std::nullopt);
      }
    });
  }
  Core& _core;
};

namespace {

SimBanner::SimBanner(std::weak_ptr<SimulatedAds::Core> core, SimulatedAds::Core::BannerState state)
    : _core(std::move(core)), _state(std::move(state)) {
  // Queued work reaches the handlers through this pointer into the base class, so handlers set
  // after LoadAd but before delivery are still found.
  _state.events = &events;
  if (auto c = _core.lock()) c->banners[_state.id] = &_state;
}

SimBanner::~SimBanner() {
  // The strip is a child of the overlay, not of this object, and would stay on screen if not
  // destroyed here.
  if (Object* strip = _state.strip.Get()) strip->Destroy();
  if (auto core = _core.lock()) core->banners.erase(_state.id);
}

void SimBanner::LoadAd(const AdRequest&) {
  auto core = _core.lock();
  if (!core) return;
  const std::uint64_t id = _state.id;
  const std::uint64_t generation = ++_state.generation;
  SimulatedAds::Core* c = core.get();
  core->AfterLatency([c, id, generation] {
    auto it = c->banners.find(id);
    if (it == c->banners.end() || it->second->generation != generation) return;
    SimulatedAds::Core::BannerState& banner = *it->second;
    if (!IsValidAdId(banner.adUnitId) || !c->Chance(c->config.fillPercent)) {
      const AdError error = IsValidAdId(banner.adUnitId)
                                ? AdError{kAdErrorNoFill, "no fill"}
                                : AdError{kAdErrorInvalidRequest, "invalid ad unit id"};
      detail::RunCopy(banner.events->onFailedToLoad, error);
      return;
    }
    banner.loaded = true;
    if (!banner.strip.Get()) c->BuildStrip(banner);
    if (Object* strip = banner.strip.Get()) strip->SetActive(!banner.hidden);
    c->ScheduleBannerRefresh(id, generation);
    detail::RunCopy(banner.events->onLoaded);
  });
}

void SimBanner::Show() {
  _state.hidden = false;
  if (Object* strip = _state.strip.Get()) strip->SetActive(true);
}

void SimBanner::Hide() {
  // Remembered even when no strip exists yet. Hiding does not stop the refresh, so onLoaded keeps
  // arriving for a hidden banner.
  _state.hidden = true;
  if (Object* strip = _state.strip.Get()) strip->SetActive(false);
}

// Reads 0 until a load has succeeded, so a layout that reserves this height leaves no gap for a
// missing banner.
float SimBanner::GetHeightInPixels() const {
  auto core = _core.lock();
  if (!core || !_state.loaded) return 0;
  return static_cast<float>(DpToPixels(core->screen, _state.size.heightDp));
}

float SimBanner::GetWidthInPixels() const {
  auto core = _core.lock();
  if (!core || !_state.loaded) return 0;
  return static_cast<float>(DpToPixels(core->screen, _state.size.widthDp));
}

}  // namespace

// ---- consent ------------------------------------------------------------------------------

namespace {

class SimConsentForm final : public ConsentForm {
 public:
  SimConsentForm(std::weak_ptr<SimulatedAds::Core> core, std::uint64_t id)
      : _core(std::move(core)), _id(id) {
    if (auto c = _core.lock()) c->forms.insert(_id);
  }
  ~SimConsentForm() override {
    if (auto c = _core.lock()) c->forms.erase(_id);
  }
  // Both refusals are posted, so the callback comes on a later pass of the queue in those cases
  // too. Showing does not use the form up, and the same object can be shown again.
  void Show(ConsentCallback onDismissed) override {
    auto core = _core.lock();
    if (!core) return;
    if (core->config.consentFault == ConsentFault::Show) {
      core->Post([onDismissed = std::move(onDismissed)] {
        detail::RunCopy(onDismissed,
                        ConsentError{kAdErrorShowFailed, "the form could not be shown"});
      });
    } else if (core->showing) {
      core->Post([onDismissed = std::move(onDismissed)] {
        detail::RunCopy(onDismissed, ConsentError{kAdErrorAlreadyShowing, "an ad is on screen"});
      });
    } else {
      core->OpenConsentForm(std::move(onDismissed));
    }
  }

 private:
  std::weak_ptr<SimulatedAds::Core> _core;
  std::uint64_t _id;
};

}  // namespace

class SimulatedAds::Core::ConsentService final : public IConsentService {
 public:
  explicit ConsentService(Core& core) : _core(core) {}

  void RequestConsentInfoUpdate(const ConsentRequestParameters&,
                                ConsentCallback onUpdated) override {
    _core.AfterLatency([this, onUpdated = std::move(onUpdated)] {
      if (_core.config.consentFault == ConsentFault::Update) {
        // A failed update leaves the status and the form's availability as they were.
        detail::RunCopy(onUpdated, ConsentError{kAdErrorNetwork, "consent info update failed"});
        return;
      }
      // The requirement comes from the configuration; an answer given in this run stands.
      if (_core.consentStatus != ConsentStatus::Obtained) {
        _core.consentStatus =
            _core.config.consentRequired ? ConsentStatus::Required : ConsentStatus::NotRequired;
      }
      // Depends on the configuration alone, not on an earlier answer, so the form can be loaded
      // again and the choice changed.
      _core.formAvailable = _core.config.consentRequired;
      detail::RunCopy(onUpdated, std::nullopt);
    });
  }
  bool IsConsentFormAvailable() const override { return _core.formAvailable; }
  ConsentStatus GetConsentStatus() const override { return _core.consentStatus; }
  ConsentChoice GetConsentChoice() const override { return _core.consentChoice; }
  void LoadConsentForm(ConsentFormCallback onLoaded) override {
    _core.AfterLatency([this, onLoaded = std::move(onLoaded)] {
      if (_core.config.consentFault == ConsentFault::Load) {
        detail::RunCopy(onLoaded, nullptr,
                        ConsentError{kAdErrorNetwork, "consent form load failed"});
      } else if (!_core.formAvailable) {
        // Availability starts false and is set only by a successful info update, so a form loaded
        // before that update ends here.
        detail::RunCopy(onLoaded, nullptr,
                        ConsentError{kAdErrorInvalidRequest, "no consent form is available"});
      } else {
        detail::RunCopy(onLoaded,
                        std::make_unique<SimConsentForm>(_core.weak_from_this(), _core.nextId++),
                        std::nullopt);
      }
    });
  }

 private:
  Core& _core;
};

// ---- second network -----------------------------------------------------------------------

class SimulatedAds::Core::Video final : public IVideoAdClient {
 public:
  explicit Video(Core& core) : _core(core) {}

  void Initialize(std::string_view gameId, bool, VideoInitListener listener) override {
    // The id is checked now because gameId only views the caller's text, which may be gone when
    // the closure runs.
    _core.AfterLatency([this, valid = IsValidAdId(gameId), listener = std::move(listener)] {
      if (!valid) {
        detail::RunCopy(listener.onFailed, VideoInitError::InvalidArgument,
                        std::string("invalid game id"));
      } else if (_core.config.videoInitFails) {
        // This failure also clears an earlier success, whereas an invalid id leaves the flag
        // alone.
        _core.videoInitialized = false;
        detail::RunCopy(listener.onFailed, VideoInitError::Internal,
                        std::string("initialisation failed"));
      } else {
        _core.videoInitialized = true;
        detail::RunCopy(listener.onComplete);
      }
    });
  }
  bool IsInitialized() const override { return _core.videoInitialized; }
  void Load(std::string_view placementId, VideoLoadListener listener) override {
    _core.AfterLatency(
        [this, placement = std::string(placementId), listener = std::move(listener)] {
          const auto fail = [&](VideoLoadError error, const char* message) {
            detail::RunCopy(listener.onFailedToLoad, placement, error, std::string(message));
          };
          // Checked after the latency, not when Load is called. A Load issued right after
          // Initialize with the same latency therefore works: Initialize was queued first and runs
          // first.
          if (!_core.videoInitialized) {
            fail(VideoLoadError::Initialize, "not initialised");
          } else if (!IsKnownPlacement(placement)) {
            fail(VideoLoadError::InvalidArgument, "unknown placement");
          } else if (!_core.Chance(_core.config.videoFillPercent)) {
            fail(VideoLoadError::NoFill, "no fill");
          } else {
            _core.readyPlacements.insert(placement);
            detail::RunCopy(listener.onLoaded, placement);
          }
        });
  }
  void Show(std::string_view placementId, VideoShowListener listener) override {
    const std::string placement(placementId);
    // Failures are posted with copies of the text and listener, since the caller's arguments may
    // be gone by the time they are delivered.
    const auto fail = [&](VideoShowError error, const char* message) {
      _core.Post([placement, error, message = std::string(message), listener] {
        detail::RunCopy(listener.onShowFailure, placement, error, message);
      });
    };
    if (!_core.videoInitialized) return fail(VideoShowError::NotInitialized, "not initialised");
    // Erasing is both the test and the use: the placement is spent here, so even when a check
    // below refuses the show it has to be loaded again.
    if (_core.readyPlacements.erase(placement) == 0) {
      return fail(VideoShowError::NotReady, "placement not loaded");
    }
    if (_core.showing) return fail(VideoShowError::AlreadyShowing, "another ad is on screen");
    if (_core.Chance(_core.config.showFailPercent)) {
      return fail(VideoShowError::VideoPlayer, "the video could not be played");
    }
    const bool rewarded = IsRewardedPlacement(placement);
    // Rewarded videos can be closed from the start, at the cost of completion; others hold the
    // player for closeDelaySeconds.
    _core.OpenFullScreen(ScreenKind::Video, 0, placement,
                         rewarded ? 0 : _core.config.closeDelaySeconds, _core.config.videoSeconds);
    // Must follow OpenFullScreen, which creates the showing entry.
    _core.showing->videoListener = listener;
    _core.Post([placement, listener] { detail::RunCopy(listener.onShowStart, placement); });
  }

 private:
  Core& _core;
};

void SimulatedAds::Core::ScheduleBannerRefresh(std::uint64_t id, std::uint64_t generation) {
  // Zero or a negative period turns refreshing off.
  if (config.bannerRefreshSeconds <= 0) return;
  After(config.bannerRefreshSeconds, [this, id, generation] {
    auto it = banners.find(id);
    if (it == banners.end() || it->second->generation != generation) return;
    // The next refresh is queued before the handler runs, because the handler may destroy the
    // banner and invalidate the iterator. If it calls LoadAd instead, the new generation ends this
    // chain.
    ScheduleBannerRefresh(id, generation);
    detail::RunCopy(it->second->events->onLoaded);
  });
}

// ---- the overlay --------------------------------------------------------------------------

SimulatedAds::Core::~Core() {
  // The driver belongs to the engine's object and holds a bare pointer to this Core. Clearing tick
  // first means an Update that still comes calls nothing.
  if (OverlayDriver* d = driver.Get()) d->tick = nullptr;
  if (Object* o = overlay.Get()) o->Destroy();
}

void SimulatedAds::Core::Tick() {
  KeepOverlayInFront();
  // Runs before the queue is sorted out, so a reward posted by a video ending now is delivered in
  // this same tick.
  AdvanceScreen();
  const std::uint64_t cutoff = nextSeq;
  const Nanos now = Now();
  std::vector<Pending> due;
  std::vector<Pending> later;
  for (Pending& p : pending) {
    (p.due <= now && p.seq < cutoff ? due : later).push_back(std::move(p));
  }
  // The queue is replaced before a callback runs. What callbacks post lands in the new queue and
  // waits for the next tick, so a handler that keeps posting cannot trap this one.
  pending = std::move(later);
  // Orders by due time, then by queueing order. An entry queued at 1.0 with half a second of delay
  // runs after one posted at 1.2, while events posted together keep their order.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Pending& p : due) p.run();
}

void SimulatedAds::Core::KeepOverlayInFront() {
  Object* o = overlay.Get();
  if (o == nullptr || engine == nullptr) return;
  // Root objects created later would cover the ads, so the overlay moves back to the end, but only
  // when something has come after it.
  if (o->SiblingIndex() + 1 != engine->RootCount()) o->SetAsLastSibling();
}

Object* SimulatedAds::Core::NewScreen(const char* name) {
  Object* o = overlay.Get();
  // Callers take a null result as nothing to draw and still record the screen as showing.
  if (o == nullptr) return nullptr;
  Object* screenObject = o->CreateChild(name);
  screenObject->SetSize(winSize);
  // A full-screen image under everything: the ad is modal.
  AddImageChild(screenObject, "Dimmer", "", winSize, kDimmer, {0, 0});
  return screenObject;
}

void SimulatedAds::Core::OpenFullScreen(ScreenKind kind, std::uint64_t id, std::string placement,
                                        double closeAfter, double length) {
  Showing s;
  s.kind = kind;
  s.adId = id;
  s.placement = std::move(placement);
  s.start = Now();
  s.closeAfter = closeAfter;
  s.length = length;
  const bool isVideo = length > 0;
  const char* name = kind == ScreenKind::Interstitial ? "Interstitial"
                     : kind == ScreenKind::Rewarded   ? "Rewarded"
                                                      : "Video";
  if (Object* root = NewScreen(name)) {
    // On a screen wider than tall the card is low and wide: the title and the art on its left,
    // the words and the button on its right.
    const bool turned = winSize.x > winSize.y;
    const Vec2 cardSize = turned    ? Vec2{1000, isVideo ? 540.0f : 560.0f}
                          : isVideo ? Vec2{540, 700}
                                    : Vec2{540, 820};
    const float top = cardSize.y / 2;
    const auto at = [turned](Vec2 upright, Vec2 sideways) { return turned ? sideways : upright; };
    Object* card = AddImageChild(root, "Card", "Images/popup", cardSize, kWhite, {0, 0});
    Object* badge =
        AddImageChild(card, "Badge", "", {56, 30}, kYellow, {-cardSize.x / 2 + 50, top - 40});
    AddLabelChild(badge, "Text", "AD", 22, kBlack, {52, 28}, {0, 0});
    AddImageChild(card, "Title", "Images/title", {}, kWhite,
                  at({0, top - 120}, {-250, top - (isVideo ? 140.0f : 130.0f)}))
        ->SetLocalScale(0.9f);
    Object* art = AddImageChild(card, "Art", "Images/g_free_coins", {}, kWhite,
                                at({0, isVideo ? top - 300 : top - 340}, {-250, -80}));
    art->SetLocalScale(isVideo || turned ? 1.0f : 1.3f);
    if (isVideo) {
      const bool rewarded = kind == ScreenKind::Rewarded || IsRewardedPlacement(s.placement);
      AddLabelChild(card, "Headline",
                    rewarded ? "WATCH TO THE END FOR YOUR REWARD" : "SPONSORED VIDEO", 28, kWhite,
                    {460, 40}, at({0, -top + 250}, {250, 130}));
      Object* track = AddImageChild(card, "Progress", "", {440, 26}, {0.1f, 0.1f, 0.1f, 1},
                                    at({0, -top + 190}, {250, 60}));
      Object* fill = AddImageChild(track, "Fill", "", {0, 26}, {0.25f, 0.85f, 0.3f, 1}, {-220, 0});
      s.fill = fill;
      s.remaining = &AddLabelChild(card, "Remaining", "", 26, kYellow, {440, 40},
                                   at({0, -top + 140}, {250, 10}))
                         ->GetObject();
      MakeButton(card, "Install", "Images/bt_green", {300, 80}, at({0, -top + 70}, {250, -110}),
                 "PLAY NOW", [this] { ClickInstall(); });
    } else {
      AddLabelChild(card, "Headline", "22 VIDEO POKER TABLES", 36, kYellow, {480, 50},
                    at({0, -top + 290}, {250, 120}))
          ->GetObject()
          .AddComponent<Outline>(kBlack);
      AddLabelChild(card, "Body", "Free coins every four hours.\nDeal, hold, draw and double up!",
                    26, kWhite, {460, 80}, at({0, -top + 210}, {250, 30}));
      MakeButton(card, "Install", "Images/bt_green", {320, 96}, at({0, -top + 100}, {250, -120}),
                 "PLAY NOW", [this] { ClickInstall(); });
    }
    // A finger's size on every screen the game is laid out for.
    Object* close = &MakeButton(card, "Close", "Images/bt_close", {80, 80},
                                {cardSize.x / 2 - 20, top - 20}, {}, [this] { CloseScreen(); })
                         ->GetObject();
    s.close = close;
    // Wholly inside the card's corner, not across its border.
    constexpr float kBadge = 44;
    constexpr float kBadgeMargin = 12;
    Object* countdown = AddImageChild(
        card, "Countdown", "", {kBadge, kBadge}, {0, 0, 0, 0.6f},
        {cardSize.x / 2 - kBadgeMargin - kBadge / 2, top - kBadgeMargin - kBadge / 2});
    AddLabelChild(countdown, "Text", "", 26, kWhite, {40, 40}, {0, 0});
    s.countdown = countdown;
    s.screen = root;
  }
  showing = std::move(s);
  AdvanceScreen();
  if (kind != ScreenKind::Video) {
    PostFullScreen(id, [](FullScreenAdEvents& e) { detail::RunCopy(e.onOpened); });
    PostFullScreen(id, [](FullScreenAdEvents& e) { detail::RunCopy(e.onImpression); });
    PostFullScreen(id, [](FullScreenAdEvents& e) { detail::RunCopy(e.onPaid, HouseAdValue()); });
  }
}

void SimulatedAds::Core::AdvanceScreen() {
  if (!showing) return;
  Showing& s = *showing;
  // Progress is worked out from the start time, not added up frame by frame, so a long frame does
  // not distort it.
  const double elapsed = NanosToSeconds(Now() - s.start);
  if (s.length > 0 && !s.finished) {
    const double fraction = std::min(1.0, elapsed / s.length);
    if (Object* fill = s.fill.Get()) {
      // The bar is placed by its centre, so it shifts as it grows to keep its left edge still. At
      // 6 seconds of 15 it is 176 wide and centred at -220 + 88 = -132.
      const float w = static_cast<float>(440 * fraction);
      fill->SetSize({w, 26});
      fill->SetLocalPosition(-220 + w / 2, 0);
    }
    if (elapsed >= s.length) {
      // Together with the check above, this makes the end of a video count once, and so the reward
      // is posted once.
      s.finished = true;
      s.closable = true;
      if (s.kind == ScreenKind::Rewarded) {
        // Takes copies because showing may be reset before this runs. The reward is dropped if the
        // game has destroyed the ad by then.
        Post([this, id = s.adId, fn = s.onEarned, reward = s.reward] {
          if (fullScreen.count(id) != 0) detail::RunCopy(fn, reward);
        });
      }
    }
  }
  // Only video screens have this label; for the others the handle is empty.
  if (Label* remaining = s.remaining.Get() ? s.remaining->GetComponent<Label>() : nullptr) {
    remaining->SetText(s.finished ? "THANKS FOR WATCHING"
                                  : "ENDS IN " + SecondsText(s.length - elapsed) + " S");
  }
  // Once set, closable stays set for the life of the screen.
  if (!s.closable && elapsed >= s.closeAfter) s.closable = true;
  if (Object* close = s.close.Get()) close->SetActive(s.closable);
  if (Object* countdown = s.countdown.Get()) {
    countdown->SetActive(!s.closable);
    // Finds the label by the name given to it in OpenFullScreen, so the two strings must match.
    if (Object* text = countdown->Find("Text")) {
      text->GetComponent<Label>()->SetText(SecondsText(s.closeAfter - elapsed));
    }
  }
}

// Frees the slot without firing an event, so callers that owe the game a callback must take it out
// of showing first.
void SimulatedAds::Core::TearDownScreen() {
  if (!showing) return;
  if (Object* o = showing->screen.Get()) o->Destroy();
  showing.reset();
}

void SimulatedAds::Core::CloseScreen() {
  if (!showing || !showing->closable) return;
  // Moved out because TearDownScreen resets showing, while the events below still need its id and
  // listener. With the slot already free when they arrive, a handler can open the next ad.
  const Showing s = std::move(*showing);
  TearDownScreen();
  switch (s.kind) {
    case ScreenKind::Interstitial:
    case ScreenKind::Rewarded:
      PostFullScreen(s.adId, [](FullScreenAdEvents& e) { detail::RunCopy(e.onClosed); });
      break;
    case ScreenKind::Video: {
      // Closing a 15-second video at 10 seconds reports Skipped; after 15 it reports Completed.
      const ShowCompletionState state =
          s.finished ? ShowCompletionState::Completed : ShowCompletionState::Skipped;
      Post([placement = s.placement, listener = s.videoListener, state] {
        detail::RunCopy(listener.onShowComplete, placement, state);
      });
      break;
    }
    // The form has no close button; it ends through Answer.
    case ScreenKind::Consent:
      break;
  }
}

// Only reports the click. The screen stays up and its timer keeps running.
void SimulatedAds::Core::ClickInstall() {
  if (!showing) return;
  if (showing->kind == ScreenKind::Video) {
    Post([placement = showing->placement, listener = showing->videoListener] {
      detail::RunCopy(listener.onShowClick, placement);
    });
  } else {
    PostFullScreen(showing->adId, [](FullScreenAdEvents& e) { detail::RunCopy(e.onClicked); });
  }
}

void SimulatedAds::Core::OpenConsentForm(ConsentCallback onDismissed) {
  Showing s;
  s.kind = ScreenKind::Consent;
  s.start = Now();
  s.closable = true;
  s.onDismissed = std::move(onDismissed);
  if (Object* root = NewScreen("ConsentForm")) {
    Object* card = AddImageChild(root, "Card", "Images/popup", {540, 600}, kWhite, {0, 0});
    AddLabelChild(card, "Title", "YOUR PRIVACY", 40, kYellow, {460, 60}, {0, 220})
        ->GetObject()
        .AddComponent<Outline>(kBlack);
    AddLabelChild(card, "Body",
                  "Cardwright shows ads to keep the game free. May our ad partners use data from "
                  "this device to choose the ads you see?\n\nYou can play either way.",
                  26, kWhite, {470, 200}, {0, 70});
    MakeButton(card, "Consent", "Images/bt_green", {400, 90}, {0, -110}, "CONSENT",
               [this] { Answer(ConsentChoice::Consented); });
    MakeButton(card, "DoNotConsent", "Images/bt_gray", {400, 90}, {0, -215}, "DO NOT CONSENT",
               [this] { Answer(ConsentChoice::Declined); });
    s.screen = root;
  }
  showing = std::move(s);
}

void SimulatedAds::Core::Answer(ConsentChoice choice) {
  if (!showing || showing->kind != ScreenKind::Consent) return;
  // Taken out before the teardown, which would destroy it along with showing.
  ConsentCallback onDismissed = std::move(showing->onDismissed);
  TearDownScreen();
  // Stored before the callback is posted, so a handler that asks for the status or choice sees the
  // new answer. Declining also counts as Obtained; only the choice tells the two apart.
  consentChoice = choice;
  consentStatus = ConsentStatus::Obtained;
  Post([onDismissed = std::move(onDismissed)] { detail::RunCopy(onDismissed, std::nullopt); });
}

// ---- the owner ----------------------------------------------------------------------------

SimulatedAds::SimulatedAds(ILog& log, const ScreenMetrics& screen, SimulatedAdsConfig config)
    : _core(std::make_shared<Core>(log, screen, config)) {
  // The services refer back to Core by plain reference, since Core owns them and a shared pointer
  // would form a cycle.
  _core->client = std::make_unique<Core::Client>(*_core);
  _core->consent = std::make_unique<Core::ConsentService>(*_core);
  _core->video = std::make_unique<Core::Video>(*_core);
}

SimulatedAds::SimulatedAds(Engine& engine, Vec2 winSize, ILog& log, const ScreenMetrics& screen,
                           SimulatedAdsConfig config)
    : SimulatedAds(log, screen, config) {
  Attach(engine, winSize);
}

// Once Core is released, ads the game still holds can no longer lock it, and their Show calls
// return without a callback.
SimulatedAds::~SimulatedAds() = default;

void SimulatedAds::Attach(Engine& engine, Vec2 winSize) {
  // A second call is ignored, so the first engine stays in use.
  if (_core->engine != nullptr) return;
  _core->engine = &engine;
  _core->winSize = winSize;
  // The banner's picture is decoded with the rest at start-up, not in the frame it first shows.
  engine.Sprites().Prefetch(kBannerIcon);
  Object* overlay = engine.CreateObject("AdOverlay");
  overlay->SetSize(winSize);
  auto* driver = overlay->AddComponent<OverlayDriver>();
  Core* core = _core.get();
  // Captures a bare pointer, so the engine's object does not keep Core alive; Core's destructor
  // clears it.
  driver->tick = [core] { core->Tick(); };
  _core->overlay = overlay;
  _core->driver = driver;
}

void SimulatedAds::Core::BuildStrip(BannerState& banner) {
  Core* c = this;
  Object* parent = c->overlay.Get();
  if (parent != nullptr) {
    const float h =
        c->PixelsToUnits(static_cast<float>(DpToPixels(c->screen, banner.size.heightDp)));
    const float w =
        std::min(c->winSize.x,
                 c->PixelsToUnits(static_cast<float>(DpToPixels(c->screen, banner.size.widthDp))));
    // On the safe area's edge, clear of a notch or a home indicator, where the game keeps its
    // strip free.
    const bool hasSafeArea = c->screen.safeHeight > 0;
    const float bottomInset =
        hasSafeArea ? c->PixelsToUnits(static_cast<float>(c->screen.safeY)) : 0.0f;
    const float topInset = hasSafeArea
                               ? c->PixelsToUnits(static_cast<float>(
                                     c->screen.height - c->screen.safeY - c->screen.safeHeight))
                               : 0.0f;
    const float y = banner.position == AdPosition::Bottom
                        ? -c->winSize.y / 2 + std::max(0.0f, bottomInset) + h / 2
                        : c->winSize.y / 2 - std::max(0.0f, topInset) - h / 2;
    Object* strip = AddImageChild(parent, "Banner", "", {w, h}, {0.06f, 0.09f, 0.22f, 1}, {0, y});
    // Behind the full-screen ads, over the game.
    strip->SetAsFirstSibling();
    AddImageChild(strip, "Edge", "", {w, 2}, kYellow, {0, h / 2 - 1});
    Object* icon = AddImageChild(strip, "Icon", kBannerIcon, {}, kWhite, {0, 0});
    const float iconScale = (h * 0.8f) / std::max(1.0f, icon->Size().y);
    icon->SetLocalScale(iconScale);
    icon->SetLocalPosition(-w / 2 + 10 + icon->Size().x * iconScale / 2, 0);
    const float textLeft = -w / 2 + 20 + icon->Size().x * iconScale;
    const float textWidth = w / 2 - 90 - textLeft;
    AddLabelChild(strip, "Text", "CARDWRIGHT\n<size=20>22 video poker tables. Play free!</size>",
                  26, kWhite, {textWidth, h * 0.9f}, {textLeft + textWidth / 2, 0})
        ->SetRichText(true);
    Object* badge = AddImageChild(strip, "Badge", "", {48, 26}, kYellow, {w / 2 - 40, h / 2 - 19});
    AddLabelChild(badge, "Text", "AD", 20, kBlack, {44, 24}, {0, 0});
    banner.strip = strip;
  }
}

void SimulatedAds::Resize(Vec2 winSize, const ScreenMetrics& screen) {
  _core->winSize = winSize;
  _core->screen = screen;
  if (Object* overlay = _core->overlay.Get()) overlay->SetSize(winSize);
  // A shown banner is made again for the new edge; a full-screen ad is fitted whole.
  for (auto& [id, banner] : _core->banners) {
    if (Object* strip = banner->strip.Get()) {
      strip->Destroy();
      banner->strip = ObjectHandle();
      if (banner->loaded) {
        _core->BuildStrip(*banner);
        if (Object* made = banner->strip.Get()) made->SetActive(!banner->hidden);
      }
    }
  }
  if (_core->showing) {
    if (Object* shown = _core->showing->screen.Get()) {
      shown->SetSize(winSize);
      if (Object* dimmer = shown->Find("Dimmer")) dimmer->SetSize(winSize);
      if (Object* card = shown->Find("Card")) {
        const Vec2 size = card->Size();
        card->SetLocalScale(std::min({1.0f, (winSize.x - 20) / std::max(1.0f, size.x),
                                      (winSize.y - 20) / std::max(1.0f, size.y)}));
      }
    }
  }
}

IAdClient& SimulatedAds::Client() {
  return *_core->client;
}
IConsentService& SimulatedAds::Consent() {
  return *_core->consent;
}
IVideoAdClient& SimulatedAds::Video() {
  return *_core->video;
}
// Changes reach requests already waiting, because fill chances and faults are read at delivery.
// The latency is fixed when the request is made.
SimulatedAdsConfig& SimulatedAds::Config() {
  return _core->config;
}
// Null before Attach.
Object* SimulatedAds::Overlay() const {
  return _core->overlay.Get();
}

}  // namespace cw
