#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The advertising identifiers the game sends to the two networks, and the strict parsing of the
// environment variables that override configuration values at run time.
namespace cw {

// Reads one environment variable; null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;
// The process environment.
EnvLookup ProcessEnvironment();

enum class AdsPlatform { Android, Ios };

struct AdIdentifiers {
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::vector<std::string> consentTestDeviceHashedIds;  // four
  std::vector<std::string> testDeviceIds;               // five
  std::string androidGameId;
  std::string iosGameId;
  bool testMode = true;
  AdsPlatform platform = AdsPlatform::Android;

  // The second network's game id for the platform in use.
  const std::string& GameId() const {
    return platform == AdsPlatform::Ios ? iosGameId : androidGameId;
  }
};

// The values of the generated configuration header.
AdIdentifiers BuiltInAdIdentifiers();

// Applies the overrides that are set:
//   CARDWRIGHT_AD_BANNER_ID, CARDWRIGHT_AD_INTERSTITIAL_ID, CARDWRIGHT_AD_REWARDED_ID   an id
//   CARDWRIGHT_AD_TEST_DEVICES, CARDWRIGHT_AD_CONSENT_TEST_DEVICES   ids separated by ","
//   CARDWRIGHT_VIDEO_ADS_ANDROID_GAME_ID, CARDWRIGHT_VIDEO_ADS_IOS_GAME_ID   an id
//   CARDWRIGHT_VIDEO_ADS_TEST_MODE   0 or 1
//   CARDWRIGHT_ADS_PLATFORM   Android or iOS
// An id is 1 to 128 characters of letters, digits and "-_./:~". A value that does not parse is
// left out (the built-in value stays) and described in `errors`, one line each.
void ApplyAdIdentifierOverrides(AdIdentifiers& ids, const EnvLookup& env,
                                std::vector<std::string>& errors);

// Strict parsers for configuration text: the whole text must be the value, no spaces or signs
// beyond what the format allows.
[[nodiscard]] std::optional<int> ParseWholeNumber(std::string_view text, int min, int max);
// Seconds as a plain decimal ("0", "1.5"), between min and max.
[[nodiscard]] std::optional<double> ParseSeconds(std::string_view text, double min, double max);
// "0" or "1".
[[nodiscard]] std::optional<bool> ParseFlag(std::string_view text);
[[nodiscard]] bool IsValidAdId(std::string_view text);

}  // namespace cw
