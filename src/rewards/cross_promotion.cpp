/*
 * Makes the decisions behind the cross-promotion banner without doing any network, file or drawing
 * work itself. A locale becomes a language code, which goes into the request path; the service's
 * answer is parsed into a picture address and a link, and the address is mapped to a cache file
 * name. Further functions place the loaded picture and decide when to ask for a banner. Nothing is
 * kept between calls, so the caller stores the resume time and supplies the random generator.
 */
#include "rewards/cross_promotion.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace cw {

namespace {

// Changes ASCII letters only, so the result does not depend on the C locale and UTF-8 bytes pass
// through intact.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool HasSpaceOrControl(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where `char` is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
}

// The lower-case scheme of "scheme://rest" and the rest; empty scheme when there is no "://".
std::pair<std::string, std::string_view> SplitScheme(std::string_view link) {
  // A link starting with "://" also counts as having no scheme. The returned rest is a view into
  // `link` and is valid only as long as that text.
  const std::size_t mark = link.find("://");
  if (mark == std::string_view::npos || mark == 0) return {};
  return {LowerText(link.substr(0, mark)), link.substr(mark + 3)};
}

bool HasHost(std::string_view rest) {
  // The host part ends at the first "/", "?" or "#"; without one, `end` is npos and the whole rest
  // is taken. "/a.png" therefore has no host.
  const std::size_t end = rest.find_first_of("/?#");
  return !rest.substr(0, end).empty();
}

bool IsWebAddress(std::string_view link) {
  if (HasSpaceOrControl(link)) return false;
  const auto [scheme, rest] = SplitScheme(link);
  return (scheme == "http" || scheme == "https") && HasHost(rest);
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string_view Language(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Arabic:
      return "ar";
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return "zh";
    case SystemLanguage::ChineseTraditional:
      return "tw";
    case SystemLanguage::French:
      return "fr";
    case SystemLanguage::German:
      return "de";
    case SystemLanguage::Indonesian:
      return "id";
    case SystemLanguage::Italian:
      return "it";
    case SystemLanguage::Japanese:
      return "ja";
    case SystemLanguage::Korean:
      return "ko";
    case SystemLanguage::Portuguese:
      return "pt";
    case SystemLanguage::Russian:
      return "ru";
    case SystemLanguage::Spanish:
      return "es";
    case SystemLanguage::Thai:
      return "th";
    case SystemLanguage::Turkish:
      return "tr";
    case SystemLanguage::Vietnamese:
      return "vi";
    case SystemLanguage::English:
    case SystemLanguage::Other:
      break;
  }
  // Reached by English, Other and any value outside the enumerators.
  return "en";
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  const std::string lower = LowerText(locale);
  const std::string_view text = lower;
  // Splits at the first separator, which stays in `rest`: "fr_FR.UTF-8" gives "fr" and
  // "_fr.utf-8". A bare "C" gives "c", which matches no entry and ends as Other.
  const std::size_t end = text.find_first_of("_-.@");
  const std::string_view code = text.substr(0, end);
  const std::string_view rest = end == std::string_view::npos ? "" : text.substr(end);
  struct Entry {
    std::string_view code;
    SystemLanguage language;
  };
  // Indonesian is listed twice because "in" is the older code for "id", still reported by some
  // systems.
  static constexpr std::array<Entry, 16> kCodes{{
      {"en", SystemLanguage::English},
      {"ar", SystemLanguage::Arabic},
      {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},
      {"id", SystemLanguage::Indonesian},
      {"in", SystemLanguage::Indonesian},
      {"it", SystemLanguage::Italian},
      {"ja", SystemLanguage::Japanese},
      {"ko", SystemLanguage::Korean},
      {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},
      {"es", SystemLanguage::Spanish},
      {"th", SystemLanguage::Thai},
      {"tr", SystemLanguage::Turkish},
      {"vi", SystemLanguage::Vietnamese},
      {"zh", SystemLanguage::Chinese},
  }};
  for (const Entry& entry : kCodes) {
    if (entry.code != code) continue;
    if (entry.language != SystemLanguage::Chinese) return entry.language;
    // The script decides when it is given; otherwise the region.
    if (rest.find("hant") != std::string_view::npos) return SystemLanguage::ChineseTraditional;
    if (rest.find("hans") != std::string_view::npos) return SystemLanguage::ChineseSimplified;
    // Skips the separator and takes two letters: "_tw" gives "tw". The length check matters for a
    // bare "zh", where `substr(1, 2)` on the empty rest would throw.
    const std::string_view region = rest.size() >= 3 ? rest.substr(1, 2) : "";
    if (region == "tw" || region == "hk" || region == "mo") {
      return SystemLanguage::ChineseTraditional;
    }
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  return SystemLanguage::Other;
}

std::string_view PromotionPlatform(bool isIos) {
  return isIos ? "ios" : "android";
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size());
  for (const char c : text) {
    if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      encoded += c;
    } else {
      // The cast keeps the table index within 0..15; a negative `char` would shift to a negative
      // index. "é" in UTF-8 becomes "%C3%A9".
      const auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0f];
    }
  }
  return encoded;
}

std::string CrossPromotionPath(std::string_view platform, std::string_view languageCode) {
  return "/cross/?title=cardwright&platform=" + PercentEncode(platform) +
         "&lang=" + PercentEncode(languageCode);
}

std::optional<BannerInfo> ParseBannerInfo(std::string_view body) {
  if (body.size() > kMaxBannerAnswerBytes) return std::nullopt;
  const std::size_t first = body.find('|');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view image = Trim(body.substr(0, first));
  std::string_view link = body.substr(first + 1);
  // Cuts at the second "|" if there is one, otherwise keeps everything. The link is not checked
  // here and may be empty; only the image address has to be a web address.
  link = Trim(link.substr(0, link.find('|')));
  if (image.empty() || !IsWebAddress(image)) return std::nullopt;
  return BannerInfo{std::string(image), std::string(link)};
}

std::string PictureUrlFor(std::string_view serviceHost, std::string_view imageUrl) {
  const auto [serviceScheme, serviceRest] = SplitScheme(serviceHost);
  const auto [imageScheme, imageRest] = SplitScheme(imageUrl);
  // The info routines call this before BannerCacheFileFor, so the cache name is derived from the
  // same address that is downloaded.
  if (serviceScheme == "https" && imageScheme == "http") return "https://" + std::string(imageRest);
  return std::string(imageUrl);
}

// With no "/" allowed and a letter or digit required first, a name taken from the service's answer
// cannot be "..", a hidden file or a path out of the cache folder.
bool IsPlainCacheFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCacheFileNameLength || !IsAlnum(name.front())) {
    return false;
  }
  const bool plainCharacters = std::all_of(name.begin(), name.end(), [](char c) {
    return IsAlnum(c) || c == '.' || c == '-' || c == '_';
  });
  if (!plainCharacters) return false;
  const std::string lower = LowerText(name);
  return EndsWith(lower, ".png") || EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg");
}

// The multiplication wraps modulo 2^64 by design. The result ends up in names on disk, so a change
// here would leave earlier cached files unfound.
std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::optional<BannerCacheFile> BannerCacheFileFor(std::string_view imageUrl) {
  const std::size_t slash = imageUrl.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? imageUrl : imageUrl.substr(slash + 1);
  if (name.size() < 3) return std::nullopt;
  BannerCacheFile file;
  file.isPng = LowerText(name.substr(name.size() - 3)) == "png";
  if (IsPlainCacheFileName(name)) {
    file.fileName = std::string(name);
    return file;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  // Hashes the whole address, not just the name, so equal odd names in different folders get
  // different files.
  const std::uint64_t hash = Fnv1a64(imageUrl);
  file.fileName = "_";
  // Sixteen steps from the highest four bits to the lowest; leading zeros are kept, so the length
  // is fixed.
  for (int shift = 60; shift >= 0; shift -= 4) file.fileName += kHex[(hash >> shift) & 0x0f];
  file.fileName += file.isPng ? ".png" : ".jpg";
  return file;
}

std::string BannerCachePath(std::string_view cacheFolder, const BannerCacheFile& file) {
  std::string path(cacheFolder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + file.fileName;
}

BannerLayout ComputeBannerLayout(int width, int height, Vec2 safeSize, Vec2 safePosition,
                                 float bannerHeight) {
  BannerLayout layout;
  // For a safe size of 1280x720 and a banner height of 100 this is (360 - 100 - 3) * 2 = 514. A
  // 1000x600 picture then has ratios 1100 / 1280 = 0.86 and 600 / 514 = 1.17; the larger one
  // decides, and the scale is about 0.86.
  const double freeHeight = (safeSize.y * 0.5 - bannerHeight - 3.0) * 2.0;
  // A side the screen leaves no room for (not a real device) does not take part, so the
  // picture is never blown up or shrunk to nothing.
  const double widthRatio = safeSize.x > 0 ? width * 1.1 / safeSize.x : 0.0;
  const double heightRatio = freeHeight > 0 ? height / freeHeight : 0.0;
  const double ratio = std::max(widthRatio, heightRatio);
  if (ratio > 1.0) layout.scale = static_cast<float>(1.0 / ratio);
  layout.position = {safePosition.x, safePosition.y + bannerHeight * 0.5f};
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  // Offsets are in the picture's unscaled units, because the buttons are its children and shrink
  // with it. A 1000x600 picture puts Close at (493, 293) and Download at (0, -220).
  layout.closePosition = {static_cast<float>(halfWidth - 7), static_cast<float>(halfHeight - 7)};
  layout.downloadPosition = {0.0f, static_cast<float>(80 - halfHeight)};
  return layout;
}

BannerResumeCheck CheckBannerOnResume(std::string_view stored, DateTime utcNow) {
  BannerResumeCheck check;
  const std::optional<DateTime> shown = stored.empty() ? std::nullopt : ParseDateTime(stored);
  if (!shown) {
    // First resume (or a damaged value): only start the clock.
    check.storeText = utcNow.ToText();
    return check;
  }
  // The comparison is strict: shown at 10:00, a request starts just after 14:00, not at it. No new
  // time is returned here; ShowBanner writes it, so resumes keep asking until a banner has
  // actually been shown.
  check.startRequest = shown->AddHours(kBannerResumeIntervalHours) < utcNow;
  return check;
}

bool ShouldFetchBannerOnLobby(int openCount, int draw) {
  // An open count of 10 is refused and 11 accepted; draws 0 to 9 are ten of the hundred, a 10%
  // chance.
  return openCount > 10 && draw <= 9;
}

bool RollBannerOnLobby(int openCount, IRandom& random) {
  // The count is tested here too because the argument `random.Range` would be evaluated before the
  // call could refuse, using up a number from the caller's generator.
  return openCount > 10 && ShouldFetchBannerOnLobby(openCount, random.Range(0, 100));
}

}  // namespace cw
