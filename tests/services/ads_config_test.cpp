/*
 * Checks how environment variables override the settings of the simulated ads and the ad
 * identifiers. A fake lookup built from a map stands in for the real environment, and the apply
 * functions change a config in place while collecting messages in a list. A good value must reach
 * its field without an error; a bad one must give exactly one error and leave the fields as they
 * were.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/desktop/simulated_ads_config.hpp"
#include "services/ad_config.hpp"

namespace cw {
namespace {

EnvLookup FakeEnv(const std::map<std::string, std::string>& values) {
  // The map is captured by copy because callers pass a temporary. The returned pointer points into
  // that copy, so it is good only while the lookup exists. A name missing from the map gives null,
  // which keeps "not set" apart from "set to an empty text".
  return [values](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

TEST(AdsConfig, GoodValuesApply) {
  SimulatedAdsConfig config;
  std::vector<std::string> errors;
  ApplySimulatedAdsOverrides(config,
                             FakeEnv({{"CARDWRIGHT_ADS_FILL", "40"},
                                      {"CARDWRIGHT_VIDEO_ADS_FILL", "0"},
                                      {"CARDWRIGHT_ADS_LATENCY", "1.25"},
                                      {"CARDWRIGHT_ADS_SHOW_FAILS", "100"},
                                      {"CARDWRIGHT_ADS_CONSENT_REQUIRED", "1"},
                                      {"CARDWRIGHT_ADS_CONSENT_ERROR", "load"},
                                      {"CARDWRIGHT_VIDEO_ADS_INIT_FAILS", "1"},
                                      {"CARDWRIGHT_ADS_CLOSE_DELAY", "0"},
                                      {"CARDWRIGHT_ADS_VIDEO_SECONDS", "2"}}),
                             errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(config.fillPercent, 40);
  // The video network's own variable wins over the shared one: the shared fill is 40, yet this
  // field ends at 0.
  EXPECT_EQ(config.videoFillPercent, 0);
  EXPECT_DOUBLE_EQ(config.latencySeconds, 1.25);
  EXPECT_EQ(config.showFailPercent, 100);
  EXPECT_TRUE(config.consentRequired);
  EXPECT_EQ(config.consentFault, ConsentFault::Load);
  EXPECT_TRUE(config.videoInitFails);
  // Zero is a valid close delay, but the next test shows that it is refused as a video length.
  EXPECT_DOUBLE_EQ(config.closeDelaySeconds, 0);
  EXPECT_DOUBLE_EQ(config.videoSeconds, 2);

  // One fill value reaches both networks.
  SimulatedAdsConfig both;
  ApplySimulatedAdsOverrides(both, FakeEnv({{"CARDWRIGHT_ADS_FILL", "0"}}), errors);
  EXPECT_EQ(both.fillPercent, 0);
  EXPECT_EQ(both.videoFillPercent, 0);
}

TEST(AdsConfig, BadValuesAreReportedAndLeaveTheDefaults) {
  struct Case {
    const char* name;
    const char* value;
  };
  // Numbers must be plain decimals that fill the whole text: no sign, blanks, hex, exponent,
  // percent sign or decimal comma, and digits on both sides of a point. Well-formed values can
  // still be out of range, such as a fill of 101 or a latency of 61. Switches take only 0 or 1,
  // and words are case-sensitive, so "Load" fails where "load" works.
  const Case cases[] = {
      {"CARDWRIGHT_ADS_FILL", ""},
      {"CARDWRIGHT_ADS_FILL", "101"},
      {"CARDWRIGHT_ADS_FILL", "-1"},
      {"CARDWRIGHT_ADS_FILL", " 5"},
      {"CARDWRIGHT_ADS_FILL", "5 "},
      {"CARDWRIGHT_ADS_FILL", "0x10"},
      {"CARDWRIGHT_ADS_FILL", "+5"},
      {"CARDWRIGHT_VIDEO_ADS_FILL", "50%"},
      {"CARDWRIGHT_ADS_LATENCY", "1e3"},
      {"CARDWRIGHT_ADS_LATENCY", "1."},
      {"CARDWRIGHT_ADS_LATENCY", ".5"},
      {"CARDWRIGHT_ADS_LATENCY", "61"},
      {"CARDWRIGHT_ADS_LATENCY", "1,5"},
      {"CARDWRIGHT_ADS_SHOW_FAILS", "yes"},
      {"CARDWRIGHT_ADS_CONSENT_REQUIRED", "true"},
      {"CARDWRIGHT_ADS_CONSENT_REQUIRED", "2"},
      {"CARDWRIGHT_ADS_CONSENT_ERROR", "Load"},
      {"CARDWRIGHT_VIDEO_ADS_INIT_FAILS", ""},
      {"CARDWRIGHT_ADS_VIDEO_SECONDS", "0"},
      {"CARDWRIGHT_ADS_CLOSE_DELAY", "-1"},
  };
  for (const Case& c : cases) {
    SimulatedAdsConfig config;
    std::vector<std::string> errors;
    ApplySimulatedAdsOverrides(config, FakeEnv({{c.name, c.value}}), errors);
    // The shared fill sets two fields but must still report a bad value once. The assertion also
    // guards the read of errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << c.name << "=" << c.value;
    EXPECT_NE(errors[0].find(c.name), std::string::npos);
    // All fields are compared, not just the one named, so a bad value that spills into another
    // setting is caught too.
    const SimulatedAdsConfig defaults;
    EXPECT_EQ(config.fillPercent, defaults.fillPercent) << c.value;
    EXPECT_EQ(config.videoFillPercent, defaults.videoFillPercent) << c.value;
    EXPECT_DOUBLE_EQ(config.latencySeconds, defaults.latencySeconds) << c.value;
    EXPECT_EQ(config.showFailPercent, defaults.showFailPercent) << c.value;
    EXPECT_EQ(config.consentRequired, defaults.consentRequired) << c.value;
    EXPECT_EQ(config.consentFault, defaults.consentFault) << c.value;
    EXPECT_EQ(config.videoInitFails, defaults.videoInitFails) << c.value;
    EXPECT_DOUBLE_EQ(config.videoSeconds, defaults.videoSeconds) << c.value;
    EXPECT_DOUBLE_EQ(config.closeDelaySeconds, defaults.closeDelaySeconds) << c.value;
  }
}

TEST(AdIdentifiers, BuiltInValuesAndOverrides) {
  const AdIdentifiers builtIn = BuiltInAdIdentifiers();
  EXPECT_EQ(builtIn.consentTestDeviceHashedIds.size(), 4u);
  EXPECT_EQ(builtIn.testDeviceIds.size(), 5u);
  EXPECT_EQ(builtIn.platform, AdsPlatform::Android);
  // GameId picks one of the two stored game ids by platform. With Android as the built-in platform
  // it gives the Android one; after the override to iOS below it gives "77".
  EXPECT_EQ(builtIn.GameId(), builtIn.androidGameId);
  for (const std::string& id :
       {builtIn.bannerAdUnitId, builtIn.interstitialAdUnitId, builtIn.rewardedAdUnitId,
        builtIn.androidGameId, builtIn.iosGameId}) {
    EXPECT_TRUE(IsValidAdId(id)) << id;
  }

  AdIdentifiers ids = builtIn;
  std::vector<std::string> errors;
  ApplyAdIdentifierOverrides(ids,
                             FakeEnv({{"CARDWRIGHT_AD_BANNER_ID", "banner/2"},
                                      {"CARDWRIGHT_AD_TEST_DEVICES", "A,B"},
                                      {"CARDWRIGHT_ADS_PLATFORM", "iOS"},
                                      {"CARDWRIGHT_VIDEO_ADS_TEST_MODE", "0"},
                                      {"CARDWRIGHT_VIDEO_ADS_IOS_GAME_ID", "77"}}),
                             errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ids.bannerAdUnitId, "banner/2");
  // An override replaces the list instead of adding to it: the five built-in ids give way to the
  // two split out at the comma.
  EXPECT_EQ(ids.testDeviceIds, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ids.GameId(), "77");
  EXPECT_FALSE(ids.testMode);

  // One empty item, as in "A,,B", rejects the whole list and not just that item. Blanks and
  // semicolons are refused in ids, though the slash in "banner/2" above is accepted, and the
  // platform must be spelled exactly "iOS".
  const char* bad[][2] = {{"CARDWRIGHT_AD_INTERSTITIAL_ID", ""},
                          {"CARDWRIGHT_AD_REWARDED_ID", "has space"},
                          {"CARDWRIGHT_AD_CONSENT_TEST_DEVICES", "A,,B"},
                          {"CARDWRIGHT_AD_TEST_DEVICES", "A;rm -rf"},
                          {"CARDWRIGHT_ADS_PLATFORM", "ios"},
                          {"CARDWRIGHT_VIDEO_ADS_TEST_MODE", "no"}};
  for (const auto& b : bad) {
    AdIdentifiers kept = builtIn;
    // The list is shared by all rounds of the loop, so it is emptied to make the count below
    // belong to this row alone.
    errors.clear();
    ApplyAdIdentifierOverrides(kept, FakeEnv({{b[0], b[1]}}), errors);
    EXPECT_EQ(errors.size(), 1u) << b[0];
    EXPECT_EQ(kept.interstitialAdUnitId, builtIn.interstitialAdUnitId);
    EXPECT_EQ(kept.rewardedAdUnitId, builtIn.rewardedAdUnitId);
    EXPECT_EQ(kept.consentTestDeviceHashedIds, builtIn.consentTestDeviceHashedIds);
    EXPECT_EQ(kept.testDeviceIds, builtIn.testDeviceIds);
    EXPECT_EQ(kept.platform, builtIn.platform);
    EXPECT_EQ(kept.testMode, builtIn.testMode);
  }
}

}  // namespace
}  // namespace cw
