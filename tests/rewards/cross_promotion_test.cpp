/*
 * Checks the path of a cross-promotion banner with fixed inputs: a locale name becomes a language
 * code for the request path, the answer text becomes a picture address and a link, and the picture
 * address becomes a cache file name. Further tests cover the banner's scale and button positions,
 * and the two rules for fetching one, on resume and in the lobby. Many of the tests are tables run
 * through one loop that prints the failing input. The tests share no state, and the time and the
 * random draws are passed in, so a result does not depend on the clock or on chance.
 */
#include "rewards/cross_promotion.hpp"
#include "services/link_opener.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rewards/scripted_random.hpp"

namespace cw {

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of the type and outside the unnamed one below. Without it a failure would not show
// the readable name and format.
void PrintTo(const BannerCacheFile& file, std::ostream* out) {
  *out << "{\"" << file.fileName << "\", " << (file.isPng ? "png" : "jpeg") << "}";
}
void PrintTo(const BannerInfo& info, std::ostream* out) {
  *out << "{\"" << info.imageUrl << "\", \"" << info.bannerLink << "\"}";
}

namespace {

using namespace std::string_literals;

// Plain Chinese shares "zh" with the simplified form, and only the traditional form gets "tw". A
// language outside the list falls back to English.
TEST(CrossPromotionRequest, LanguageCodes) {
  struct Case {
    SystemLanguage language;
    const char* code;
  };
  const Case cases[] = {
      {SystemLanguage::Arabic, "ar"},
      {SystemLanguage::Chinese, "zh"},
      {SystemLanguage::ChineseSimplified, "zh"},
      {SystemLanguage::ChineseTraditional, "tw"},
      {SystemLanguage::French, "fr"},
      {SystemLanguage::German, "de"},
      {SystemLanguage::Indonesian, "id"},
      {SystemLanguage::Italian, "it"},
      {SystemLanguage::Japanese, "ja"},
      {SystemLanguage::Korean, "ko"},
      {SystemLanguage::Portuguese, "pt"},
      {SystemLanguage::Russian, "ru"},
      {SystemLanguage::Spanish, "es"},
      {SystemLanguage::Thai, "th"},
      {SystemLanguage::Turkish, "tr"},
      {SystemLanguage::Vietnamese, "vi"},
      {SystemLanguage::English, "en"},
      {SystemLanguage::Other, "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(Language(c.language), c.code) << c.code;
}

// Results are compared as codes through Language, so a row covers both steps. Case and the
// separator do not matter, and the encoding or modifier after the name is ignored. For Chinese the
// script outranks the region: "zh-Hant-CN" gives "tw" although the region is CN. The language part
// must match whole, so "frr_DE" is not taken for French.
TEST(CrossPromotionRequest, SystemLanguageFromLocaleNames) {
  struct Case {
    const char* locale;
    const char* code;
  };
  const Case cases[] = {
      {"fr_FR.UTF-8", "fr"},
      {"de_DE@euro", "de"},
      {"pt-BR", "pt"},
      {"PT_pt", "pt"},
      {"ja", "ja"},
      {"in_ID", "id"},
      {"es_419.UTF-8", "es"},
      {"zh_CN.UTF-8", "zh"},
      {"zh_SG", "zh"},
      {"zh", "zh"},
      {"zh_TW.UTF-8", "tw"},
      {"zh-HK", "tw"},
      {"zh-Hant-CN", "tw"},
      {"zh-Hans-TW", "zh"},
      {"en_US.UTF-8", "en"},
      {"nl_NL", "en"},
      {"C", "en"},
      {"POSIX", "en"},
      {"", "en"},
      {"frr_DE", "en"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Language(SystemLanguageFromLocale(c.locale)), c.code) << c.locale;
  }
}

TEST(CrossPromotionRequest, PathWithEncodedValues) {
  EXPECT_EQ(CrossPromotionPath(PromotionPlatform(false), "en"),
            "/cross/?title=cardwright&platform=android&lang=en");
  EXPECT_EQ(CrossPromotionPath(PromotionPlatform(true), "tw"),
            "/cross/?title=cardwright&platform=ios&lang=tw");
  // Reserved characters inside a value must be encoded, or "a&b=c" would add a parameter of its
  // own to the query. A byte above ASCII becomes two uppercase hex digits, here %FF.
  EXPECT_EQ(CrossPromotionPath("a&b=c", "x y/\xff"),
            "/cross/?title=cardwright&platform=a%26b%3Dc&lang=x%20y%2F%FF");
  EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
  // The s suffix keeps the leading zero byte. As a plain literal the text would end there and
  // nothing would be encoded.
  EXPECT_EQ(PercentEncode("\0?#%"s), "%00%3F%23%25");
}

// The answer is fields separated by "|": picture, link, then extras that are ignored. Blanks and
// line ends around a field are trimmed before the checks, so a picture field of two spaces counts
// as empty and the whole answer is refused.
TEST(BannerAnswer, Parses) {
  struct Case {
    std::string body;
    std::optional<BannerInfo> expected;
  };
  const std::string image = "https://promo.example/img/promo.png";
  const std::string link = "market://details?id=com.example.game";
  const Case cases[] = {
      {image + "|" + link, BannerInfo{image, link}},
      {image + "|" + link + "|extra|more", BannerInfo{image, link}},
      {image + "|" + link + "\r\n", BannerInfo{image, link}},
      {" " + image + " | " + link + " ", BannerInfo{image, link}},
      {image + "|", BannerInfo{image, ""}},  // the link is checked only when opened
      {"HTTP://promo.example/a.jpg|x", BannerInfo{"HTTP://promo.example/a.jpg", "x"}},
      // Not a banner.
      {"", std::nullopt},
      {image, std::nullopt},  // one field
      {"|" + link, std::nullopt},
      {"  |" + link, std::nullopt},
      {"||", std::nullopt},
      {"<html>Not Found</html>", std::nullopt},
      // The picture is fetched from field 1: only from a web address with a host.
      {"file:///etc/passwd|" + link, std::nullopt},
      {"promo.png|" + link, std::nullopt},
      {"https:///promo.png|" + link, std::nullopt},
      {"ftp://promo.example/promo.png|" + link, std::nullopt},
      {"https://promo.example/a b.png|" + link, std::nullopt},
      {"https://promo.example/a\0.png|"s + link, std::nullopt},
      {image + "|" + link + std::string(kMaxBannerAnswerBytes, 'x'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBannerInfo(c.body), c.expected) << c.body;

  // An answer of exactly the maximum size is still accepted. The padding goes into the ignored
  // third field, so length is the only thing tested here; the last table row is over the limit by
  // the length of the picture, the separator and the link.
  std::string atLimit = image + "|" + link + "|";
  atLimit.resize(kMaxBannerAnswerBytes, 'x');
  EXPECT_TRUE(ParseBannerInfo(atLimit));
}

// A link opens only if it begins with http, https or market, in either case, followed by "://" and
// something that is not a slash. A space, line break or zero byte anywhere refuses it, even after
// a good start.
TEST(BannerLink, OnlyWebAndStoreLinksOpen) {
  struct Case {
    std::string link;
    bool openable;
  };
  const Case cases[] = {
      {"https://store.example/app", true},
      {"http://store.example", true},
      {"HTTPS://store.example/app?id=1#top", true},
      {"market://details?id=com.example.game", true},
      {"", false},
      {"store.example/app", false},
      {"https://", false},
      {"https:///path", false},
      {"market://", false},
      {"file:///etc/passwd", false},
      {"javascript://alert(1)", false},
      {"intent://x#Intent;end", false},
      {"://store.example", false},
      {"-https://store.example", false},
      {"https://store.example/a b", false},
      {"https://store.example/\nrm", false},
      {"https://store.example/\0x"s, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableLink(c.link), c.openable) << c.link;
}

TEST(BannerAnswer, PicturesStayOnHttpsWhenTheServiceIs) {
  struct Row {
    const char* service;
    const char* picture;
    const char* fetched;
  };
  const Row rows[] = {
      {"https://promo.example.com", "http://cdn.example.com/a.png",
       "https://cdn.example.com/a.png"},
      {"HTTPS://promo.example.com", "HTTP://cdn.example.com/a.png",
       "https://cdn.example.com/a.png"},
      {"https://promo.example.com", "https://cdn.example.com/a.png",
       "https://cdn.example.com/a.png"},
      // A plain service may name either; nothing is changed for it.
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/img/a.png",
       "http://127.0.0.1:8080/img/a.png"},
      {"http://127.0.0.1:8080", "https://cdn.example.com/a.png", "https://cdn.example.com/a.png"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PictureUrlFor(r.service, r.picture), r.fetched) << r.service << " " << r.picture;
  }
}

// The format comes from the last three characters of the address, not from a parsed extension.
// That is why "promo.png?v=2", ending in "v=2", is stored as a jpg, while "promo%2Epng" still
// counts as png.
TEST(BannerCache, FileNamesStayInsideTheCacheFolder) {
  struct Case {
    std::string url;
    std::optional<BannerCacheFile> expected;
  };
  // Builds the expected fallback name: an underscore, the hash of the whole address as 16
  // zero-padded hex digits, and the extension. The buffer of 17 holds the digits and the
  // terminator. Plain names may not begin with an underscore, so "_x.png" is hashed too and cannot
  // collide with a fallback name.
  const auto hashed = [](const std::string& url, bool isPng) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(url)));
    return BannerCacheFile{"_"s + hex + (isPng ? ".png" : ".jpg"), isPng};
  };
  const std::string base = "https://promo.example/";
  // One character past the longest name that is kept: 60 letters plus ".png" make 64 and stay as
  // they are, 61 make 65 and are hashed.
  const std::string longName = std::string(61, 'a') + ".png";  // 65 characters
  const Case cases[] = {
      // Plain names are kept; the format follows the last three characters.
      {base + "promo.png", BannerCacheFile{"promo.png", true}},
      {base + "promo.PNG", BannerCacheFile{"promo.PNG", true}},
      {base + "promo.jpeg", BannerCacheFile{"promo.jpeg", false}},
      {base + "x/y/Promo_2-b.JPG", BannerCacheFile{"Promo_2-b.JPG", false}},
      {base + std::string(60, 'a') + ".png", BannerCacheFile{std::string(60, 'a') + ".png", true}},
      // Anything else is hashed, with the extension of its format.
      // Only the last segment counts, so a path in the address cannot climb out.
      {base + "../../x.png", BannerCacheFile{"x.png", true}},
      {base + "..\\..\\x.png", hashed(base + "..\\..\\x.png", true)},
      {base + "..png", hashed(base + "..png", true)},
      {base + "...", hashed(base + "...", false)},
      {base + ".hidden.png", hashed(base + ".hidden.png", true)},
      {base + "-rf.png", hashed(base + "-rf.png", true)},
      {base + "_x.png", hashed(base + "_x.png", true)},
      {base + "a\\b.png", hashed(base + "a\\b.png", true)},
      {base + "a\0b.png"s, hashed(base + "a\0b.png"s, true)},
      {base + "promo.png?v=2", hashed(base + "promo.png?v=2", false)},
      {base + "promo%2Epng", hashed(base + "promo%2Epng", true)},
      {base + "promo.gif", hashed(base + "promo.gif", false)},
      {base + "promo", hashed(base + "promo", false)},
      {base + "caf\xc3\xa9.png", hashed(base + "caf\xc3\xa9.png", true)},
      {base + longName, hashed(base + longName, true)},
      // Shorter than three characters: no file at all.
      {base, std::nullopt},
      {base + "..", std::nullopt},
      {base + "a.", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<BannerCacheFile> file = BannerCacheFileFor(c.url);
    EXPECT_EQ(file, c.expected) << c.url;
    // These hold for every row that yields a file, whichever way the name was made: no slash, no
    // zero byte and no leading dot, so the name stays a visible file directly in the folder.
    if (file) {
      EXPECT_TRUE(IsPlainCacheFileName(file->fileName) || file->fileName.front() == '_');
      EXPECT_EQ(file->fileName.find('/'), std::string::npos);
      EXPECT_EQ(file->fileName.find('\0'), std::string::npos);
      EXPECT_NE(file->fileName.front(), '.');
    }
  }
  // Two addresses with the same unusable name do not share a file.
  EXPECT_NE(BannerCacheFileFor("https://a.example/p?x.png")->fileName,
            BannerCacheFileFor("https://b.example/p?x.png")->fileName);
}

// The file name table computes its expected names with Fnv1a64 itself, so it would still pass if
// the hash changed. These fixed values catch that; a changed hash would give the same address
// another file name.
TEST(BannerCache, Fnv1aKnownValues) {
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ULL);
}

TEST(BannerCache, PathJoinsWithOneSlash) {
  const BannerCacheFile file{"promo.png", true};
  EXPECT_EQ(BannerCachePath("/tmp/cache", file), "/tmp/cache/promo.png");
  EXPECT_EQ(BannerCachePath("/tmp/cache/", file), "/tmp/cache/promo.png");
}

// The scale is the smallest of 1, the safe width over 1.1 times the picture's width, and the free
// height over its height. For 1280x2790 the width allows 640 / 1408, about 0.45, and the height
// 930 / 2790, about 0.33, so 0.33 is used. The position is the same for each size.
TEST(BannerLayout, ShrinksToTheSafeAreaAndNeverGrows) {
  const Vec2 safeSize{640, 1136};
  const Vec2 safePosition{0, -10};
  struct Case {
    int w, h;
    float expectedScale;
  };
  const Case cases[] = {
      {700, 300, static_cast<float>(640.0 / (700 * 1.1))},  // about 0.83
      {500, 400, 1.0f},                                     // fits both ways
      {581, 930, 1.0f},                                // 581 * 1.1 = 639.1, exactly the free height
      {400, 1860, 0.5f},                               // twice the free height of 930
      {1280, 2790, static_cast<float>(930.0 / 2790)},  // the taller limit wins
  };
  for (const Case& c : cases) {
    const BannerLayout layout = ComputeBannerLayout(c.w, c.h, safeSize, safePosition, 100);
    EXPECT_NEAR(layout.scale, c.expectedScale, 1e-6) << c.w << "x" << c.h;
    EXPECT_EQ(layout.position, (Vec2{0, 40}));
  }
  EXPECT_NEAR(ComputeBannerLayout(700, 300, safeSize, safePosition, 100).scale, 0.83, 0.005);
}

// The odd size shows the rounding: 501 and 301 halve to 250 and 150, and the close button lies 7
// inside both, at 243 and 143. The picture fits unscaled here, since 501 * 1.1 is below 640.
TEST(BannerLayout, ButtonsAtTheCornersWithHalvesRoundedDown) {
  const BannerLayout layout = ComputeBannerLayout(501, 301, {640, 1136}, {0, 0}, 100);
  EXPECT_EQ(layout.closePosition, (Vec2{243, 143}));
  EXPECT_EQ(layout.downloadPosition, (Vec2{0, -70}));
}

TEST(BannerLayout, AScreenWithNoRoomLeftStillShowsAUsableBanner) {
  // The ad banner takes more than half the safe height: fit by width alone.
  const BannerLayout tooShort = ComputeBannerLayout(700, 300, {640, 150}, {0, 0}, 100);
  EXPECT_NEAR(tooShort.scale, 640.0 / 770.0, 1e-6);
  EXPECT_EQ(ComputeBannerLayout(300, 300, {640, 150}, {0, 0}, 100).scale, 1.0f);
  // A safe area of zero size must not give a scale of zero, which would make the banner vanish, so
  // the picture keeps its own size.
  EXPECT_EQ(ComputeBannerLayout(300, 300, {0, 0}, {0, 0}, 100).scale, 1.0f);
}

// An empty or unreadable stored time is replaced by the current one and starts nothing. A readable
// time is left alone by this check, even when it asks for a request, and a time in the future only
// waits.
TEST(BannerResume, FourHoursAfterTheLastBanner) {
  // A fixed time makes the limit exact to the second: 11:00:00 is not yet due, 10:59:59 is.
  const DateTime now = *DateTime::FromCalendar(2026, 4, 2, 15, 0, 0);
  struct Case {
    std::string stored;
    bool startRequest;
    bool stores;
  };
  const Case cases[] = {
      {"", false, true},  // the first resume only starts the clock
      {"not a time", false, true},
      {now.AddHours(-4).ToText(), false, false},  // exactly four hours: not yet
      {now.AddHours(-4).AddSeconds(-1).ToText(), true, false},
      {now.AddDays(-30).ToText(), true, false},
      {now.AddHours(-1).ToText(), false, false},
      {now.AddHours(5).ToText(), false, false},  // clock moved back
  };
  for (const Case& c : cases) {
    const BannerResumeCheck check = CheckBannerOnResume(c.stored, now);
    EXPECT_EQ(check.startRequest, c.startRequest) << c.stored;
    ASSERT_EQ(check.storeText.has_value(), c.stores) << c.stored;
    if (check.storeText) {
      EXPECT_EQ(*check.storeText, now.ToText());
    }
  }
}

// Both conditions must hold: more than 10 starts, and a draw below 10. Draws 0 to 9 out of 0 to 99
// give the ten percent.
TEST(BannerLobbyChance, TenPercentAfterTenStarts) {
  struct Case {
    int openCount, draw;
    bool fetch;
  };
  const Case cases[] = {
      {11, 0, true},  {11, 9, true}, {11, 10, false}, {11, 99, false},
      {10, 0, false}, {0, 0, false}, {1000, 5, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShouldFetchBannerOnLobby(c.openCount, c.draw), c.fetch)
        << c.openCount << " " << c.draw;
  }

  // The scripted 0 would win if it were drawn, so the refusal comes from the start count alone.
  ScriptedRandom few{0};
  EXPECT_FALSE(RollBannerOnLobby(10, few));
  EXPECT_TRUE(few.calls.empty());  // no draw before the eleventh start
  ScriptedRandom many{9, 10};
  EXPECT_TRUE(RollBannerOnLobby(11, many));
  EXPECT_FALSE(RollBannerOnLobby(11, many));
  EXPECT_EQ(many.calls, (std::vector<std::pair<int, int>>{{0, 100}, {0, 100}}));
}

}  // namespace
}  // namespace cw
