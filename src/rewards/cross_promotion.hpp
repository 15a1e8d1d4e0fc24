#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/geometry.hpp"
#include "engine/random.hpp"
#include "services/date_time.hpp"

namespace cw {

// The device's system language, as far as the promotion service tells languages apart.
enum class SystemLanguage {
  Other,
  English,
  Arabic,
  Chinese,
  ChineseSimplified,
  ChineseTraditional,
  French,
  German,
  Indonesian,
  Italian,
  Japanese,
  Korean,
  Portuguese,
  Russian,
  Spanish,
  Thai,
  Turkish,
  Vietnamese,
};

// The request's language code: "fr", "zh", "tw", ...; "en" for any language not listed.
std::string_view Language(SystemLanguage language);

// From a locale name as the system gives it: "fr_FR.UTF-8", "pt-BR", "zh_TW", "zh-Hant-HK", "C".
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

// "ios" on iOS, "android" on every other platform.
std::string_view PromotionPlatform(bool isIos);

// Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX.
[[nodiscard]] std::string PercentEncode(std::string_view text);

// "/cross/?title=cardwright&platform=android&lang=en", the values percent-encoded.
[[nodiscard]] std::string CrossPromotionPath(std::string_view platform,
                                             std::string_view languageCode);

// A longer answer is not a banner description and is refused whole.
inline constexpr std::size_t kMaxBannerAnswerBytes = 4096;
// Said when the player taps MORE GAMES and no banner can be shown (no service, no answer, no
// picture), so the tap is never met with nothing.
inline constexpr std::string_view kNoPromotionTitle = "MORE GAMES";
inline constexpr std::string_view kNoPromotionBody = "NO GAMES TO SHOW RIGHT NOW";

struct BannerInfo {
  std::string imageUrl;  // field 1: an http or https address
  std::string
      bannerLink;  // field 2: opened on a tap, when the link opener allows it (IsOpenableLink)
  friend bool operator==(const BannerInfo&, const BannerInfo&) = default;
};

// The service's answer "image|link|...": fields past the second are ignored, and the two used
// ones are trimmed of surrounding white space (a text answer often ends with a line break).
// Empty for an oversized answer, fewer than two fields, an empty first field, or a first field
// that is not an http or https address with a host (the picture is fetched from it).
[[nodiscard]] std::optional<BannerInfo> ParseBannerInfo(std::string_view body);

// The cached copy of a banner picture.
struct BannerCacheFile {
  std::string fileName;  // a plain name inside the cache folder, never a path
  bool isPng = false;    // encode as PNG, otherwise as JPEG
  friend bool operator==(const BannerCacheFile&, const BannerCacheFile&) = default;
};

inline constexpr std::size_t kMaxCacheFileNameLength = 64;

// A name used as it is: 1 to 64 of letters, digits, ".", "-" and "_", starting with a letter or
// a digit, ending in ".png", ".jpg" or ".jpeg" (any case).
[[nodiscard]] bool IsPlainCacheFileName(std::string_view name);

// FNV-1a, 64 bits.
std::uint64_t Fnv1a64(std::string_view bytes);

// The address a banner's picture is fetched from. A plain-http picture named by a service
// reached over https is fetched over https too, so the answer cannot undo the service's secure
// channel; anything else is used as it is.
[[nodiscard]] std::string PictureUrlFor(std::string_view serviceHost, std::string_view imageUrl);

// The cache file of a picture address. The name is the part after the last "/"; shorter than
// three characters, there is no file (the picture is neither stored nor shown). The format is PNG
// when the name's last three characters are "png" in any case, JPEG otherwise. A name that is
// not plain is replaced by "_" and the 16 hex digits of the address's hash, with ".png" or ".jpg"
// after the format; the leading "_" keeps these apart from every plain name.
[[nodiscard]] std::optional<BannerCacheFile> BannerCacheFileFor(std::string_view imageUrl);

// The cache folder and the file name joined by one "/".
[[nodiscard]] std::string BannerCachePath(std::string_view cacheFolder,
                                          const BannerCacheFile& file);

// Where the banner and its buttons go, in layout units. `width` and `height` are the picture's
// pixels (one layout unit each before scaling); the buttons are children of the banner.
struct BannerLayout {
  float scale = 1;
  Vec2 position;          // of "Banner" in "BG"
  Vec2 closePosition;     // of "Close" in "Banner"
  Vec2 downloadPosition;  // of "Download" in "Banner"
};

// The picture is shrunk, never enlarged, so that 1.1 times its width fits the safe width and
// its height fits the free height (half the safe height less the ad banner and 3, doubled).
BannerLayout ComputeBannerLayout(int width, int height, Vec2 safeSize, Vec2 safePosition,
                                 float bannerHeight);

inline constexpr std::int64_t kBannerResumeIntervalHours = 4;

struct BannerResumeCheck {
  bool startRequest = false;
  std::optional<std::string> storeText;  // the new "banner" value, when it is to be written
};

// On resume, from the "banner" preference text: an empty (or unreadable) text starts the clock
// now and asks for nothing; otherwise a banner is asked for once that time plus four hours is
// earlier than now.
[[nodiscard]] BannerResumeCheck CheckBannerOnResume(std::string_view stored, DateTime utcNow);

// On returning to the lobby: after more than 10 starts, a draw of 0..99 that is 9 or less.
[[nodiscard]] bool ShouldFetchBannerOnLobby(int openCount, int draw);
// The same, drawing only when the start count allows it.
[[nodiscard]] bool RollBannerOnLobby(int openCount, IRandom& random);

}  // namespace cw
