/*
 * Drives the simulated ad networks through a real engine, without drawing, and checks what the
 * game would see: callbacks, events, consent states and the objects under the AdOverlay root.
 * Requests are answered on later frames, so the tests step a frame driver past a known latency
 * before they look. Taps go through the engine's pointers, which lets a counting button in the
 * game view prove whether an ad blocks input. The fixture holds the engine, the driver and the
 * ads, and its load helpers return an ad ready to show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/desktop/simulated_ads.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/headless/script_runner.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "root_views.hpp"
#include "widgets/image.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

constexpr Vec2 kWin{640, 1136};

// The step lengths in the tests are chosen around these values: 0.45 s is before an answer and
// 0.55 s after it, 2.9 s and 3.1 s lie on either side of the close delay, and 5.5 s is past the
// end of a video.
SimulatedAdsConfig QuickConfig() {
  SimulatedAdsConfig config;
  config.latencySeconds = 0.5;
  config.closeDelaySeconds = 3;
  config.videoSeconds = 5;
  return config;
}

// The networks attached before the app's four roots exist, as at start-up; a button of the game
// lies under the middle of the screen.
class SimulatedAdsTest : public ::testing::Test {
 protected:
  // The config is a parameter so that a derived fixture can set it before the ads are built. The
  // ads are a member and so exist before this body creates the app's roots.
  explicit SimulatedAdsTest(SimulatedAdsConfig config = QuickConfig())
      : ads(engine, kWin, log, kReferenceScreen, config) {
    app::CreateRootViews(engine, kWin);
    Object* under = engine.Find("GameView")->CreateChild("Under");
    // The button fills the window, so a tap anywhere that no ad catches is counted.
    under->SetSize(kWin);
    under->AddComponent<Image>();
    under->AddComponent<Button>()->AddListener([this] { ++gameTaps; });
  }

  // A tap needs frames to be processed, so the callback steps the driver and the engine's clock
  // moves on with each tap. A missing object fails the test here but returns only from this
  // helper.
  void Tap(Object* object) {
    ASSERT_NE(object, nullptr);
    TapAt(engine.Pointers(), TapPoint(*object), [this] { driver.Step(); });
  }
  void TapCentre() { Tap(engine.FindByPath("GameView/Under")); }
  Object* Find(const char* path) { return engine.FindByPath(path); }
  // False both for a missing object and for an inactive one; a test that must tell them apart also
  // uses Find.
  bool Active(const char* path) {
    Object* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }

  // The callback fills a local, so the answer has to come within the step below, which is exactly
  // the latency. The result is null if no ad was delivered, and callers assert on that.
  std::unique_ptr<InterstitialAd> LoadInterstitial() {
    std::unique_ptr<InterstitialAd> loaded;
    ads.Client().LoadInterstitial(
        "unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto) { loaded = std::move(ad); });
    driver.StepSeconds(0.5);
    return loaded;
  }
  std::unique_ptr<RewardedAd> LoadRewarded() {
    std::unique_ptr<RewardedAd> loaded;
    ads.Client().LoadRewarded(
        "unit", {}, [&](std::unique_ptr<RewardedAd> ad, auto) { loaded = std::move(ad); });
    driver.StepSeconds(0.5);
    return loaded;
  }

  // The order of these members matters: the driver and the ads are built from the engine and the
  // log, so they are declared after what they use and are destroyed before it.
  Engine engine;
  FrameDriver driver{engine};
  RecordingLog log;
  SimulatedAds ads;
  int gameTaps = 0;
};

// Sizes in dp come from pixels by 160 / density. For the second case 1080 * 160 / 400 = 432 dp of
// width, the height is 432 * 100 / 640 = 67.5, rounded to 68 dp, and 68 * 2.5 gives 170 px. For
// the third, 1536 * 160 / 264 = 930.9 is cut to 930 dp, and 90 * 1.65 = 148.5 px rounds up to 149.
TEST(AdaptiveBannerSize, FollowsWidthAndDensityWithinBounds) {
  struct Case {
    ScreenMetrics screen;
    AdSize size;
    int heightPx;
  };
  const Case cases[] = {
      {kReferenceScreen, {314, 50}, 102},                     // 50 dp floor
      {{1080, 2400, 0, 0, 1080, 2320, 400}, {432, 68}, 170},  // in proportion to width
      {{1536, 2048, 0, 0, 1536, 2048, 264}, {930, 90}, 149},  // 90 dp ceiling
      {{2000, 300, 0, 0, 2000, 300, 160}, {2000, 45}, 45},    // 15 % of a short screen
  };
  for (const Case& c : cases) {
    const AdSize size = AnchoredAdaptiveBannerSize(c.screen, kFullWidth);
    EXPECT_EQ(size, c.size) << c.screen.width;
    EXPECT_EQ(DpToPixels(c.screen, size.heightDp), c.heightPx) << c.screen.width;
  }
  // A given width: 100 dp by width, capped at 15 % of 557 dp of height.
  EXPECT_EQ(AnchoredAdaptiveBannerSize(kReferenceScreen, 640).heightDp, 83);
}

// The overlay starts as root 0 because the ads are built first, and the four app roots then follow
// it. One step has to move it back to the end, which keeps ads above the game.
TEST_F(SimulatedAdsTest, OverlayIsKeptAsTheLastRoot) {
  ASSERT_EQ(engine.Root(0), ads.Overlay());
  driver.Step();
  EXPECT_EQ(engine.Root(engine.RootCount() - 1), ads.Overlay());
  EXPECT_EQ(ads.Overlay()->Name(), "AdOverlay");
}

TEST_F(SimulatedAdsTest, BannerLoadsAfterTheLatencyAndReportsItsHeight) {
  const AdSize size = ads.Client().PortraitAnchoredAdaptiveBannerSize(kFullWidth);
  std::unique_ptr<BannerView> banner = ads.Client().CreateBanner("unit", size, AdPosition::Bottom);
  int loads = 0;
  float reported = -1;
  // The height is read inside the handler on purpose: it must already be valid when the load is
  // reported, as a game would lay out its screen from there.
  banner->events.onLoaded = [&] {
    ++loads;
    reported = banner->GetHeightInPixels();
  };
  banner->LoadAd({});
  // 0.45 s is just short of the 0.5 s latency, so there is no event, no height and no strip yet;
  // the next 0.1 s crosses it.
  driver.StepSeconds(0.45);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(banner->GetHeightInPixels(), 0);
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
  driver.StepSeconds(0.1);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(reported, 102);
  Object* strip = Find("AdOverlay/Banner");
  ASSERT_NE(strip, nullptr);
  // Full width, 102 px (one unit per pixel here), standing on the bottom edge.
  EXPECT_EQ(strip->Size().x, 640);
  EXPECT_FLOAT_EQ(strip->Size().y, 102);
  // Positions are measured from the centre of the window, so the bottom edge is at -1136 / 2 =
  // -568, and the strip's own position is its centre.
  EXPECT_FLOAT_EQ(strip->LocalPosition().y - strip->Size().y / 2, -568);

  // Hiding keeps the strip object and only makes it inactive, so showing it again needs no new
  // load.
  banner->Hide();
  EXPECT_FALSE(Active("AdOverlay/Banner"));
  banner->Show();
  EXPECT_TRUE(Active("AdOverlay/Banner"));
  // Its own refresh reports a load again.
  driver.StepSeconds(60);
  EXPECT_EQ(loads, 2);
  // The strip belongs to the banner view: dropping the view removes it by the next step.
  banner.reset();
  driver.Step();
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
}

// The strip stands on the safe area's bottom edge, above a home indicator's inset, and hangs
// from its top edge under a notch.
TEST(SimulatedAdsBanner, StaysInsideTheSafeArea) {
  struct Case {
    const char* device;
    AdPosition position;
  };
  for (const Case& c :
       {Case{"reference", AdPosition::Bottom}, Case{"phone-notch", AdPosition::Bottom},
        Case{"phone-notch", AdPosition::Top}}) {
    SCOPED_TRACE(c.device);
    const std::optional<ScreenMetrics> screen = FindDeviceProfile(c.device);
    ASSERT_TRUE(screen);
    // The window is 640 units wide on every device, so one scale converts pixels to units and the
    // window's height follows from the screen's shape.
    const float unitsPerPixel = kWin.x / static_cast<float>(screen->width);
    const Vec2 win{kWin.x, static_cast<float>(screen->height) * unitsPerPixel};
    Engine engine;
    RecordingLog log;
    SimulatedAds ads(engine, win, log, *screen, QuickConfig());
    FrameDriver driver(engine);
    std::unique_ptr<BannerView> banner = ads.Client().CreateBanner(
        "unit", ads.Client().PortraitAnchoredAdaptiveBannerSize(kFullWidth), c.position);
    banner->LoadAd({});
    driver.StepSeconds(1);
    Object* strip = engine.FindByPath("AdOverlay/Banner");
    ASSERT_NE(strip, nullptr);
    // The safe area's offset is counted upwards from the bottom of the screen, while the window's
    // origin is its centre, hence the start at minus half the height.
    const float safeBottom = -win.y / 2 + static_cast<float>(screen->safeY) * unitsPerPixel;
    const float safeTop = safeBottom + static_cast<float>(screen->safeHeight) * unitsPerPixel;
    const float y = strip->LocalPosition().y;
    const float h = strip->Size().y;
    if (c.position == AdPosition::Bottom) {
      EXPECT_NEAR(y - h / 2, safeBottom, 0.01f);
    } else {
      EXPECT_NEAR(y + h / 2, safeTop, 0.01f);
    }
  }
}

// The close countdown's badge lies wholly inside the card of every full-screen ad (the rewarded
// one keeps it hidden, as it may be closed at once, but lays it out the same).
TEST_F(SimulatedAdsTest, TheCountdownBadgeLiesInsideTheCard) {
  // Both ads can be loaded side by side, but only one can be on screen, so the first is dropped
  // and a frame stepped before the second is shown.
  std::unique_ptr<InterstitialAd> interstitial = LoadInterstitial();
  std::unique_ptr<RewardedAd> rewarded = LoadRewarded();
  ASSERT_NE(interstitial, nullptr);
  ASSERT_NE(rewarded, nullptr);
  const auto inside = [&](const char* screen) {
    SCOPED_TRACE(screen);
    Object* card = Find((std::string("AdOverlay/") + screen + "/Card").c_str());
    ASSERT_NE(card, nullptr);
    Object* badge = card->Find("Countdown");
    ASSERT_NE(badge, nullptr);
    // The badge's position is relative to the card's centre. Its distance from there plus half its
    // size must not exceed half the card, on both axes.
    const Vec3 at = badge->LocalPosition();
    EXPECT_LE(std::abs(at.x) + badge->Size().x / 2, card->Size().x / 2);
    EXPECT_LE(std::abs(at.y) + badge->Size().y / 2, card->Size().y / 2);
  };
  interstitial->Show();
  driver.Step();
  inside("Interstitial");
  interstitial.reset();
  driver.Step();
  rewarded->Show([](const AdReward&) {});
  driver.Step();
  inside("Rewarded");
}

// A caller can rely on this to finish its own set-up after a request, before any answer reaches
// it.
TEST_F(SimulatedAdsTest, AnswersComeOnALaterFrameNeverInsideTheCall) {
  bool initialised = false;
  ads.Client().Initialize([&] { initialised = true; });
  EXPECT_FALSE(initialised);
  driver.StepSeconds(0.5);
  EXPECT_TRUE(initialised);
}

class NoFillTest : public SimulatedAdsTest {
 protected:
  // The config is built in a lambda because it must be complete before the base constructor
  // creates the ads.
  NoFillTest()
      : SimulatedAdsTest([] {
          SimulatedAdsConfig config = QuickConfig();
          config.fillPercent = 0;
          return config;
        }()) {}
};

// The starting values are chosen so that a callback that never ran would fail the test: gotAd
// starts true and the error starts empty. Stepping 2 s, four latencies, also shows that the
// failure is answered once and not repeated. An interstitial reports it through the load callback,
// a banner through its event.
TEST_F(NoFillTest, NothingLoads) {
  int answers = 0;
  std::optional<AdError> error;
  bool gotAd = true;
  ads.Client().LoadInterstitial("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, auto e) {
    ++answers;
    gotAd = ad != nullptr;
    error = e;
  });
  std::optional<AdError> bannerError;
  auto banner = ads.Client().CreateBanner("unit", {314, 50}, AdPosition::Bottom);
  banner->events.onFailedToLoad = [&](const AdError& e) { bannerError = e; };
  banner->LoadAd({});
  driver.StepSeconds(2);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(gotAd);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, kAdErrorNoFill);
  ASSERT_TRUE(bannerError.has_value());
  EXPECT_EQ(banner->GetHeightInPixels(), 0);
  EXPECT_EQ(Find("AdOverlay/Banner"), nullptr);
}

TEST_F(SimulatedAdsTest, InterstitialIsModalClosesAfterTheDelayAndReportsOnce) {
  std::unique_ptr<InterstitialAd> ad = LoadInterstitial();
  ASSERT_NE(ad, nullptr);
  EXPECT_TRUE(ad->CanShowAd());
  int opened = 0, closed = 0, clicked = 0, paid = 0;
  ad->events.onOpened = [&] { ++opened; };
  // Counts before the reset, because dropping the ad can destroy this very handler while it runs.
  // The simulation has to survive losing the ad in the middle of its own event.
  ad->events.onClosed = [&] {
    ++closed;
    ad.reset();  // the game drops it from its own handler
  };
  ad->events.onClicked = [&] { ++clicked; };
  ad->events.onPaid = [&](const AdValue& value) {
    ++paid;
    EXPECT_EQ(value.currencyCode, "USD");
  };
  ad->Show();
  // The ad is used up as soon as Show is called, although its opened and paid events come only
  // with the next frame.
  EXPECT_FALSE(ad->CanShowAd());
  driver.Step();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(paid, 1);
  ASSERT_NE(Find("AdOverlay/Interstitial"), nullptr);

  TapCentre();  // lands on the ad's dimmer, not on the game
  EXPECT_EQ(gameTaps, 0);
  Tap(Find("AdOverlay/Interstitial/Card/Install"));
  EXPECT_EQ(clicked, 1);

  // Loading took 0.5 s, so the show was at 0.5 s and the target is 3.4 s on the engine's clock.
  // The taps above have used some frames, and subtracting the current time allows for them: at 0.6
  // s this would step 2.8 s.
  driver.StepSeconds(2.9 - engine.Time() + 0.5);  // that is, 2.9 s after the show
  EXPECT_FALSE(Active("AdOverlay/Interstitial/Card/Close"));
  EXPECT_TRUE(Active("AdOverlay/Interstitial/Card/Countdown"));
  // Now about 3.1 s after the show, past the 3 s delay, so the countdown has given way to the
  // close button.
  driver.StepSeconds(0.2);
  EXPECT_TRUE(Active("AdOverlay/Interstitial/Card/Close"));
  Tap(Find("AdOverlay/Interstitial/Card/Close"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ad, nullptr);
  driver.Step();
  EXPECT_EQ(Find("AdOverlay/Interstitial"), nullptr);
  // Waiting on shows that no second close event follows, and the last tap shows that the game gets
  // its input back.
  driver.StepSeconds(5);
  EXPECT_EQ(closed, 1);
  TapCentre();
  EXPECT_EQ(gameTaps, 1);
}

// A failed show still uses up the ad, so the second attempt reports a different code, not ready
// instead of show failed. No closed event follows either failure, so a game that waits for an ad
// to end must listen for both events.
TEST_F(SimulatedAdsTest, ShowFailuresAreEvents) {
  ads.Config().showFailPercent = 100;
  std::unique_ptr<InterstitialAd> ad = LoadInterstitial();
  ASSERT_NE(ad, nullptr);
  std::vector<int> failures;
  int closed = 0;
  ad->events.onFailedToShow = [&](const AdError& e) { failures.push_back(e.code); };
  ad->events.onClosed = [&] { ++closed; };
  ad->Show();
  EXPECT_TRUE(failures.empty());  // not inside the call
  driver.Step();
  EXPECT_EQ(failures, std::vector<int>{kAdErrorShowFailed});
  EXPECT_EQ(Find("AdOverlay/Interstitial"), nullptr);
  ad->Show();  // used up
  driver.Step();
  EXPECT_EQ(failures, (std::vector<int>{kAdErrorShowFailed, kAdErrorNotReady}));
  EXPECT_EQ(closed, 0);
}

// Both shows happen before a frame is stepped: the first call alone claims the screen, and the
// second is turned away with its own error on the next step.
TEST_F(SimulatedAdsTest, OneFullScreenAdAtATime) {
  std::unique_ptr<InterstitialAd> first = LoadInterstitial();
  std::unique_ptr<InterstitialAd> second = LoadInterstitial();
  ASSERT_TRUE(first && second);
  std::optional<int> code;
  second->events.onFailedToShow = [&](const AdError& e) { code = e.code; };
  first->Show();
  second->Show();
  driver.Step();
  EXPECT_EQ(code, kAdErrorAlreadyShowing);
  // Dropping the ad on screen takes it away without events.
  first.reset();
  driver.Step();
  EXPECT_EQ(Find("AdOverlay/Interstitial"), nullptr);
}

// Closing at 1 s of a 5 s video pays nothing, while closing at 5.5 s pays once. The recorded order
// also fixes that the reward comes before the closed event.
TEST_F(SimulatedAdsTest, RewardedAdPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    double closeAt;  // seconds after the show
    int rewards;
  };
  for (const Case c : {Case{1.0, 0}, Case{5.5, 1}}) {
    std::unique_ptr<RewardedAd> ad = LoadRewarded();
    ASSERT_NE(ad, nullptr);
    std::vector<std::string> order;
    ad->events.onClosed = [&] { order.emplace_back("closed"); };
    ad->Show([&](const AdReward& reward) {
      order.emplace_back("reward");
      EXPECT_GT(reward.amount, 0);
    });
    driver.StepSeconds(c.closeAt);
    // Skipping is possible at once; the bar fills over the video's length.
    ASSERT_TRUE(Active("AdOverlay/Rewarded/Card/Close"));
    // The full bar is 440 wide: at 1 s it should be 440 * 1 / 5 = 88, and at 5.5 s the minimum
    // holds it at 440. The tolerance of 10 is about 0.11 s of video, enough for the frame steps.
    const float fill = Find("AdOverlay/Rewarded/Card/Progress/Fill")->Size().x;
    EXPECT_NEAR(fill, 440 * std::min(1.0, c.closeAt / 5), 10);
    Tap(Find("AdOverlay/Rewarded/Card/Close"));
    // In the first case this runs well past the moment the video would have ended, so a reward
    // paid late would show up in the list.
    driver.StepSeconds(6);
    const std::vector<std::string> expected = c.rewards == 1
                                                  ? std::vector<std::string>{"reward", "closed"}
                                                  : std::vector<std::string>{"closed"};
    EXPECT_EQ(order, expected) << c.closeAt;
    EXPECT_EQ(Find("AdOverlay/Rewarded"), nullptr);
  }
}

// One list collects the events of all three listeners, so the final comparison checks their order
// as well as their number. Placement names are part of each entry because the same listeners serve
// several requests.
TEST_F(SimulatedAdsTest, SecondNetworkPlacements) {
  std::vector<std::string> events;
  VideoInitListener init;
  init.onComplete = [&] { events.emplace_back("init"); };
  VideoLoadListener load;
  load.onLoaded = [&](const std::string& p) { events.push_back("loaded " + p); };
  load.onFailedToLoad = [&](const std::string& p, VideoLoadError, const std::string&) {
    events.push_back("load failed " + p);
  };
  VideoShowListener show;
  show.onShowStart = [&](const std::string& p) { events.push_back("start " + p); };
  show.onShowFailure = [&](const std::string& p, VideoShowError, const std::string&) {
    events.push_back("show failed " + p);
  };
  show.onShowComplete = [&](const std::string& p, ShowCompletionState state) {
    events.push_back("complete " + p +
                     (state == ShowCompletionState::Completed ? " completed" : " skipped"));
  };
  IVideoAdClient& video = ads.Video();
  // This request fails, and its failure is reported ahead of the initialisation that was asked for
  // after it.
  video.Load("Android_Rewarded", load);  // before initialisation
  video.Initialize("5500001", true, init);
  driver.StepSeconds(0.5);
  EXPECT_TRUE(video.IsInitialized());
  // Three requests in one frame: a show without a load, a load for an unknown placement and a
  // valid load. Their answers arrive in the order they were made.
  video.Show("Android_Rewarded", show);  // not loaded
  video.Load("Elsewhere", load);
  video.Load("Android_Rewarded", load);
  driver.StepSeconds(0.5);
  video.Show("Android_Rewarded", show);
  // 5.5 s is past the 5 s video, so closing now counts as completed.
  driver.StepSeconds(5.5);
  Tap(Find("AdOverlay/Video/Card/Close"));
  // The interstitial placement can be skipped once its close delay has passed.
  video.Load("Android_Interstitial", load);
  driver.StepSeconds(0.5);
  video.Show("Android_Interstitial", show);
  driver.StepSeconds(1);
  EXPECT_FALSE(Active("AdOverlay/Video/Card/Close"));
  // 3.1 s in all is past the close delay of 3 s but short of the 5 s video, so this close counts
  // as skipped.
  driver.StepSeconds(2.1);
  Tap(Find("AdOverlay/Video/Card/Close"));
  const std::vector<std::string> expected = {"load failed Android_Rewarded",
                                             "init",
                                             "show failed Android_Rewarded",
                                             "load failed Elsewhere",
                                             "loaded Android_Rewarded",
                                             "start Android_Rewarded",
                                             "complete Android_Rewarded completed",
                                             "loaded Android_Interstitial",
                                             "start Android_Interstitial",
                                             "complete Android_Interstitial skipped"};
  EXPECT_EQ(events, expected);
}

// The status goes from Unknown to Required with the update, and to Obtained with the answer.
// Declining also counts as obtained, because the status only says that the player has answered;
// the choice is read separately.
TEST_F(SimulatedAdsTest, ConsentRequiredShowsTheFormAndTheAnswerObtainsConsent) {
  ads.Config().consentRequired = true;
  IConsentService& consent = ads.Consent();
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Unknown);
  int updates = 0;
  consent.RequestConsentInfoUpdate({}, [&](std::optional<ConsentError> e) {
    EXPECT_FALSE(e.has_value());
    ++updates;
  });
  driver.StepSeconds(0.5);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Required);
  ASSERT_TRUE(consent.IsConsentFormAvailable());
  std::unique_ptr<ConsentForm> form;
  consent.LoadConsentForm([&](std::unique_ptr<ConsentForm> f, auto) { form = std::move(f); });
  driver.StepSeconds(0.5);
  ASSERT_NE(form, nullptr);
  int dismissed = 0;
  form->Show([&](std::optional<ConsentError> e) {
    EXPECT_FALSE(e.has_value());
    ++dismissed;
  });
  driver.Step();
  ASSERT_TRUE(Active("AdOverlay/ConsentForm"));
  TapCentre();
  EXPECT_EQ(gameTaps, 0);  // modal
  Tap(Find("AdOverlay/ConsentForm/Card/DoNotConsent"));
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(consent.GetConsentStatus(), ConsentStatus::Obtained);
  EXPECT_EQ(consent.GetConsentChoice(), ConsentChoice::Declined);
  driver.Step();
  EXPECT_EQ(Find("AdOverlay/ConsentForm"), nullptr);
}

// Each row is followed only as far as it gets: a failed update ends it before the form is loaded,
// and a failed load before it is shown, so the flags for later stages are not checked there. When
// consent is not required, the update succeeds but there is no form to load.
TEST_F(SimulatedAdsTest, ConsentBranches) {
  struct Case {
    bool required;
    ConsentFault fault;
    ConsentStatus status;  // after the update
    bool updateFails, loadFails, showFails;
  };
  const Case cases[] = {
      {false, ConsentFault::None, ConsentStatus::NotRequired, false, true, false},
      {true, ConsentFault::Update, ConsentStatus::Unknown, true, false, false},
      {true, ConsentFault::Load, ConsentStatus::Required, false, true, false},
      {true, ConsentFault::Show, ConsentStatus::Required, false, false, true},
  };
  for (const Case& c : cases) {
    // The consent state lives in the ads object, so every row gets a new one that starts at
    // Unknown. It is declared before the form, which is therefore destroyed first.
    SimulatedAds fresh(engine, kWin, log, kReferenceScreen, QuickConfig());
    fresh.Config().consentRequired = c.required;
    fresh.Config().consentFault = c.fault;
    IConsentService& consent = fresh.Consent();
    std::optional<ConsentError> updateError, loadError, showError;
    consent.RequestConsentInfoUpdate({}, [&](auto e) { updateError = e; });
    driver.StepSeconds(0.5);
    EXPECT_EQ(updateError.has_value(), c.updateFails);
    EXPECT_EQ(consent.GetConsentStatus(), c.status);
    if (c.updateFails) continue;
    std::unique_ptr<ConsentForm> form;
    consent.LoadConsentForm([&](std::unique_ptr<ConsentForm> f, auto e) {
      form = std::move(f);
      loadError = e;
    });
    driver.StepSeconds(0.5);
    EXPECT_EQ(loadError.has_value(), c.loadFails);
    EXPECT_EQ(form == nullptr, c.loadFails);
    if (!form) continue;
    form->Show([&](auto e) { showError = e; });
    driver.Step();
    EXPECT_EQ(showError.has_value(), c.showFails);
  }
}

}  // namespace
}  // namespace cw
