// The run's configuration as a backend reads it from the build and the environment.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cw_config.hpp"
#include "services/configuration.hpp"

namespace cw {
namespace {

// The map moves into the returned lookup, and the pointers handed out point into it, so they last
// only as long as that lookup. A missing name gives null and an empty variable gives "", which
// lets tests tell the two apart.
EnvLookup FakeEnv(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

TEST(PromotionHost, FromTheEnvironmentOrTheBuild) {
  // Answers for this one name and gives null for others, so the code under test must ask for
  // exactly this variable.
  const auto env = [](const char* value) {
    return [value](const char* name) {
      return std::string_view(name) == "CARDWRIGHT_PROMO_HOST" ? value : nullptr;
    };
  };
  EXPECT_EQ(ConfiguredPromotionHost(env(nullptr)), "");
  // One trailing slash is dropped and the port stays. Another scheme, a missing host or a path
  // after the host makes the whole value count as none.
  EXPECT_EQ(ConfiguredPromotionHost(env("http://127.0.0.1:8080/")), "http://127.0.0.1:8080");
  EXPECT_EQ(ConfiguredPromotionHost(env("https://promo.example.com")), "https://promo.example.com");
  EXPECT_EQ(ConfiguredPromotionHost(env("ftp://promo.example.com")), "");
  EXPECT_EQ(ConfiguredPromotionHost(env("https://")), "");
  EXPECT_EQ(ConfiguredPromotionHost(env("https://a.example/path")), "");
  // No lookup at all is the build's value, which is none here.
  EXPECT_EQ(ConfiguredPromotionHost({}), ConfiguredPromotionHost(env(nullptr)));
}

TEST(Configuration, LocaleTakesTheFirstSetVariableInPosixOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string locale;
  };
  // The order is LC_ALL, then LC_MESSAGES, then LANG. LC_CTYPE isn't consulted, so alone it gives
  // no locale.
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, "ja_JP"},
      // An empty variable counts as unset, as the C library reads it.
      {{{"LANG", "pt-BR"}, {"LC_ALL", ""}}, "pt-BR"},
      {{{"LC_CTYPE", "ko_KR"}}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_EQ(LocaleFrom(FakeEnv(c.env)), c.locale);
    // The locale must come out the same through the full configuration, without adding an error.
    EXPECT_EQ(ConfigurationFrom(FakeEnv(c.env), true, errors).locale, c.locale);
    EXPECT_TRUE(errors.empty());
  }
  EXPECT_EQ(LocaleFrom({}), "");
}

TEST(Configuration, AssetFolderFromTheEnvironmentOrTheBuild) {
  EXPECT_EQ(AssetDirFrom({}), config::kAssetDir);
  // No lookup, an unset variable and an empty one all fall back to the build's folder.
  EXPECT_EQ(AssetDirFrom(FakeEnv({})), config::kAssetDir);
  EXPECT_EQ(AssetDirFrom(FakeEnv({{"CARDWRIGHT_ASSET_DIR", ""}})), config::kAssetDir);
  EXPECT_EQ(AssetDirFrom(FakeEnv({{"CARDWRIGHT_ASSET_DIR", "/opt/art"}})), "/opt/art");
}

// The ad platform is read once, into the identifiers every consumer of the configuration sees.
TEST(Configuration, AdOverridesApplyOnlyWhenAsked) {
  const std::map<std::string, std::string> env = {
      {"CARDWRIGHT_ADS_PLATFORM", "iOS"},
      {"CARDWRIGHT_AD_BANNER_ID", "banner-7"},
      {"CARDWRIGHT_PROMO_HOST", "https://promo.example.com/"},
  };
  std::vector<std::string> errors;
  const Configuration applied = ConfigurationFrom(FakeEnv(env), true, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(applied.adIds.platform, AdsPlatform::Ios);
  // The game id follows the platform, so choosing iOS also switches to the iOS game id.
  EXPECT_EQ(applied.adIds.GameId(), config::kVideoAdsIosGameId);
  EXPECT_EQ(applied.adIds.bannerAdUnitId, "banner-7");
  EXPECT_EQ(applied.promotionHost, "https://promo.example.com");

  // The flag is false here, so the platform and banner in the environment are passed over. The
  // error list is shared by the three calls and must still be empty for the count of one below to
  // hold.
  const Configuration kept = ConfigurationFrom(FakeEnv(env), false, errors);
  EXPECT_TRUE(errors.empty());
  // Compared with the built-in identifiers rather than a fixed platform, so the test holds for
  // whichever one the build chose.
  EXPECT_EQ(kept.adIds.platform, BuiltInAdIdentifiers().platform);
  EXPECT_EQ(kept.adIds.bannerAdUnitId, BuiltInAdIdentifiers().bannerAdUnitId);
  // The promotion host is not an ad setting: it applies either way.
  EXPECT_EQ(kept.promotionHost, "https://promo.example.com");

  // Platform names are case-sensitive: "iOS" is taken above, "ios" is refused. A refused name
  // keeps the built-in platform and adds one error that names the variable.
  const Configuration rejected =
      ConfigurationFrom(FakeEnv({{"CARDWRIGHT_ADS_PLATFORM", "ios"}}), true, errors);
  EXPECT_EQ(rejected.adIds.platform, BuiltInAdIdentifiers().platform);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("CARDWRIGHT_ADS_PLATFORM"), std::string::npos);
}

}  // namespace
}  // namespace cw
