/*
 * Scores the 32 holds of a dealt hand against each other and keeps a session's account of the
 * mistakes. Advise fills a TrainerAdvice from the hold tables, Judge turns the hold played into a
 * HoldVerdict, and TrainerTally adds up the verdicts. Judge compares values as exact 128-bit
 * integers and rounds only the final cost, so equal holds come out as equal.
 */
#include "rules/trainer.hpp"

#include <algorithm>
#include <numeric>

#include "rules/variants.hpp"

namespace cw::rules {
namespace {

// A round's cost is hands x (a difference of two pay totals cross-multiplied by draw counts):
// at most 100 x 10,000 x C(49, 5)^2, which overflows 64 bits only as a product, never once
// reduced.
__extension__ typedef __int128 Wide;

// Euclid's algorithm. With a zero numerator it returns the denominator, so Reduced turns 0/47 into
// 0/1.
Wide Gcd(Wide a, Wide b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const Wide r = a % b;
    a = b;
    b = r < 0 ? -r : r;
  }
  return a;
}

// The sign moves to the numerator and the common divisor is taken out before the narrowing to 64
// bits, since the unreduced products may not fit.
Credits Reduced(Wide numerator, Wide denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  const Wide common = Gcd(numerator, denominator);
  if (common > 1) {
    numerator /= common;
    denominator /= common;
  }
  return {static_cast<std::int64_t>(numerator), static_cast<std::int64_t>(denominator)};
}

// The pay total of a hold's draws at the bet, in credits.
Wide Total(const HoldValue& hold, int bet) {
  return bet >= MAXBET ? static_cast<Wide>(hold.totalFull)
                       : static_cast<Wide>(hold.totalUnit) * bet;
}

}  // namespace

PayScale ScaleOfBet(int bet) {
  return bet >= MAXBET ? PayScale::maxBet : PayScale::oneCredit;
}

// Negative amounts are rounded by magnitude: 1/8 gives (200 + 8) / 16 = 13, and -1/8 gives -13.
std::int64_t Credits::Hundredths() const {
  const Wide scaled = static_cast<Wide>(numerator) * 100;
  const Wide half = denominator;  // (2 x scaled + d) / 2d rounds halves up
  if (scaled >= 0) return static_cast<std::int64_t>((2 * scaled + half) / (2 * half));
  return -static_cast<std::int64_t>((-2 * scaled + half) / (2 * half));
}

Credits TrainerAdvice::HandValue(unsigned mask) const {
  const HoldValue& hold = holds[mask & 31u];
  return Reduced(Total(hold, bet), hold.draws);
}

double TrainerAdvice::PerCredit(unsigned mask) const {
  return holds[mask & 31u].PerCredit(ScaleOfBet(bet));
}

HoldVerdict TrainerAdvice::Judge(unsigned mask) const {
  HoldVerdict verdict;
  verdict.chosen = mask & 31u;
  verdict.best = best;
  const HoldValue& top = holds[best];
  const HoldValue& played = holds[verdict.chosen];
  // Both means are brought to the common denominator top.draws x played.draws, so nothing is
  // divided yet: 94 over 47 draws against 1081 over 1081 gives 94 x 1081 - 1081 x 47 = 50807,
  // which is 1 credit a hand once divided by 47 x 1081.
  const Wide difference =
      Total(top, bet) * played.draws - Total(played, bet) * top.draws;  // >= 0: `best` is best
  verdict.mistake = difference > 0;
  verdict.cost = Reduced(difference * hands, static_cast<Wide>(top.draws) * played.draws);
  verdict.costHundredths = verdict.cost.Hundredths();
  return verdict;
}

std::array<unsigned, 32> TrainerAdvice::Ranked() const {
  std::array<unsigned, 32> masks{};
  std::iota(masks.begin(), masks.end(), 0u);
  const PayScale scale = ScaleOfBet(bet);
  std::sort(masks.begin(), masks.end(), [this, scale](unsigned a, unsigned b) {
    return Analyzer::Better(holds[a], holds[b], scale);
  });
  return masks;
}

std::optional<TrainerAdvice> Advise(const HoldEvaluator& tables, const Hand& dealt, int bet,
                                    int hands) {
  if (bet < 1 || bet > MAXBET || hands < 1 || hands > TrainerAdvice::kMaxHands) return {};
  TrainerAdvice advice;
  if (!tables.Holds(dealt, advice.holds)) return {};
  advice.dealt = dealt;
  advice.bet = bet;
  advice.hands = hands;
  // Needs the holds filled above. Bets below MAXBET share one scale, because multiplying every pay
  // by the same bet does not change the order.
  advice.best = Analyzer::Best(advice.holds, ScaleOfBet(bet)).mask;
  return advice;
}

// Positions 0 and 2 held give 1 + 4 = 5.
unsigned HoldMask(const std::array<bool, 5>& held) {
  unsigned mask = 0;
  for (unsigned p = 0; p < 5; ++p) {
    if (held[p]) mask |= 1u << p;
  }
  return mask;
}

std::string CreditsText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Unsigned, so the most negative count has a magnitude too.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                           : static_cast<std::uint64_t>(hundredths);
  // A single-digit remainder needs its zero: 1205 prints as 12.05.
  const std::uint64_t cents = magnitude % 100;
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + (cents < 10 ? ".0" : ".") +
         std::to_string(cents);
}

void TrainerTally::Add(const HoldVerdict& verdict) {
  ++rounds_;
  if (!verdict.mistake) return;
  ++mistakes_;
  lostHundredths_ += verdict.costHundredths;
}

std::optional<std::int64_t> TrainerTally::AccuracyTenths() const {
  if (rounds_ == 0) return {};
  // Widened before the product, then cut towards zero: one mistake in 3 rounds gives 2 x 1000 / 3
  // = 666, shown as 66.6%.
  return static_cast<std::int64_t>(static_cast<Wide>(rounds_ - mistakes_) * 1000 / rounds_);
}

std::string TrainerTally::AccuracyText() const {
  const std::optional<std::int64_t> tenths = AccuracyTenths();
  if (!tenths) return "-";
  return std::to_string(*tenths / 10) + "." + std::to_string(*tenths % 10) + "%";
}

}  // namespace cw::rules
