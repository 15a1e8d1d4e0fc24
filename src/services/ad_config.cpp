/*
 * Supplies the advertising identifiers in two steps: BuiltInAdIdentifiers copies the compiled-in
 * configuration, and ApplyAdIdentifierOverrides then replaces single fields with environment
 * values. Each override is checked before it is stored, so a bad one changes nothing but the error
 * list. The number and seconds parsers are as strict, giving an empty optional for text that is
 * not valid as a whole.
 */
#include "services/ad_config.hpp"

#include <charconv>

#include "cw_config.hpp"

namespace cw {

AdIdentifiers BuiltInAdIdentifiers() {
  AdIdentifiers ids;
  ids.bannerAdUnitId = config::kBannerAdUnitId;
  ids.interstitialAdUnitId = config::kInterstitialAdUnitId;
  ids.rewardedAdUnitId = config::kRewardedAdUnitId;
  for (const char* id : config::kConsentTestDeviceHashedIds) {
    ids.consentTestDeviceHashedIds.emplace_back(id);
  }
  for (const char* id : config::kTestDeviceIds) ids.testDeviceIds.emplace_back(id);
  ids.androidGameId = config::kVideoAdsAndroidGameId;
  ids.iosGameId = config::kVideoAdsIosGameId;
  ids.testMode = config::kVideoAdsTestMode;
  // The string_view compares characters, not pointers. Text other than exactly "iOS" selects
  // Android, with no error.
  ids.platform =
      std::string_view(config::kAdsPlatform) == "iOS" ? AdsPlatform::Ios : AdsPlatform::Android;
  return ids;
}

// The comma is not in the set, which lets ParseIdList use it as separator. Spelled-out ranges keep
// the result independent of the locale.
bool IsValidAdId(std::string_view text) {
  if (text.empty() || text.size() > 128) return false;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.' || c == '/' || c == ':' || c == '~';
    if (!ok) return false;
  }
  return true;
}

std::optional<int> ParseWholeNumber(std::string_view text, int min, int max) {
  // Nine digits are at most 999999999, which fits a 32-bit int, so the conversion cannot overflow.
  // Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (const char c : text) {
    // from_chars would take a leading minus; this check turns it away.
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<double> ParseSeconds(std::string_view text, double min, double max) {
  // Without a dot, substr(0, npos) is the whole text. A second dot lands in the fraction and fails
  // its digit test, so "1.2.3" is refused, as are ".5" and "5." for an empty part.
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction =
      dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  if (whole.empty() || whole.size() > 6) return std::nullopt;
  if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 6)) {
    return std::nullopt;
  }
  const std::optional<int> wholeValue = ParseWholeNumber(whole, 0, 999999);
  if (!wholeValue) return std::nullopt;
  double value = *wholeValue;
  double scale = 0.1;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    // For "1.25" this adds 2 x 0.1 and then 5 x 0.01 to 1.
    value += (c - '0') * scale;
    scale /= 10;
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

namespace {

// One bad id discards the whole list. A trailing comma leaves an empty last id, so "a," is
// refused, and so is an empty text.
std::optional<std::vector<std::string>> ParseIdList(std::string_view text) {
  std::vector<std::string> ids;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view id = text.substr(0, comma);
    if (!IsValidAdId(id)) return std::nullopt;
    ids.emplace_back(id);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return ids;
}

void Reject(std::vector<std::string>& errors, const char* name, std::string_view value,
            const char* expected) {
  errors.push_back(std::string(name) + "=\"" + std::string(value) + "\" ignored: expected " +
                   expected);
}

}  // namespace

void ApplyAdIdentifierOverrides(AdIdentifiers& ids, const EnvLookup& env,
                                std::vector<std::string>& errors) {
  const auto id = [&](const char* name, std::string& out) {
    const char* value = env(name);
    if (value == nullptr) return;
    // A variable set to empty text differs from an unset one: it fails the check and is reported.
    if (IsValidAdId(value)) {
      out = value;
    } else {
      Reject(errors, name, value, "an id of letters, digits and -_./:~");
    }
  };
  const auto list = [&](const char* name, std::vector<std::string>& out) {
    const char* value = env(name);
    if (value == nullptr) return;
    if (auto parsed = ParseIdList(value)) {
      // The parsed list replaces the earlier one as a whole; nothing is appended.
      out = std::move(*parsed);
    } else {
      Reject(errors, name, value, "ids separated by \",\"");
    }
  };
  id("CARDWRIGHT_AD_BANNER_ID", ids.bannerAdUnitId);
  id("CARDWRIGHT_AD_INTERSTITIAL_ID", ids.interstitialAdUnitId);
  id("CARDWRIGHT_AD_REWARDED_ID", ids.rewardedAdUnitId);
  list("CARDWRIGHT_AD_TEST_DEVICES", ids.testDeviceIds);
  list("CARDWRIGHT_AD_CONSENT_TEST_DEVICES", ids.consentTestDeviceHashedIds);
  id("CARDWRIGHT_VIDEO_ADS_ANDROID_GAME_ID", ids.androidGameId);
  id("CARDWRIGHT_VIDEO_ADS_IOS_GAME_ID", ids.iosGameId);
  if (const char* value = env("CARDWRIGHT_VIDEO_ADS_TEST_MODE")) {
    if (auto flag = ParseFlag(value)) {
      ids.testMode = *flag;
    } else {
      Reject(errors, "CARDWRIGHT_VIDEO_ADS_TEST_MODE", value, "0 or 1");
    }
  }
  if (const char* value = env("CARDWRIGHT_ADS_PLATFORM")) {
    const std::string_view text = value;
    // Case matters and there is no fallback here: "ios" is reported and the platform stays as it
    // was.
    if (text == "Android") {
      ids.platform = AdsPlatform::Android;
    } else if (text == "iOS") {
      ids.platform = AdsPlatform::Ios;
    } else {
      Reject(errors, "CARDWRIGHT_ADS_PLATFORM", value, "Android or iOS");
    }
  }
}

}  // namespace cw
