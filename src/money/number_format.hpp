#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cw {

// Money texts, formatted exactly from 64-bit integers with "," between thousands and "." before
// decimals. An amount at `point` is the integer amount / 10^point (coins at point 2 are dollars);
// `point` is taken in 0..18. Dropped digits round half away from zero; a value that rounds to
// zero never shows a "-".

// Fixed-point text of amount / 10^point with exactly `decimals` decimals, grouped by thousands
// when `grouped`.
std::string FormatFixed(std::int64_t amount, int point, int decimals, bool grouped);

// "{0:#,###0}" and "N0": whole number with thousands separators, 1234 -> "1,234".
std::string FormatGrouped(std::int64_t amount, int point = 0);

// "N2" and "#,##0.00": two decimals with thousands separators, 123456 at point 2 -> "1,234.56".
std::string FormatGrouped2(std::int64_t amount, int point = 0);

// "CASH: ${0:#,##0.00}" for a count of coins (100 coins are $1.00), 3000000 -> "CASH: $30,000.00".
// A negative amount keeps its sign next to the digits: "CASH: $-1.50".
std::string FormatCash(std::int64_t coins);

// "CREDIT: {0}", plain digits.
std::string FormatCredit(std::int64_t credit);

// "{0}", plain digits (the hand and bet digits, payouts, coin counts in texts).
std::string FormatPlain(std::int64_t value);

// "${0}" with plain digits: 1000 -> "$1000".
std::string FormatDollars(std::int64_t dollars);

// "{0}¢" with plain digits: 25 -> "25¢".
std::string FormatCents(std::int64_t cents);

// A denomination in coins per credit: "$" and coins / 100 from 100 coins up, else coins and "¢";
// 500 -> "$5", 25 -> "25¢".
std::string FormatDenom(std::int64_t coins);

// A composite format with one placeholder, as the counting number carries it: literal text
// around "{0}" or "{0:SPEC}", with "{{" and "}}" for braces. SPEC is "N<d>" / "F<d>" (grouped /
// not grouped, d decimals, 2 when omitted) or a pattern of '#', '0', ',' and '.' such as
// "#,##0.00" (a ',' between digit places groups by thousands; '0's are required digits, '#'s
// optional ones). "{0}" alone shows the exact value with no trailing zeros. A SPEC outside that
// set shows like "{0}"; a placeholder other than 0 is copied as text.
std::string FormatComposite(std::string_view format, std::int64_t amount, int point);

}  // namespace cw
