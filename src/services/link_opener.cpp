/*
 * Judges a link by its text alone, cheapest test first: length, then bytes, then scheme, then what
 * follows it.
 */
#include "services/link_opener.hpp"

#include <array>
#include <cctype>
#include <string>

namespace cw {
namespace {

constexpr std::size_t kMaxLinkLength = 4096;

}  // namespace

bool IsOpenableLink(std::string_view url) {
  if (url.empty() || url.size() > kMaxLinkLength) return false;
  // Bytes from 0x80 up pass, so UTF-8 text is not refused here.
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 3> kSchemes{"http", "https", "market"};
  bool known = false;
  for (const std::string_view allowed : kSchemes) known = known || scheme == allowed;
  if (!known) return false;
  const std::string_view rest = url.substr(colon + 3);
  return !rest.empty() && rest.front() != '/';
}

}  // namespace cw
