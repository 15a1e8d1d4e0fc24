/*
 * Turns 64-bit integers into number texts using integer arithmetic alone, so no digit is lost to
 * floating point. The fixed helpers build a pattern directly, while the composite formatter parses
 * one out of a placeholder; both then pass through Apply, which rounds, splits, pads, groups and
 * signs in that order. A pattern holds digit counts and a grouping flag, so the two spec syntaxes
 * share one layout path. Specs that cannot be parsed fall back to the exact value instead of
 * failing.
 */
#include "money/number_format.hpp"

#include <algorithm>
#include <cstddef>

namespace cw {
namespace {

constexpr int kMaxPoint = 18;  // 10^18 is the largest power of ten in 64 bits, signed

// Callers keep n in 0..18, so the product fits.
std::uint64_t PowerOfTen(int n) {
  std::uint64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// How a number is laid out: the integer part has at least `minInteger` digits (0 lets a zero
// integer part vanish, as "#.##" does), the fraction between `minDecimals` and `maxDecimals`.
struct NumberPattern {
  bool grouped = false;
  int minInteger = 1;
  int minDecimals = 0;
  int maxDecimals = 0;
};

std::string Digits(std::uint64_t value) {
  std::string text;
  // Runs at least once, so zero gives "0"; digits come out lowest first, hence the reversal.
  do {
    text.push_back(static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

// For 123456 at point 2 with two grouped decimals, unit is 100, whole is 1234 and the fraction is
// "56", giving "1,234.56".
std::string Apply(std::int64_t amount, int point, const NumberPattern& pattern) {
  point = std::clamp(point, 0, kMaxPoint);
  const bool negative = amount < 0;
  // Unsigned magnitude, so the most negative amount has one too.
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(amount)
                                           : static_cast<std::uint64_t>(amount);

  // Keep at most maxDecimals of the point's digits, rounding half away from zero.
  std::uint64_t scaled = magnitude;
  int scaledPoint = point;
  if (pattern.maxDecimals < point) {
    const std::uint64_t divisor = PowerOfTen(point - pattern.maxDecimals);
    const std::uint64_t rest = scaled % divisor;
    scaled /= divisor;
    // True when the dropped part is at least half the divisor. 1255 at point 3 cut to two decimals
    // leaves 125 and rest 5, so it becomes 126, shown as 1.26. Rounding before the split below
    // lets a carry reach the integer part: 999 at point 2 with no decimals becomes 10.
    if (rest >= divisor - rest) ++scaled;
    scaledPoint = pattern.maxDecimals;
  }
  const std::uint64_t unit = PowerOfTen(scaledPoint);
  const std::uint64_t whole = scaled / unit;

  std::string fraction;
  if (scaledPoint > 0) {
    fraction = Digits(scaled % unit);
    // Restores zeros lost in the conversion: 105 at point 2 leaves 5, which must read "05". The
    // remainder is below unit, so it never has more than scaledPoint digits.
    fraction.insert(0, static_cast<std::size_t>(scaledPoint) - fraction.size(), '0');
  }
  fraction.append(static_cast<std::size_t>(std::max(pattern.maxDecimals - scaledPoint, 0)), '0');
  // Only optional zeros go: 150 at point 2 shows "1.5" with no required decimals and "1.50" with
  // two.
  while (static_cast<int>(fraction.size()) > pattern.minDecimals && fraction.back() == '0') {
    fraction.pop_back();
  }

  // With no required integer digit, 50 at point 2 under "#.##" reads ".5".
  std::string integer = (whole == 0 && pattern.minInteger == 0) ? std::string() : Digits(whole);
  if (static_cast<int>(integer.size()) < pattern.minInteger) {
    integer.insert(0, static_cast<std::size_t>(pattern.minInteger) - integer.size(), '0');
  }
  if (pattern.grouped) {
    // Working from right to left keeps the positions still to come valid: 1234567 gets a comma at
    // 4, then at 1.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(integer.size()) - 3; at > 0; at -= 3) {
      integer.insert(static_cast<std::size_t>(at), 1, ',');
    }
  }

  std::string text;
  // Tests the rounded value, not the amount: -4 at point 3 with two decimals has become 0 and
  // reads "0.00".
  if (negative && scaled != 0) text.push_back('-');
  text += integer;
  if (!fraction.empty()) {
    text.push_back('.');
    text += fraction;
  }
  return text;
}

// "N2", "F0", ... : the letter and an optional count of decimals.
bool ParseStandard(std::string_view spec, NumberPattern& pattern) {
  if (spec.empty()) return false;
  const char kind = spec.front();
  if (kind != 'N' && kind != 'n' && kind != 'F' && kind != 'f') return false;
  int decimals = 2;
  if (spec.size() > 1) {
    // At most two digits follow the letter, which bounds the decimals to 0..99.
    if (spec.size() > 3) return false;
    decimals = 0;
    for (char c : spec.substr(1)) {
      if (c < '0' || c > '9') return false;
      decimals = decimals * 10 + (c - '0');
    }
  }
  // The pattern is written only once the whole spec has been accepted, so a refusal leaves the
  // caller's pattern as it was.
  pattern.grouped = kind == 'N' || kind == 'n';
  pattern.minInteger = 1;
  pattern.minDecimals = decimals;
  pattern.maxDecimals = decimals;
  return true;
}

// "#,##0.00", "#,###0", "0.0#", ...
bool ParseCustom(std::string_view spec, NumberPattern& pattern) {
  if (spec.empty()) return false;
  NumberPattern parsed;
  parsed.minInteger = 0;
  bool inFraction = false;
  bool digitBefore = false;
  bool commaPending = false;
  for (char c : spec) {
    if (c == '.') {
      if (inFraction) return false;
      inFraction = true;
    } else if (c == ',') {
      if (inFraction) return false;
      // A comma counts only between digit places: it needs one before it here and one after it
      // below. "#,##0" groups, while ",0" and "0," do not.
      commaPending = digitBefore;
    } else if (c == '0' || c == '#') {
      if (inFraction) {
        ++parsed.maxDecimals;
        // Required decimals are those up to the last '0'.
        if (c == '0') parsed.minDecimals = parsed.maxDecimals;
      } else {
        if (commaPending) parsed.grouped = true;
        commaPending = false;
        digitBefore = true;
        // From the first '0' on, each integer place is required, even a '#': "#,##0" needs one
        // digit, "0,###" needs four.
        if (c == '0' || parsed.minInteger > 0) ++parsed.minInteger;
      }
    } else {
      return false;
    }
  }
  pattern = parsed;
  return true;
}

// "{0}": the exact value, as few decimals as it needs.
NumberPattern ExactPattern(int point) {
  NumberPattern pattern;
  // Allowing as many decimals as the point has means nothing is rounded away, and with none
  // required the trailing zeros are trimmed: 1500 at point 2 gives "15".
  pattern.maxDecimals = std::clamp(point, 0, kMaxPoint);
  return pattern;
}

}  // namespace

std::string FormatFixed(std::int64_t amount, int point, int decimals, bool grouped) {
  NumberPattern pattern;
  pattern.grouped = grouped;
  // A negative count is taken as no decimals.
  pattern.minDecimals = std::max(decimals, 0);
  pattern.maxDecimals = pattern.minDecimals;
  return Apply(amount, point, pattern);
}

std::string FormatGrouped(std::int64_t amount, int point) {
  return FormatFixed(amount, point, 0, true);
}

std::string FormatGrouped2(std::int64_t amount, int point) {
  return FormatFixed(amount, point, 2, true);
}

std::string FormatCash(std::int64_t coins) {
  return "CASH: $" + FormatGrouped2(coins, 2);
}

std::string FormatCredit(std::int64_t credit) {
  return "CREDIT: " + FormatPlain(credit);
}

std::string FormatPlain(std::int64_t value) {
  return FormatFixed(value, 0, 0, false);
}

std::string FormatDollars(std::int64_t dollars) {
  std::string text = "$";
  text += FormatPlain(dollars);
  return text;
}

std::string FormatCents(std::int64_t cents) {
  return FormatPlain(cents) + "¢";
}

std::string FormatDenom(std::int64_t coins) {
  return coins >= 100 ? FormatDollars(coins / 100) : FormatCents(coins);
}

std::string FormatComposite(std::string_view format, std::int64_t amount, int point) {
  std::string text;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Doubled braces are tested first, so "{{0}}" yields the text "{0}" and is not read as a
    // placeholder.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      text.push_back(c);
      i += 2;
      continue;
    }
    // A lone '}' also lands here and is copied as it is.
    if (c != '{') {
      text.push_back(c);
      ++i;
      continue;
    }
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      // Without a closing brace the rest of the format is copied unchanged.
      text.append(format.substr(i));
      break;
    }
    const std::string_view item = format.substr(i + 1, close - i - 1);
    const std::size_t colon = item.find(':');
    // When there is no colon, the npos length makes this compare the whole item.
    if (item.substr(0, colon) != "0") {
      text.append(format.substr(i, close - i + 1));
    } else {
      NumberPattern pattern = ExactPattern(point);
      if (colon != std::string_view::npos) {
        const std::string_view spec = item.substr(colon + 1);
        if (!ParseStandard(spec, pattern) && !ParseCustom(spec, pattern)) {
          pattern = ExactPattern(point);
        }
      }
      text += Apply(amount, point, pattern);
    }
    i = close + 1;
  }
  return text;
}

}  // namespace cw
