/*
 * Checks the texts made from 64-bit integer amounts: grouped numbers, cash, credit, denominations
 * and composite format strings. Most tests walk a table of amounts and expected texts, and name
 * the failing amount in the message. The cash format is also compared with a second, simpler
 * implementation over long ranges, and the composite formatter with the dedicated functions, so
 * that two ways to the same text cannot drift apart.
 */
#include "money/number_format.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace cw {
namespace {

// The two ends of the range appear in several tables because arithmetic overflows there first:
// kMin has no positive counterpart in 64 bits, so simply negating it to print the digits would not
// work.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The value meant is amount divided by ten to the power of point: 123456 with point 2 is 1234.56.
// The cash and denomination tests pass on the amount alone, so point has no effect there.
struct FormatCase {
  std::int64_t amount;
  int point;
  const char* expected;
};

// With point 2, 149 is 1.49 and gives 1, 150 is 1.5 and gives 2, and -49 is -0.49 and gives a
// plain 0.
TEST(FormatGrouped, WholeNumbersWithThousandsSeparators) {
  const FormatCase cases[] = {
      {0, 0, "0"},
      {7, 0, "7"},
      {999, 0, "999"},
      {1000, 0, "1,000"},
      {1234, 0, "1,234"},
      {999999, 0, "999,999"},
      {1000000, 0, "1,000,000"},
      {-1, 0, "-1"},
      {-1000, 0, "-1,000"},
      {kMax, 0, "9,223,372,036,854,775,807"},
      {kMin, 0, "-9,223,372,036,854,775,808"},
      // Dropped decimals round half away from zero; a rounded zero has no sign.
      {149, 2, "1"},
      {150, 2, "2"},
      {-150, 2, "-2"},
      {-49, 2, "0"},
      {kMax, 18, "9"},
      {kMin, 18, "-9"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatGrouped(c.amount, c.point), c.expected) << c.amount << " at " << c.point;
  }
}

// Always two decimals, padded or rounded as needed. 5 with point 2 becomes 0.05, 12345 with point
// 3 is 12.345 and rounds to 12.35, and 999995 with point 4 is 99.9995, where the carry runs
// through to 100.00.
TEST(FormatGrouped2, TwoDecimalsWithThousandsSeparators) {
  const FormatCase cases[] = {
      {0, 0, "0.00"},
      {1234, 0, "1,234.00"},
      {123456, 2, "1,234.56"},
      {5, 2, "0.05"},
      {12345, 3, "12.35"},
      {12344, 3, "12.34"},
      {-12345, 3, "-12.35"},
      {-4, 3, "0.00"},
      {999995, 4, "100.00"},
      {kMax, 2, "92,233,720,368,547,758.07"},
      {kMin, 2, "-92,233,720,368,547,758.08"},
      {kMin, 0, "-9,223,372,036,854,775,808.00"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatGrouped2(c.amount, c.point), c.expected) << c.amount << " at " << c.point;
  }
}

// A negative amount has its sign after the dollar sign, so -150 gives $-1.50.
TEST(FormatCash, CoinsShowAsExactDollarsAndCents) {
  const FormatCase cases[] = {
      {0, 2, "CASH: $0.00"},
      {1, 2, "CASH: $0.01"},
      {99, 2, "CASH: $0.99"},
      {100, 2, "CASH: $1.00"},
      {30000, 2, "CASH: $300.00"},
      {99999, 2, "CASH: $999.99"},
      {100000, 2, "CASH: $1,000.00"},
      {3000000, 2, "CASH: $30,000.00"},
      {100000000, 2, "CASH: $1,000,000.00"},
      // Past what a single-precision value holds: the cents stay exact.
      {10000001, 2, "CASH: $100,000.01"},
      {1000000001, 2, "CASH: $10,000,000.01"},
      {1234567891, 2, "CASH: $12,345,678.91"},
      {-150, 2, "CASH: $-1.50"},
      {kMax, 2, "CASH: $92,233,720,368,547,758.07"},
      {kMin, 2, "CASH: $-92,233,720,368,547,758.08"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatCash(c.amount), c.expected) << c.amount;
}

// An independent spelling of the cash text: digits of the dollars, grouped from the right.
std::string ReferenceCash(std::int64_t coins) {
  // Right for zero and positive coins only: a negative remainder would put a second sign among the
  // cents. The ranges compared below stay above zero or start at it.
  std::string dollars = std::to_string(coins / 100);
  std::string grouped;
  int n = 0;
  for (auto it = dollars.rbegin(); it != dollars.rend(); ++it, ++n) {
    // n counts the digits already placed from the right. For 1234 the comma goes in at n = 3, just
    // before the 1 is put in front.
    if (n > 0 && n % 3 == 0) grouped.insert(grouped.begin(), ',');
    grouped.insert(grouped.begin(), *it);
  }
  const std::int64_t cents = coins % 100;
  // The cents need their leading zero: 30005 coins end in ".05", not ".5".
  return "CASH: $" + grouped + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

// ASSERT rather than EXPECT ends the test at the first difference instead of reporting thousands
// of them.
TEST(FormatCash, AgreesWithAnIndependentSpellingOverWideRanges) {
  for (std::int64_t coins = 0; coins <= 200000; ++coins) {
    ASSERT_EQ(FormatCash(coins), ReferenceCash(coins));
  }
  // Around every power of ten, where digits and separators are added.
  for (std::int64_t p = 1000; p <= kMax / 10; p *= 10) {
    // A margin of 101 coins crosses a full dollar on both sides. Around 100000 it runs from
    // $998.99 to $1,001.01, so the new separator comes in midway.
    for (std::int64_t coins = p - 101; coins <= p + 101; ++coins) {
      ASSERT_EQ(FormatCash(coins), ReferenceCash(coins));
    }
  }
  // Stops short of kMax because incrementing past it would overflow the loop variable; the table
  // above covers kMax itself.
  for (std::int64_t coins = kMax - 1000; coins < kMax; ++coins) {
    ASSERT_EQ(FormatCash(coins), ReferenceCash(coins));
  }
}

// None of these formats groups its digits, however long the number.
TEST(PlainFormats, CreditDollarsCentsAndDigits) {
  EXPECT_EQ(FormatCredit(0), "CREDIT: 0");
  EXPECT_EQ(FormatCredit(1000000), "CREDIT: 1000000");
  EXPECT_EQ(FormatCredit(kMax), "CREDIT: 9223372036854775807");
  EXPECT_EQ(FormatCredit(kMin), "CREDIT: -9223372036854775808");
  EXPECT_EQ(FormatPlain(1000), "1000");
  EXPECT_EQ(FormatPlain(-7), "-7");
  EXPECT_EQ(FormatDollars(1000), "$1000");
  EXPECT_EQ(FormatCents(25), "25¢");
}

// The amount is in cents. Below 100 it is shown as cents, from 100 on as whole dollars without
// separators: 99 gives 99¢, 100 gives $1 and 100000 gives $1000.
TEST(FormatDenom, EveryDenominationLabel) {
  const FormatCase cases[] = {
      {1, 0, "1¢"},
      {5, 0, "5¢"},
      {25, 0, "25¢"},
      {100, 0, "$1"},
      {500, 0, "$5"},
      {2500, 0, "$25"},
      {10000, 0, "$100"},
      {50000, 0, "$500"},
      {100000, 0, "$1000"},
      {500000, 0, "$5000"},
      {1000000, 0, "$10000"},
      {2500000, 0, "$25000"},
      {5000000, 0, "$50000"},
      {10000000, 0, "$100000"},
      {50000000, 0, "$500000"},
      {99, 0, "99¢"},
      {0, 0, "0¢"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatDenom(c.amount), c.expected) << c.amount;
}

// The amount and point are read as in FormatCase; format is literal text around placeholders for
// that value.
struct CompositeCase {
  const char* format;
  std::int64_t amount;
  int point;
  const char* expected;
};

// Rounding follows the format: 1250 with point 2 is 12.5 and shows as 13 without decimals, and
// 1234.56 under F1 shows as 1234.6. A # decimal appears only when it is not zero, so 1.200 under
// 0.0# is 1.2. Text that cannot be read as a placeholder for the value is copied through, and an
// unknown spec falls back to the plain number.
TEST(FormatComposite, FormatsTheMetersCarry) {
  const CompositeCase cases[] = {
      {"{0:#,###0}", 1234, 0, "1,234"},
      {"{0:#,###0}", 0, 0, "0"},
      {"{0:#,###0}", 999, 0, "999"},
      {"{0:#,###0}", 1000000, 0, "1,000,000"},
      {"{0:#,###0}", 1250, 2, "13"},
      {"CASH: ${0:#,##0.00}", 3000000, 2, "CASH: $30,000.00"},
      {"CASH: ${0:#,##0.00}", 1234567891, 2, "CASH: $12,345,678.91"},
      {"CASH: ${0:#,##0.00}", 0, 2, "CASH: $0.00"},
      {"{0:N0}", 1234567, 0, "1,234,567"},
      {"{0:N2}", 1234567, 2, "12,345.67"},
      {"{0:N}", 5, 0, "5.00"},
      {"{0:F1}", 123456, 2, "1234.6"},
      {"CREDIT: {0}", 1234567, 0, "CREDIT: 1234567"},
      {"${0}", 1000, 0, "$1000"},
      {"{0}¢", 25, 0, "25¢"},
      // "{0}" shows the exact value with no trailing zeros.
      {"{0}", 150, 2, "1.5"},
      {"{0}", 100, 2, "1"},
      {"{0}", -5, 2, "-0.05"},
      // Optional decimals and an optional integer digit.
      {"{0:0.0#}", 1234, 3, "1.23"},
      {"{0:0.0#}", 1200, 3, "1.2"},
      {"{0:#.##}", 50, 2, ".5"},
      {"{0:00000}", 42, 0, "00042"},
      // Braces, other placeholders and unknown specs.
      {"{{0}} = {0}", 5, 0, "{0} = 5"},
      {"{1} and {0}", 5, 0, "{1} and 5"},
      {"{0:X4}", 255, 0, "255"},
      {"open {0", 5, 0, "open {0"},
      {"no placeholder", 5, 0, "no placeholder"},
      {"", 5, 0, ""},
  };
  for (const CompositeCase& c : cases) {
    EXPECT_EQ(FormatComposite(c.format, c.amount, c.point), c.expected)
        << c.format << " with " << c.amount << " at " << c.point;
  }
}

TEST(FormatComposite, MetersMatchTheirDedicatedFormats) {
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{999},
                         std::int64_t{1000}, std::int64_t{123456789}, kMax, kMin}) {
    // The point has to agree with what each dedicated function assumes: two decimals for cash,
    // none for credit.
    EXPECT_EQ(FormatComposite("CASH: ${0:#,##0.00}", v, 2), FormatCash(v)) << v;
    EXPECT_EQ(FormatComposite("{0:#,###0}", v, 0), FormatGrouped(v)) << v;
    EXPECT_EQ(FormatComposite("{0:N2}", v, 2), FormatGrouped2(v, 2)) << v;
    EXPECT_EQ(FormatComposite("CREDIT: {0}", v, 0), FormatCredit(v)) << v;
  }
}

}  // namespace
}  // namespace cw
