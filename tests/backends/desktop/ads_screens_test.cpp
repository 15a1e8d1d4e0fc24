/*
 * Renders the simulated ads over a plain green game view and saves a picture of each under the
 * build folder. The fixture creates the game object first and then the ads on the same engine,
 * with a latency of 0.1 s. A test asks for an ad, steps the driver 0.2 s so the answer can arrive,
 * shows it, steps again and takes the shot. Reading single pixels and comparing them with the
 * green tells whether an ad covers that spot.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backends/desktop/simulated_ads.hpp"
#include "backends/headless/headless_host.hpp"
#include "backends/headless/recording_log.hpp"
#include "backends/sdl/offscreen.hpp"
#include "engine/frame_driver.hpp"
#include "support/offscreen_test.hpp"
#include "widgets/image.hpp"

namespace cw {
namespace {

constexpr Vec2 kWin{640, 1136};
constexpr Color kTable{0.1f, 0.5f, 0.2f, 1};

// Pictures of the house ads over a plain green game, saved under the build folder.
class AdScreensTest : public test::OffscreenTest {
 protected:
  // A failed assertion in the base SetUp leaves only that function, so the check keeps this one
  // from using an engine that may not be there.
  void SetUp() override {
    OffscreenTest::SetUp();
    if (HasFatalFailure()) return;
    Object* game = engine->CreateObject("GameView");
    game->SetSize(kWin);
    game->AddComponent<Image>()->SetColor(kTable);
    SimulatedAdsConfig config;
    config.latencySeconds = 0.1;
    ads = std::make_unique<SimulatedAds>(*engine, kWin, log, kReferenceScreen, config);
    std::filesystem::create_directories(dir);
  }
  // The ads were built on the base fixture's engine, so they go before the base tears down.
  void TearDown() override {
    ads.reset();
    OffscreenTest::TearDown();
  }
  // The size check catches a file that was written but holds next to nothing.
  void Shoot(const char* name) {
    std::string error;
    const std::string file = (dir / name).string();
    ASSERT_TRUE(host->Screenshot(file, error)) << error;
    EXPECT_TRUE(std::filesystem::file_size(file) > 1000) << file;
  }
  // Sums the channel differences and ignores alpha: 0 for equal colours, up to 3 between black and
  // white.
  static float Distance(Color a, Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }

  std::filesystem::path dir = std::filesystem::path(CW_TEST_BINARY_DIR) / "ad_screens";
  RecordingLog log;
  std::unique_ptr<SimulatedAds> ads;
};

TEST_F(AdScreensTest, BannerStripAtTheBottom) {
  auto banner = ads->Client().CreateBanner(
      "unit", ads->Client().PortraitAnchoredAdaptiveBannerSize(kFullWidth), AdPosition::Bottom);
  banner->LoadAd({});
  driver->StepSeconds(0.2);
  Shoot("banner.png");
  host->Render();
  // The game shows above the strip's 102 px; the strip covers the bottom rows.
  EXPECT_LT(Distance(host->Target().Pixel(320, 1136 - 110), kTable), 0.05f);
  // The strip's top is at row 1136 - 102 = 1034, so row 1026 is 8 px above it and row 1131 is
  // inside it.
  EXPECT_GT(Distance(host->Target().Pixel(320, 1136 - 5), kTable), 0.3f);
}

TEST_F(AdScreensTest, InterstitialRewardedAndConsentForm) {
  std::unique_ptr<InterstitialAd> interstitial;
  ads->Client().LoadInterstitial("unit", {}, [&](auto ad, auto) { interstitial = std::move(ad); });
  driver->StepSeconds(0.2);
  ASSERT_NE(interstitial, nullptr);
  interstitial->Show();
  driver->StepSeconds(3.5);
  Shoot("interstitial.png");
  host->Render();
  // The game behind is dimmed almost to black.
  EXPECT_GT(Distance(host->Target().Pixel(10, 10), kTable), 0.5f);
  // Frees the screen, since a second full-screen ad is refused while one is showing.
  interstitial.reset();

  std::unique_ptr<RewardedAd> rewarded;
  ads->Client().LoadRewarded("unit", {}, [&](auto ad, auto) { rewarded = std::move(ad); });
  driver->StepSeconds(0.2);
  ASSERT_NE(rewarded, nullptr);
  rewarded->Show(nullptr);
  driver->StepSeconds(2.5);
  Shoot("rewarded.png");
  rewarded.reset();

  // The config is changed before the update request, whose answer decides whether a form is
  // needed.
  ads->Config().consentRequired = true;
  ads->Consent().RequestConsentInfoUpdate({}, nullptr);
  driver->StepSeconds(0.2);
  std::unique_ptr<ConsentForm> form;
  ads->Consent().LoadConsentForm([&](auto f, auto) { form = std::move(f); });
  driver->StepSeconds(0.2);
  ASSERT_NE(form, nullptr);
  form->Show(nullptr);
  driver->Step();
  Shoot("consent.png");
}

}  // namespace
}  // namespace cw
